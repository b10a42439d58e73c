#pragma once

#include <QtGlobal>

// Where the session and the queue read the time: the machine's clocks unless another is given (a
// test gives its own, whose time moves only when the test says).
class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds on a clock that only moves forward: waits and time-outs are measured on it.
    virtual qint64 monotonicMs() const = 0;
    // Milliseconds since the epoch: the moment a thing is written down with.
    virtual qint64 epochMs() const = 0;

    // The machine's clocks.
    static const Clock *system();
};
