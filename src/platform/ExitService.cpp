#include "platform/ExitService.h"

#include <cstdio>
#include <cstdlib>

namespace corvel {

void ProcessExitService::Exit() {
    if (beforeExit_) beforeExit_();
    std::fflush(nullptr);
    // No window event may run after this point, and nothing is sent or saved.
    std::_Exit(0);
}

} // namespace corvel
