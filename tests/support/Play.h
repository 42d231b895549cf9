#pragma once

#include <QString>

#include "tests/support/TestClient.h"

namespace corvel::test {

// Folder of the built programs and the sample world (empty when not set).
QString BinDir();
// Whether the sample world has been generated beside the programs.
bool SampleWorldBuilt();
// Copies the sheets and tunes of the sample world into a client's program folder.
void CopySampleData(const QString& to);

// The password of every account these helpers make or log in to.
QString PlayPassword();

// Through the front-end windows: creates the account, logs in, creates a
// character in the first slot and enters the game with it. Fails the test
// (ASSERT) when a step does not come.
void PlayAs(TestClient& t, const QString& account, const QString& character);
// Fills in the login window and presses its button; waits for nothing.
void SubmitLogIn(TestClient& t, const QString& account);
// Logs in to an existing account and enters the game with the first slot.
void LogInAndPlay(TestClient& t, const QString& account);

} // namespace corvel::test
