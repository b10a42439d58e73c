// Helper of tst_clock: for each line read from its input, prints the machine's clocks as the session
// and the queue read them ("<monotonic ms> <epoch ms>"). It ends at the end of its input.
#include "clock.h"

#include <cstdio>

int main()
{
    const Clock *clock = Clock::system();
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        std::printf("%lld %lld\n", static_cast<long long>(clock->monotonicMs()),
                    static_cast<long long>(clock->epochMs()));
        std::fflush(stdout);
    }
    return 0;
}
