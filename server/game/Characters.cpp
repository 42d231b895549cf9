/*
 * Handles the character screen of a logged-in account: the class list, adding or deleting a
 * character in one of the account's numbered slots, and entering the game with one. The
 * constructor registers each handler with the state it needs. Adding and deleting both reply with
 * the whole list rebuilt from storage by CharacterListMessage, so the client sees what storage
 * holds after the change. Entering the game repairs the saved position, direction and vitals,
 * joins a player slot, and sends the definitions and the character's own state. It then moves the
 * character onto its map and announces it; playerLeaving makes the matching announcements on the
 * way out.
 */
#include "server/game/Characters.h"

#include <QString>

#include <algorithm>

#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"
#include "server/game/Log.h"
#include "server/game/PlayerData.h"
#include "server/game/StartingCharacter.h"
#include "server/rules/Names.h"
#include "server/rules/Vitals.h"

namespace corvel::server {

namespace {

// Name and vitals of every class, with the highest class index first.
void AddClasses(MessageBuilder& m, const World& world) {
    // The count field is the size minus one. For three classes it is 2. Both callers return or
    // skip when there are no classes, so they never send -1.
    m.number(static_cast<std::int64_t>(world.classes.size()) - 1);
    for (const ClassDef& c : world.classes) {
        const ClassRecord& r = c.record;
        // Each class takes nine fields in this order: the trimmed name, the three vitals, then the
        // four stats.
        m.text(r.Name.trimmed()).number(r.HP).number(r.MP).number(r.SP);
        m.number(r.STR).number(r.DEF).number(r.SPEED).number(r.MAGI);
    }
}

} // namespace

std::string CharacterListMessage(ServerContext& ctx, std::int64_t accountId) {
    MessageBuilder m("allchars");
    // There is one entry per slot. An empty slot still adds three fields, an empty name, an empty
    // class and level 0, so the position of each entry matches its slot number.
    for (const auto& c : ctx.storage().characters(accountId)) {
        if (c) {
            // A class index that matches no record gives an empty class name rather than failing
            // the whole list.
            const ClassRecord* cls = ctx.world().classRecord(c->classIndex);
            m.text(c->name).text(cls ? cls->Name.trimmed() : std::string()).number(c->level);
        } else {
            m.text("").text("").number(0);
        }
    }
    return m.build();
}

// Class lists are served only out of the game. Creating, deleting and choosing a character need a
// logged-in account.
Characters::Characters(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("getclasses", When::OutOfGame, [this](Session& s, const MessageFields&) { onGetClasses(s); });
    ctx.on("addchar", When::LoggedIn, [this](Session& s, const MessageFields& f) { onAddChar(s, f); });
    ctx.on("delchar", When::LoggedIn, [this](Session& s, const MessageFields& f) { onDelChar(s, f); });
    ctx.on("usechar", When::LoggedIn, [this](Session& s, const MessageFields& f) { onUseChar(s, f); });
}

void Characters::onGetClasses(Session& s) {
    // With no classes defined, no message is sent at all.
    if (ctx_.world().classes.empty()) return;
    MessageBuilder m("newcharclasses");
    AddClasses(m, ctx_.world());
    ctx_.send(s, m.build());
}

void Characters::onAddChar(Session& s, const MessageFields& f) {
    const World& world = ctx_.world();
    Database& db = ctx_.storage();
    const std::string name = f.text(1);
    const auto sex = f.numberAs<std::uint8_t>(2);
    const auto cls = f.numberAs<std::uint8_t>(3);
    // Each check below treats an empty result from numberAs as invalid input.
    const auto slot = f.numberAs<std::uint8_t>(4);
    if (auto problem = NameProblem(name, "character")) return ctx_.sendAlert(s, *problem);
    // Sex is 0 or 1; any other value is refused.
    if (!sex || *sex > 1) return ctx_.sendAlert(s, "Please choose male or female.");
    if (!cls || *cls >= world.classes.size()) return ctx_.sendAlert(s, "That class does not exist.");
    // Slots are numbered from 1, so slot 1 reads index 0 of the account's character list.
    if (!slot || *slot < 1 || *slot > LIMIT_CHARACTERS)
        return ctx_.sendAlert(s, "That character slot does not exist.");
    if (db.characters(s.accountId)[*slot - 1u])
        return ctx_.sendAlert(s, "That character slot is already in use.");
    // A zero id from createCharacter further down is answered with the same name message as this
    // check.
    if (db.characterNameTaken(name)) return ctx_.sendAlert(s, "Sorry, but that name is in use!");

    // StartingCharacter fills the class's starting values; the account, slot, name and sex chosen
    // here are then written over it.
    CharacterRow row = StartingCharacter(world, *cls);
    row.accountId = s.accountId;
    row.slot = *slot;
    row.name = name;
    row.sex = *sex;
    if (db.createCharacter(row) == 0) return ctx_.sendAlert(s, "Sorry, but that name is in use!");
    qCInfo(lcServer) << "Character created:" << QString::fromStdString(name);
    ctx_.send(s, CharacterListMessage(ctx_, s.accountId));
}

void Characters::onDelChar(Session& s, const MessageFields& f) {
    const auto slot = f.numberAs<std::uint8_t>(1);
    if (!slot || *slot < 1 || *slot > LIMIT_CHARACTERS)
        return ctx_.sendAlert(s, "That character slot does not exist.");
    // The row is read before deletion, and its id and name are still used afterwards, for the
    // delete call and the log line.
    const auto c = ctx_.storage().characters(s.accountId)[*slot - 1u];
    if (!c) return ctx_.sendAlert(s, "There is no character in that slot.");
    if (!ctx_.storage().deleteCharacter(c->id))
        return ctx_.sendAlert(s, "The server could not delete the character.");
    qCInfo(lcServer) << "Character deleted:" << QString::fromStdString(c->name);
    ctx_.send(s, CharacterListMessage(ctx_, s.accountId));
}

void Characters::onUseChar(Session& s, const MessageFields& f) {
    const auto slot = f.numberAs<std::uint8_t>(1);
    if (!slot || *slot < 1 || *slot > LIMIT_CHARACTERS)
        return ctx_.sendAlert(s, "That character slot does not exist.");
    auto c = ctx_.storage().characters(s.accountId)[*slot - 1u];
    if (!c) return ctx_.sendAlert(s, "There is no character in that slot.");
    // A return of 0 means no player slot is free. Player slots start at 1.
    const int playerSlot = ctx_.freePlayerSlot();
    if (playerSlot == 0) return ctx_.sendAlert(s, "The server is full, please try again later.");
    // The chosen row moves into the session before enterGame, which works on s.character.
    s.character = std::move(c);
    enterGame(s, playerSlot);
}

void Characters::enterGame(Session& s, int slot) {
    const World& world = ctx_.world();
    CharacterRow& c = *s.character;
    // A character saved on a map or cell that does not exist starts again at the start point.
    if (!world.map(c.map) || !TileGrid::contains(c.x, c.y)) {
        c.map = world.start.map;
        c.x = world.start.x;
        c.y = world.start.y;
    }
    // Another player may stand on the saved cell, or the map may have changed under it: the
    // character arrives on the nearest free cell it may enter, as on any arrival.
    const Cell arrival = ctx_.openCellNear(&s, c.map, c.x, c.y);
    c.x = arrival.x;
    c.y = arrival.y;
    // Only directions 0 to 3 are kept; anything else faces Down.
    if (c.dir < 0 || c.dir > 3) c.dir = static_cast<int>(Direction::Down);
    // Saved vitals are clamped to the maxima of the class and level. A saved hp of 120 with a
    // maximum of 100 becomes 100, and a negative value becomes 0.
    const Vitals max = MaxVitals(world.classRecord(c.classIndex), c.level);
    c.hp = std::clamp(c.hp, 0, max.hp);
    c.mp = std::clamp(c.mp, 0, max.mp);
    c.sp = std::clamp(c.sp, 0, max.sp);
    // The session takes its player slot before any message is sent, and "loginok" tells the client
    // that slot number.
    ctx_.joinGame(s, slot);
    qCInfo(lcGame) << "Entering the game:" << QString::fromStdString(c.name) << "slot" << slot;

    ctx_.send(s, MessageBuilder("loginok").number(slot).build());
    if (!world.classes.empty()) {
        MessageBuilder classes("classesdata");
        AddClasses(classes, world);
        ctx_.send(s, classes.build());
    }
    // Definitions are numbered from 1 up to their limits. Entries with a blank name are not sent.
    for (long n = 1; n <= LIMIT_ITEMS; ++n) {
        const ItemRecord& r = world.items[n];
        if (!r.Name.blank())
            ctx_.send(s, MessageBuilder("updateitem")
                             .number(n)
                             .text(r.Name.trimmed())
                             .number(r.Pic)
                             .number(r.Type)
                             .build());
    }
    for (long n = 1; n <= LIMIT_NPCS; ++n) {
        const NpcRecord& r = world.npcs[n];
        if (!r.Name.blank())
            ctx_.send(s,
                      MessageBuilder("updatenpc").number(n).text(r.Name.trimmed()).number(r.Sprite).build());
    }
    for (long n = 1; n <= LIMIT_SHOPS; ++n) {
        const ShopRecord& r = world.shops[n];
        if (!r.Name.blank())
            ctx_.send(s, MessageBuilder("updateshop").number(n).text(r.Name.trimmed()).build());
    }
    for (long n = 1; n <= LIMIT_SPELLS; ++n) {
        const SpellRecord& r = world.spells[n];
        if (!r.Name.blank())
            ctx_.send(s, MessageBuilder("updatespell").number(n).text(r.Name.trimmed()).build());
    }

    // Inventory slots run from 1 to LIMIT_INVENTORY, with three numbers for each: item number,
    // value and durability.
    MessageBuilder inv("playerinv");
    for (long i = 1; i <= LIMIT_INVENTORY; ++i)
        inv.number(c.inv[i].Num).number(c.inv[i].Value).number(c.inv[i].Dur);
    ctx_.send(s, inv.build());
    MessageBuilder worn("playerworneq");
    for (std::uint8_t w : c.worn) worn.number(w);
    ctx_.send(s, worn.build());
    // Each vital message carries the maximum first, then the current value.
    ctx_.send(s, MessageBuilder("playerhp").number(max.hp).number(c.hp).build());
    ctx_.send(s, MessageBuilder("playermp").number(max.mp).number(c.mp).build());
    ctx_.send(s, MessageBuilder("playersp").number(max.sp).number(c.sp).build());
    ctx_.send(
        s, MessageBuilder("playerstats").number(c.str).number(c.def).number(c.speed).number(c.magi).build());

    s.pacer.reset(ctx_.now());
    // A mark from the last time in the game runs on for what was left of it.
    s.flagged = c.markSeconds > 0;
    // A saved mark of 30 seconds, entered at now = 1,000,000 ms, runs until 1,030,000 ms. A mark
    // of 0 or less leaves the player unmarked.
    s.flaggedUntilMs = s.flagged ? ctx_.now() + std::int64_t{c.markSeconds} * 1000 : 0;
    // The map change comes after everything else has been sent, so the client holds all
    // definitions and its own state before it arrives on the map.
    ctx_.changeMap(s, c.map, c.x, c.y);
    ctx_.sendToGame(
        MessageBuilder("globalmsg").text(c.name + " has joined the game.").number(kNoticeColor).build(), &s);
}

void Characters::playerLeaving(Session& s) {
    qCInfo(lcGame) << "Leaving the game:" << QString::fromStdString(s.character->name);
    // Players in the game are told that the slot is gone before the departure notice.
    ctx_.sendToGame(PlayerGoneMessage(s.slot), &s);
    ctx_.sendToGame(MessageBuilder("globalmsg")
                        .text(s.character->name + " has left the game.")
                        .number(kNoticeColor)
                        .build(),
                    &s);
}

} // namespace corvel::server
