#pragma once

#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <functional>

// Timing of one action for the benchmarks: run once to warm, then runs times.
struct Stats {
    double median, min, max; // ms
};

inline Stats measure(int runs, const std::function<void()> &action) {
    action(); // warm
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        action();
        ms.append(timer.nsecsElapsed() / 1e6);
    }
    if (ms.isEmpty())
        return {0, 0, 0};
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.first(), ms.last()};
}
