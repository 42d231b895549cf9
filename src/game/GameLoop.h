#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>

#include "render/FrameComposer.h"

namespace corvel {

class Client;
class Display;
class MapView;
class Keyboard;

// The game loop: one pass every 50 ms on a precise timer. Between passes the
// program sleeps in the event loop, where messages and window events are
// handled. While a modal window is open no pass runs, so the world on screen
// stands still. When the connection is gone the pass is finished and the
// game ends.
class GameLoop final : public QObject {
    Q_OBJECT
public:
    static constexpr int FRAME_TIME_MS = 50;
    static constexpr std::int64_t ANIM_PHASE_MS = 250;
    static constexpr std::int64_t FPS_WINDOW_MS = 1000;

    GameLoop(Client& client, Display& display, MapView& view, Keyboard& keyboard);

    // Starts the passes, the first right after the caller returns to the event
    // loop, then one every FRAME_TIME_MS; returns at once. A second call does
    // nothing.
    void Start();
    // Stops the passes for good (the display is going away).
    void Stop();
    bool Running() const { return timer_.isActive(); }

    // One pass, as the timer runs it: skipped while a modal window is open.
    // A pass due while a handler is yielding (it sent a message) waits until
    // that handler has returned: passes never run inside a handler.
    void OnTimer();
    // One pass, unconditionally, in the documented order.
    void RunPass();

    int GameFps() const { return gameFps_; }
    int AnimPhase() const { return animPhase_; }
    std::int64_t PassCount() const { return passesRun_; }
    // Passes that drew and showed a new frame; the others found it unchanged.
    std::int64_t FramesShown() const { return framesShown_; }

private:
    void RunWaitingPass();
    void ReleaseCheck();
    void EndGame();

    Client& client_;
    Display& display_;
    MapView& view_;
    Keyboard& keyboard_;
    QTimer timer_;
    FrameComposer composer_;
    bool started_ = false;
    bool inPass_ = false;
    bool passWaiting_ = false; // a pass came due inside a handler

    int gameFps_ = 0;
    int animPhase_ = 0;
    std::int64_t animPhaseTick_ = 0;
    std::int64_t fpsWindowStart_ = 0;
    int passCount_ = 0;
    std::int64_t passesRun_ = 0;
    std::int64_t framesShown_ = 0;
};

} // namespace corvel
