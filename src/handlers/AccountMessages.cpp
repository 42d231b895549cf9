/*
 * Handles the account-screen messages. "allchars" fills the character list through CharacterRows.
 * "loginok" records the own slot and shows the status window. "newcharclasses" and "classesdata"
 * rebuild the class table through ReadClassTable, and only "newcharclasses" then opens the
 * new-character window. Each class arrives as a group of eight fields, a name followed by seven
 * numbers, starting after the highest-index field.
 */
#include "handlers/AccountMessages.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

#include "handlers/MessageGroups.h"
#include "platform/QtText.h"
#include "shell/CharsWindow.h"
#include "shell/Client.h"
#include "shell/FrontEnd.h"
#include "shell/MenuFlowChecks.h"
#include "shell/NewCharWindow.h"
#include "shell/StatusWindow.h"

namespace corvel {

namespace {
// Field 1 holds the highest class index, so the first class group begins at field 2.
constexpr std::size_t kFirstClassField = 2;
constexpr std::size_t kFieldsPerClass = 8;

// Returns nullopt when any number fails to fit its type. The check runs before a record is built,
// which lets ReadClassTable stop with the state untouched.
std::optional<ClassRecord> ReadClass(const MessageFields& f, std::size_t at) {
    const auto hp = f.numberAs<std::int32_t>(at + 1);
    const auto mp = f.numberAs<std::int32_t>(at + 2);
    const auto sp = f.numberAs<std::int32_t>(at + 3);
    const auto str = f.numberAs<std::uint8_t>(at + 4);
    const auto def = f.numberAs<std::uint8_t>(at + 5);
    const auto speed = f.numberAs<std::uint8_t>(at + 6);
    const auto magi = f.numberAs<std::uint8_t>(at + 7);
    if (!hp || !mp || !sp || !str || !def || !speed || !magi) return std::nullopt;
    ClassRecord c;
    c.Name = f[at];
    c.HP = *hp;
    c.MP = *mp;
    c.SP = *sp;
    c.STR = *str;
    c.DEF = *def;
    c.SPEED = *speed;
    c.MAGI = *magi;
    return c;
}

void FillNewCharWindow(Client& client) {
    QStringList names;
    for (const ClassRecord& c : client.state().Classes) names.append(FromWire(c.Name.trimmed()));
    NewCharWindow& window = client.frontEnd().newChar();
    client.frontEnd().showWindow(window);
    client.statusWindow().hide();
    window.setClasses(names);
    // The values shown first belong to class 0, the first name in the list.
    if (const ClassRecord* first = client.state().Classes.find(0))
        window.showClassValues(ClassValueTexts(*first));
}
} // namespace

std::array<std::string, LIMIT_CHARACTERS> CharacterRows(const MessageFields& f) {
    std::array<std::string, LIMIT_CHARACTERS> rows;
    for (std::size_t slot = 1; slot <= rows.size(); ++slot) {
        // Slot s takes its name from field 3s-2, its class from 3s-1 and its level from 3s. For
        // example, slot 2 reads fields 4, 5 and 6.
        const std::string_view name = f[3 * slot - 2];
        if (TrimBlanks(name).empty()) {
            rows[slot - 1] = kFreeSlotRow;
            continue;
        }
        std::string row(name);
        row += " a level ";
        row += NumberText(f.number(3 * slot));
        row += ' ';
        row += f[3 * slot - 1];
        rows[slot - 1] = std::move(row);
    }
    return rows;
}

bool ReadClassTable(const MessageFields& f, ClientState& state) {
    const auto highest = f.numberAs<std::uint8_t>(1);
    if (!highest) return false;
    // A trailing separator leaves one empty field behind; it carries no value.
    std::size_t carried = f.size();
    if (carried > 0 && f[carried - 1].empty()) --carried;
    const std::size_t complete =
        carried > kFirstClassField ? (carried - kFirstClassField) / kFieldsPerClass : 0;
    const std::size_t count =
        std::max<std::size_t>(1, std::min<std::size_t>(std::size_t{*highest} + 1, complete));

    // All classes are read into a vector first, so a failure partway leaves Classes and
    // HighestClass as they were.
    std::vector<ClassRecord> classes;
    classes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto c = ReadClass(f, kFirstClassField + kFieldsPerClass * i);
        if (!c) return false;
        classes.push_back(*c);
    }
    // The table is sized by its highest index, which is one less than the count.
    state.Classes.reset(static_cast<int>(count) - 1);
    for (std::size_t i = 0; i < count; ++i) *state.Classes.find(static_cast<long>(i)) = classes[i];
    state.HighestClass = static_cast<std::uint8_t>(count - 1);
    return true;
}

void RegisterAccountMessages(Client& client) {
    Dispatcher& d = client.dispatcher();

    // Shows the character window and hides the status window before filling the rows.
    d.on("allchars", [&client](const MessageFields& f) {
        CharsWindow& window = client.frontEnd().chars();
        client.frontEnd().showWindow(window);
        client.statusWindow().hide();
        QStringList rows;
        for (const std::string& row : CharacterRows(f)) rows.append(FromWire(row));
        window.setRows(rows);
    });

    d.on("loginok", [&client](const MessageFields& f) {
        // A slot outside the player table names no one: the message is ignored.
        const std::int64_t slot = f.number(1);
        if (slot < PlayerTable::first() || slot > PlayerTable::last()) return;
        client.state().OwnSlot = static_cast<std::int32_t>(slot);
        client.statusWindow().show();
        client.frontEnd().hideChars();
        client.ShowStatus(QStringLiteral("Receiving game data..."));
    });

    d.on("newcharclasses", [&client](const MessageFields& f) {
        if (!ReadClassTable(f, client.state())) return;
        FillNewCharWindow(client);
    });

    // Only updates the class table; no window is shown, and a failed read is ignored.
    d.on("classesdata", [&client](const MessageFields& f) { ReadClassTable(f, client.state()); });
}

} // namespace corvel
