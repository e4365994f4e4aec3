#pragma once
// Waits for what the game under test shows or writes: looks every tenth of a second, at most
// timeoutMs, and tells whether it came.

#include <QElapsedTimer>
#include <QThread>

#include <functional>

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    do {
        if (condition())
            return true;
        QThread::msleep(100);
    } while (clock.elapsed() < timeoutMs);
    return condition();
}
