// How long a test waits for something that comes on any machine, however busy it is: a program's
// start or end, a server's answer, a helper's output. Only a hang runs into it; a test never waits
// it out on success, so it can be generous.
#pragma once

namespace testlimits {

constexpr int kHangMs = 120000;

} // namespace testlimits
