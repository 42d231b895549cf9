#include "game/GameLoop.h"

#include <QApplication>

#include "game/GameActions.h"
#include "game/GameWindow.h"
#include "game/Movement.h"
#include "game/Walking.h"
#include "platform/Keyboard.h"
#include "render/Display.h"
#include "render/FrameComposer.h"
#include "render/MapView.h"
#include "shell/Client.h"
#include "shell/StatusWindow.h"

namespace corvel {

GameLoop::GameLoop(Client& client, Display& display, MapView& view, Keyboard& keyboard)
    : client_(client), display_(display), view_(view), keyboard_(keyboard) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(FRAME_TIME_MS);
    connect(&timer_, &QTimer::timeout, this, &GameLoop::OnTimer);
}

void GameLoop::Start() {
    if (started_) return;
    started_ = true;
    fpsWindowStart_ = client_.clock().NowMs();
    passCount_ = 0;
    timer_.start();
    // The first pass runs as soon as the handler that started the loop has
    // returned, not a whole slice later: the map is on screen that much sooner.
    // A loop stopped before then runs no pass.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (timer_.isActive()) OnTimer();
        },
        Qt::QueuedConnection);
}

void GameLoop::Stop() {
    timer_.stop();
}

void GameLoop::OnTimer() {
    // A modal window holds the game still; messages keep being handled meanwhile.
    if (QApplication::activeModalWidget() != nullptr) return;
    if (client_.connection().Yielding()) {
        // Ask again once the event loop is back outside the handler: a posted
        // call is not delivered by the yield that posts it, only by a later turn.
        if (!passWaiting_) QMetaObject::invokeMethod(this, &GameLoop::RunWaitingPass, Qt::QueuedConnection);
        passWaiting_ = true;
        return;
    }
    passWaiting_ = false;
    RunPass();
}

void GameLoop::RunWaitingPass() {
    if (!passWaiting_ || !timer_.isActive()) return;
    passWaiting_ = false;
    OnTimer();
}

void GameLoop::ReleaseCheck() {
    ClientState& s = client_.state();
    const struct {
        int key;
        bool& held;
    } keys[] = {{Qt::Key_Up, s.KeyUpHeld},        {Qt::Key_Down, s.KeyDownHeld},
                {Qt::Key_Left, s.KeyLeftHeld},    {Qt::Key_Right, s.KeyRightHeld},
                {Qt::Key_Control, s.ControlHeld}, {Qt::Key_Shift, s.ShiftHeld}};
    for (const auto& k : keys)
        if (k.held && !keyboard_.IsDown(k.key)) k.held = false;
}

void GameLoop::RunPass() {
    // A send inside the pass lets events run; a timer tick there must not start a second pass.
    if (inPass_ || !started_) return;
    inPass_ = true;
    ++passesRun_;
    ClientState& s = client_.state();
    Clock& clock = client_.clock();

    ReleaseCheck();
    if (!client_.SocketConnected()) s.GameActive = false;
    if (display_.SurfacesLost()) display_.RestoreSurfaces();

    const std::int64_t frameTick = clock.NowMs();
    // A frame like the one shown is neither drawn nor shown again.
    const bool changed = composer_.Compose(display_, s, FrameContext::FromState(s, frameTick, animPhase_));
    ExpireAttackPoses(s, frameTick);
    if (changed) {
        view_.Present();
        ++framesShown_;
    }

    TryMove(client_);
    TryAttack(client_);
    for (long i = PlayerTable::first(); i <= PlayerTable::last(); ++i)
        if (s.SlotInUse(i)) AdvancePlayerStep(s, i);
    for (long i = MapNpcTable::first(); i <= MapNpcTable::last(); ++i)
        if (s.CurrentMap.Npc[i] > 0) AdvanceNpcStep(s, i);

    std::int64_t now = clock.NowMs();
    if (now > animPhaseTick_ + ANIM_PHASE_MS) {
        animPhase_ = animPhase_ == 0 ? 1 : 0;
        animPhaseTick_ = now;
    }

    // The pass that closes a measuring window is not itself counted.
    now = clock.NowMs();
    if (now > fpsWindowStart_ + FPS_WINDOW_MS) {
        gameFps_ = passCount_;
        fpsWindowStart_ = now;
        passCount_ = 0;
    } else {
        ++passCount_;
    }
    inPass_ = false;

    if (!s.GameActive) EndGame();
}

void GameLoop::EndGame() {
    Stop();
    client_.gameWindow().hide();
    client_.statusWindow().show();
    client_.ShowStatus(QStringLiteral("Destroying game data..."));
    client_.ExitProgram();
}

} // namespace corvel
