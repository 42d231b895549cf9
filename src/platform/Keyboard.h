#pragma once

#include <QObject>
#include <QSet>

namespace corvel {

// Virtual key codes of the keys the game reacts to, as its rules name them.
inline constexpr int KEY_BACKSPACE = 8;
inline constexpr int KEY_ENTER = 13;
inline constexpr int KEY_SHIFT = 16;
inline constexpr int KEY_CONTROL = 17;
inline constexpr int KEY_LEFT = 37;
inline constexpr int KEY_UP = 38;
inline constexpr int KEY_RIGHT = 39;
inline constexpr int KEY_DOWN = 40;

// The virtual key code of a Qt key; 0 for a key the game does not react to.
int VirtualKeyCode(int qtKey);

// Which keys are down right now. Qt cannot ask the system for the state of a
// key, so this watches every press and release the application receives. A
// release that happens while another application has the focus never arrives,
// so every key is forgotten when the application loses the focus: a key counts
// as down only while it was pressed inside the application and not released.
class Keyboard final : public QObject {
    Q_OBJECT
public:
    // Watches the running application's events from now on (when there is one).
    Keyboard();
    ~Keyboard() override;

    bool IsDown(int qtKey) const { return down_.contains(qtKey); }
    void ForgetAll() { down_.clear(); }

    // What the event filter does with one event; tests call them directly.
    void NotePress(int qtKey) { down_.insert(qtKey); }
    void NoteRelease(int qtKey) { down_.remove(qtKey); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSet<int> down_;
};

} // namespace corvel
