// Keep-awake through the thread's execution state: one continuous request for the system and
// the display, withdrawn by resetting the state to continuous alone.
#include "platform/platform.h"

#include <windows.h>

namespace platform {

void setKeepAwake(bool on)
{
    SetThreadExecutionState(on ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED
                               : ES_CONTINUOUS);
}

} // namespace platform
