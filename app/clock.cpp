/*
 * Serves one shared clock, built on the first call of system(); its monotonic time counts
 * milliseconds from that moment, not from boot.
 */
#include "clock.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace {

class SystemClock final : public Clock
{
public:
    SystemClock() { m_elapsed.start(); }
    qint64 monotonicMs() const override { return m_elapsed.elapsed(); }
    qint64 epochMs() const override { return QDateTime::currentMSecsSinceEpoch(); }

private:
    QElapsedTimer m_elapsed;
};

} // namespace

const Clock *Clock::system()
{
    static const SystemClock clock;
    return &clock;
}
