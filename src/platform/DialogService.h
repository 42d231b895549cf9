#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace corvel {

// Every message box of the program goes through this service (title "Corvel").
// Tests install a scripted one that records the texts and answers from a script.
class DialogService {
public:
    virtual ~DialogService() = default;
    // A modal box with an OK button.
    virtual void Inform(const QString& text) = 0;
    // A modal box with Yes and No; true for Yes.
    virtual bool Ask(const QString& text) = 0;
};

// The real one: QMessageBox, modal, parented to the active window.
class QtDialogService final : public DialogService {
public:
    void Inform(const QString& text) override;
    bool Ask(const QString& text) override;
};

// A scripted one for tests: records every text; answers questions from a queue (default No).
class ScriptedDialogService final : public DialogService {
public:
    void Inform(const QString& text) override { texts.append(text); }
    bool Ask(const QString& text) override {
        texts.append(text);
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    QStringList texts;
    QList<bool> answers;
};

} // namespace corvel
