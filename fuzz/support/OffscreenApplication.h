#pragma once
// The Qt application of a fuzz target that drives the game's own windows or decoders: the
// offscreen platform, HOME and the XDG folders in the fuzz folder, and Qt's flood of decoder
// warnings silenced (only a fatal message still ends the run, as a finding).

#include "support/FuzzFolder.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

inline QApplication* NewOffscreenApplication(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        setenv(name, FuzzFolder().c_str(), 1);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
            std::abort();
        }
    });
    return new QApplication(*argc, *argv);
}
