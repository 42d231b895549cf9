#pragma once

#include <QDialog>
#include <functional>

namespace corvel::test {

// Modal windows run their own event loop inside the call that opens them, so
// a test can only reach them from there. This runs `body` with the modal
// window named `name` once it is open; the body closes it (and a window the
// body left open is closed for it); the body runs once the window is active,
// so keys and focus work in it. Fails the test when no such window opens
// within five seconds.
void WhenModal(const char* name, std::function<void(QDialog&)> body);

} // namespace corvel::test
