#pragma once

#include "editor/Editors.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/Modal.h"

namespace corvel::test {

// A client in the game (see PlayFixture) with the editors at hand.
class EditorFixture : public PlayFixture {
protected:
    Editors& editors() { return window().editors(); }

    template <typename T> T* Find(QWidget* in, const char* name) {
        return in->findChild<T*>(QString::fromLatin1(name));
    }
};

} // namespace corvel::test
