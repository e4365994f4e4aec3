#pragma once
// The game file's reads done with QSettings, the reference of the store benchmarks: an integer
// within limits, or the given value, and a "TRUE"/"FALSE" flag, as the game reads them.

#include <QSettings>
#include <QString>

#include <cstdint>

inline int32_t SettingsInt(const QSettings& settings, const QString& key, int32_t minimum, int32_t maximum,
                           int32_t value)
{
    bool ok = false;
    const int32_t read = settings.value(key).toInt(&ok);
    return ok && read >= minimum && read <= maximum ? read : value;
}

inline bool SettingsBool(const QSettings& settings, const QString& key, bool value)
{
    return settings.value(key, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")).toString() ==
           QLatin1String("TRUE");
}
