// What the benchmark programs share: the spread of repeated timings and the thread's processor time.
#pragma once

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <ctime>

namespace bench {

struct Spread
{
    double median = 0;
    double p90 = 0;
    double max = 0;
};

// Processor time of the calling thread, in nanoseconds.
inline qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

inline Spread spread(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.at(ms.size() / 2), ms.at(ms.size() * 9 / 10), ms.last()};
}

} // namespace bench
