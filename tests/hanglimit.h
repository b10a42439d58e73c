// How long a test waits for something that comes on any machine, however busy it is: a program's
// start or end, a server's answer, a helper's output. Only a hang runs into these limits; a test
// never waits them out on success, so they can be generous.
#pragma once

namespace testlimits {

constexpr int kHangMs = 120000;
// For QTRY_*_WITH_TIMEOUT, which waits twice as long again before it reports a failure: the three
// together stay below Qt Test's five minutes for one test function.
constexpr int kTryMs = 60000;

} // namespace testlimits
