#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "server/rules/Combat.h"
#include "server/rules/Drops.h"
#include "server/rules/Experience.h"
#include "server/rules/Vitals.h"
#include "tests/e2e/SampleWorldGame.h"

// The living world in the real client, driven by its keys, against the
// reference server on the sample world: a slime fought with Control until it
// dies and drops its loot, the bars going down under its blows and coming back,
// a death that wakes the player at the boot point, an item picked up with
// Enter that comes back, and a safe village where players cannot fight. The
// server's clock moves only when a test says so, and every chance is fixed.
// And the first hour: a new player walks out of the village into the first
// fields with enemies, where the world's own slimes wait, fights one and lives.
namespace corvel::test {
namespace {

class PlayTheLivingWorld : public SampleWorldGame {
protected:
    PlayTheLivingWorld() { handClock_ = true; }

    static const PlayerRecord& Own(Client& c) { return *c.state().Own(); }

    // Puts an NPC of the sample world on a cell of a map, before anyone comes
    // to see it: a client learns of it when it enters the map.
    void Place(int map, long slot, int npc, int x, int y) {
        server::MapState& st = server_->mapStateOf(map);
        st.npcs[slot] = MapNpcRecord{};
        st.npcs[slot].Num = static_cast<std::uint8_t>(npc);
        st.npcs[slot].X = static_cast<std::uint8_t>(x);
        st.npcs[slot].Y = static_cast<std::uint8_t>(y);
        st.npcLife[slot] = server::NpcLife{
            server::NpcMaxHp(server_->world().npcs[npc]), 0, false, 0, 0, st.npcLife[slot].life + 1};
    }

    // The chat lines that answer a blow of one's own.
    static int Answers(Client& c) {
        const ChatLog& log = c.gameWindow().chatLog();
        int n = 0;
        for (int i = 0; i < log.LineCount(); ++i) {
            const QString line = log.LineText(i);
            n += line.startsWith(QStringLiteral("You hit ")) ||
                 line.startsWith(QStringLiteral("You miss ")) ||
                 line.startsWith(QStringLiteral("This is a safe place"));
        }
        return n;
    }

    // Holds Control, a second of both clocks a blow, until `done` (at most `blows` blows). Each
    // blow is answered before the next second, so the NPC's blows and the player's take
    // their turns, and draw their chances, in the same order every run.
    bool StrikeUntil(TestClient& t, const std::function<bool()>& done, int blows = 30) {
        Client& c = t.client();
        GameWindow& w = c.gameWindow();
        QTest::keyPress(&w, Qt::Key_Control);
        for (int i = 0; i < blows && !done(); ++i) {
            t.clock.advance(1100);
            Later(1100);
            const int before = Answers(c);
            WaitFor([&] { return Answers(c) > before; });
        }
        QTest::keyRelease(&w, Qt::Key_Control);
        return done();
    }

    static QString HpText(Client& c) {
        return c.gameWindow().findChild<QLabel*>(QStringLiteral("lblHP"))->text();
    }
};

TEST_F(PlayTheLivingWorld, ASlimeFoughtToDeathDropsItsLootGivesItsExperienceAndTheWoundsHeal) {
    const int fields = MapNumber("East Fields"), slime = NpcNumber("Slime");
    ASSERT_TRUE(fields && slime);
    MakeCharacter(QStringLiteral("Alice"), "Robin", [&](server::CharacterRow& r) {
        r.map = fields;
        r.x = 4;
        r.y = 6;
        r.dir = static_cast<int>(Direction::Down);
    });
    Place(fields, 1, slime, 4, 7); // right below Robin
    auto alice = NewClient();
    Client& a = alice->client();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*alice, QStringLiteral("Alice")));
    ASSERT_TRUE(WaitFor([&] { return a.state().MapNpcs[1].Num == slime; }));
    ASSERT_EQ(HpText(a), QStringLiteral("100%"));

    // The slime fights back while Robin strikes.
    ASSERT_TRUE(StrikeUntil(*alice, [&] { return a.state().MapNpcs[1].Num == 0; }));
    const NpcRecord& def = server_->world().npcs[slime];
    EXPECT_TRUE(Hears(a, QStringLiteral("You have killed the Slime.")));
    EXPECT_TRUE(Hears(a, QStringLiteral("You gain %1 experience.").arg(server::NpcExperience(def))));
    // Its loot lies where it fell: under the fixture's seed the one-in-two chance comes up.
    EXPECT_TRUE(WaitFor([&] {
        for (const MapItemRecord& item : a.state().MapItems)
            if (item.Num == def.DropNum && item.X == 4 && item.Y == 7) return true;
        return false;
    }));
    const std::int32_t wounded = Own(a).HP;
    ASSERT_LT(wounded, Own(a).MaxHP) << "the slime never landed a blow";
    EXPECT_NE(HpText(a), QStringLiteral("100%"));

    // Out of the fight, hit points come back with time.
    Later(server::REGEN_PERIOD_MS);
    EXPECT_TRUE(WaitFor([&] { return Own(a).HP > wounded; }));
}

TEST_F(PlayTheLivingWorld, APlayerKilledLeavesHalfItsGoldAndWakesAtTheBootPointWithFullVitals) {
    const int fields = MapNumber("East Fields"), town = MapNumber("Oakvale"), goblin = NpcNumber("Goblin");
    const std::uint8_t gold = ItemNumber("Gold");
    ASSERT_TRUE(fields && town && goblin && gold);
    MakeCharacter(QStringLiteral("Alice"), "Robin", [&](server::CharacterRow& r) {
        r.map = fields;
        r.x = 4;
        r.y = 6;
        r.hp = 1;
        r.inv[1] = {gold, 40, 0};
    });
    Place(fields, 1, goblin, 4, 7);
    auto alice = NewClient();
    Client& a = alice->client();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*alice, QStringLiteral("Alice")));
    ASSERT_TRUE(WaitFor([&] { return a.state().MapNpcs[1].Num == goblin; }));

    for (int i = 0; i < 20 && Own(a).Map != town; ++i) {
        Later(1000);
        WaitFor([&] { return Own(a).Map == town && !a.state().AwaitingMap; }, 300);
    }
    ASSERT_EQ(Own(a).Map, town);
    EXPECT_TRUE(Hears(a, QStringLiteral("You have been killed by the Goblin.")));
    const MapRecord& map = server_->world().maps.at(fields);
    EXPECT_EQ(map.BootMap, town);
    EXPECT_EQ(Own(a).X, map.BootX);
    EXPECT_EQ(Own(a).Y, map.BootY);
    EXPECT_EQ(Own(a).HP, Own(a).MaxHP);
    EXPECT_EQ(HpText(a), QStringLiteral("100%"));
    EXPECT_EQ(Own(a).Inv[1].Value, 40 - server::CurrencyLostOnDeath(40));
}

TEST_F(PlayTheLivingWorld, AnItemPickedUpWithEnterComesBackAfterItsTime) {
    const int fields = MapNumber("East Fields");
    const std::uint8_t gold = ItemNumber("Gold");
    ASSERT_TRUE(fields && gold);
    // The field's 25 Gold lie at (12,3); Robin stands on them.
    MakeCharacter(QStringLiteral("Alice"), "Robin", [&](server::CharacterRow& r) {
        r.map = fields;
        r.x = 12;
        r.y = 3;
    });
    auto alice = NewClient();
    Client& a = alice->client();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*alice, QStringLiteral("Alice")));
    const auto goldHere = [&] {
        for (const MapItemRecord& item : a.state().MapItems)
            if (item.Num == gold && item.X == 12 && item.Y == 3) return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(goldHere));

    alice->clock.advance(1000);
    QTest::keyClick(&a.gameWindow(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return Own(a).Inv[1].Num == gold; }));
    EXPECT_EQ(Own(a).Inv[1].Value, 25);
    EXPECT_TRUE(WaitFor([&] { return !goldHere(); }));
    EXPECT_TRUE(Hears(a, QStringLiteral("You picked up 25 Gold.")));

    Later(server::ITEM_RESPAWN_SECONDS * 1000 - 1000);
    QTest::qWait(50);
    EXPECT_FALSE(goldHere());
    Later(1000);
    EXPECT_TRUE(WaitFor(goldHere));
}

TEST_F(PlayTheLivingWorld, PlayersInTheVillageCannotHurtEachOther) {
    const int town = MapNumber("Oakvale");
    ASSERT_TRUE(town);
    const auto at = [&](int y) {
        return [=](server::CharacterRow& r) {
            r.map = town;
            r.x = 7;
            r.y = y;
            r.dir = static_cast<int>(Direction::Down);
        };
    };
    MakeCharacter(QStringLiteral("Alice"), "Robin", at(6));
    MakeCharacter(QStringLiteral("Bert"), "Wren", at(7)); // right below Robin
    auto alice = NewClient();
    auto bert = NewClient();
    Client& a = alice->client();
    Client& b = bert->client();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*alice, QStringLiteral("Alice")));
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*bert, QStringLiteral("Bert")));

    const QString refused = QStringLiteral("This is a safe place: you cannot attack other players here.");
    StrikeUntil(
        *alice, [&] { return HasLine(a, refused); }, 3);
    ASSERT_TRUE(HasLine(a, refused));
    EXPECT_EQ(Own(b).HP, Own(b).MaxHP);
    EXPECT_EQ(HpText(b), QStringLiteral("100%"));
    EXPECT_FALSE(server_->player(static_cast<int>(a.state().OwnSlot))->flagged);
}

// The world as it spawned: the fields' own slimes where the seed put them.
class PlayTheFirstHour : public PlayTheLivingWorld {
protected:
    PlayTheFirstHour() { npcsAway_ = false; }
    QElapsedTimer sinceLastStep_;

    // Holds an arrow key until the own character has started one step (or only
    // turned, when the cell is taken), then lets go and waits until it stands.
    // While the client walks, the server's clock keeps up with the real one (its
    // tick still waits for Later): the server refuses steps and requests faster
    // than a walk sends them.
    void KeepServerTime() { serverClock_.advance(sinceLastStep_.restart()); }
    void Step(Client& c, Qt::Key key) {
        GameWindow& w = c.gameWindow();
        const PlayerRecord before = Own(c);
        if (!sinceLastStep_.isValid()) sinceLastStep_.start();
        QTest::keyPress(&w, key);
        ASSERT_TRUE(WaitFor([&] {
            KeepServerTime();
            return Own(c).X != before.X || Own(c).Y != before.Y || Own(c).Map != before.Map;
        })) << "no step from "
            << int(before.X) << ", " << int(before.Y);
        QTest::keyRelease(&w, key);
        ASSERT_TRUE(WaitFor([&] {
            KeepServerTime();
            return Own(c).Moving == 0 && !c.state().AwaitingMap;
        })) << "at "
            << int(Own(c).X) << ", " << int(Own(c).Y) << " moving " << int(Own(c).Moving) << " offsets "
            << Own(c).XOffset << ", " << Own(c).YOffset << " awaiting map " << c.state().AwaitingMap
            << " modal "
            << (QApplication::activeModalWidget()
                    ? QApplication::activeModalWidget()->objectName().toStdString()
                    : std::string("none"))
            << " yielding " << c.connection().Yielding() << " in the game " << c.state().GameActive;
    }

    // The arrows that lead from the own cell to `to` over the map the client
    // shows, round blocked cells, warps and NPCs (empty when there is no way).
    static std::optional<std::vector<Qt::Key>> Way(Client& c, int toX, int toY) {
        const MapRecord& map = c.state().CurrentMap;
        const auto free = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= MAP_COLUMNS || y >= MAP_ROWS) return false;
            const auto type = static_cast<TileAttribute>(map.Tile.at(x, y).Type);
            if (type == TileAttribute::Blocked || type == TileAttribute::Warp || type == TileAttribute::Key)
                return false;
            for (const MapNpcRecord& npc : c.state().MapNpcs)
                if (npc.Num && npc.X == x && npc.Y == y) return false;
            return true;
        };
        const struct {
            int dx, dy;
            Qt::Key key;
        } moves[] = {{0, -1, Qt::Key_Up}, {0, 1, Qt::Key_Down}, {-1, 0, Qt::Key_Left}, {1, 0, Qt::Key_Right}};
        std::map<std::pair<int, int>, std::pair<std::pair<int, int>, Qt::Key>> cameFrom;
        const std::pair<int, int> from{Own(c).X, Own(c).Y}, to{toX, toY};
        std::deque<std::pair<int, int>> open{from};
        cameFrom[from] = {from, Qt::Key_unknown};
        while (!open.empty() && !cameFrom.count(to)) {
            const auto [x, y] = open.front();
            open.pop_front();
            for (const auto& m : moves) {
                const std::pair<int, int> next{x + m.dx, y + m.dy};
                if (cameFrom.count(next) || !free(next.first, next.second)) continue;
                cameFrom[next] = {{x, y}, m.key};
                open.push_back(next);
            }
        }
        if (!cameFrom.count(to)) return std::nullopt;
        std::vector<Qt::Key> keys;
        for (auto at = to; at != from; at = cameFrom[at].first)
            keys.insert(keys.begin(), cameFrom[at].second);
        return keys;
    }
};

TEST_F(PlayTheFirstHour, ANewWarriorWalksIntoTheFieldsFightsASlimeToTheEndAndLives) {
    const int town = MapNumber("Oakvale"), fields = MapNumber("East Fields"), slime = NpcNumber("Slime");
    ASSERT_TRUE(town && fields && slime);
    MakeCharacter(QStringLiteral("Alice"), "Robin"); // a starting warrior at the start point
    auto alice = NewClient();
    Client& a = alice->client();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*alice, QStringLiteral("Alice")));
    ASSERT_EQ(Own(a).Map, town);

    // Out of the village by the east road: round the well, then along the row above.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up}) ASSERT_NO_FATAL_FAILURE(Step(a, key));
    while (Own(a).Map == town) ASSERT_NO_FATAL_FAILURE(Step(a, Qt::Key_Right));
    ASSERT_EQ(Own(a).Map, fields);
    ASSERT_EQ(a.state().CurrentMap.Name.trimmed(), "East Fields");

    // The nearest of the fields' slimes, and a free cell beside it.
    std::optional<std::vector<Qt::Key>> way;
    long target = 0;
    Qt::Key facing = Qt::Key_unknown;
    ASSERT_TRUE(WaitFor([&] {
        std::size_t best = SIZE_MAX;
        for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) {
            const MapNpcRecord& npc = a.state().MapNpcs[n];
            if (npc.Num != slime) continue;
            const struct {
                int dx, dy;
                Qt::Key face;
            } sides[] = {
                {0, 1, Qt::Key_Up}, {0, -1, Qt::Key_Down}, {1, 0, Qt::Key_Left}, {-1, 0, Qt::Key_Right}};
            for (const auto& side : sides) {
                auto keys = Way(a, npc.X + side.dx, npc.Y + side.dy);
                if (keys && keys->size() < best) {
                    best = keys->size();
                    way = keys;
                    target = n;
                    facing = side.face;
                }
            }
        }
        return target != 0;
    })) << "no slime within reach on the fields";
    for (Qt::Key key : *way) ASSERT_NO_FATAL_FAILURE(Step(a, key));
    // Into the slime: turned towards it, not moved.
    QTest::keyPress(&a.gameWindow(), facing);
    Pump(100);
    QTest::keyRelease(&a.gameWindow(), facing);
    const int facingDir = facing == Qt::Key_Up     ? static_cast<int>(Direction::Up)
                          : facing == Qt::Key_Down ? static_cast<int>(Direction::Down)
                          : facing == Qt::Key_Left ? static_cast<int>(Direction::Left)
                                                   : static_cast<int>(Direction::Right);
    ASSERT_TRUE(WaitFor([&] { return Own(a).Dir == facingDir && Own(a).Moving == 0; }));

    // To the end: the slime fights back, the warrior wins and stays on the fields.
    ASSERT_TRUE(StrikeUntil(*alice, [&] { return a.state().MapNpcs[target].Num == 0; }))
        << "the slime still stands";
    EXPECT_TRUE(Hears(a, QStringLiteral("You have killed the Slime.")));
    EXPECT_TRUE(Hears(
        a,
        QStringLiteral("You gain %1 experience.").arg(server::NpcExperience(server_->world().npcs[slime]))));
    EXPECT_EQ(Own(a).Map, fields);
    EXPECT_GT(Own(a).HP, 0);
    EXPECT_FALSE(Hears(a, QStringLiteral("You have been killed by the Slime."), 100));
}

} // namespace
} // namespace corvel::test
