// What the benchmark programs share: the spread of repeated timings, the thread's processor time and
// callgrind's counting marks.
#pragma once

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <ctime>

// The counting marks of callgrind come from valgrind's header when it is installed; without it they
// do nothing and the benchmarks still build and time.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT do { } while (0)
#define CALLGRIND_DUMP_STATS_AT(name) ((void)(name))
#endif

namespace bench {

struct Spread
{
    double median = 0;
    double p90 = 0;
    double max = 0;
    double min = 0;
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
    return {ms.at(ms.size() / 2), ms.at(ms.size() * 9 / 10), ms.last(), ms.first()};
}

} // namespace bench
