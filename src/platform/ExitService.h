#pragma once

#include <functional>

namespace corvel {

// The one way the program ends. The application installs the real service
// (release the display, end the process at once); tests install one that
// records the call and returns, so callers must return right after Exit().
class ExitService {
public:
    virtual ~ExitService() = default;
    virtual void Exit() = 0;
};

// Ends the process at once after running the release hook.
class ProcessExitService final : public ExitService {
public:
    explicit ProcessExitService(std::function<void()> beforeExit = {}) : beforeExit_(std::move(beforeExit)) {}
    void Exit() override;

private:
    std::function<void()> beforeExit_;
};

class RecordingExitService final : public ExitService {
public:
    void Exit() override { ++calls; }
    int calls = 0;
};

} // namespace corvel
