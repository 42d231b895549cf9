#pragma once

#include <QObject>
#include <QSet>

namespace corvel {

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
