/*
 * Checks which SoundEffect each received message plays, feeding messages through the real receive
 * path while RecordingEffects, installed in the window's sound object, appends every played effect
 * to the fixture's heard list. SetScene puts a fixed scene in place before each case, so a result
 * depends only on the message fed. The tests cover the sound of each message, doors that sound
 * only when they go from closed to open, the arrival sound once per newly shown map, and the own
 * strike, which sounds when made and not again at the same tick.
 */
#include <memory>
#include <optional>
#include <vector>

#include "game/GameActions.h"
#include "sound/GameSound.h"
#include "tests/game/GameFixture.h"

// Which sound each received message makes: the real receive path and
// handlers, with a recording stand-in where the synth would be.
namespace corvel::test {
namespace {

// Appends to a vector it does not own: the fixture's heard list.
struct RecordingEffects final : EffectOutput {
    explicit RecordingEffects(std::vector<SoundEffect>& heard) : heard(heard) {}
    void Play(SoundEffect effect) override { heard.push_back(effect); }
    std::vector<SoundEffect>& heard;
};

// Builds a chat message of the given kind: the text field, then a trailing number field.
std::string Chat(std::string_view kind, std::string_view text) {
    return MessageBuilder(kind).text(std::string(text)).number(12).build();
}

class SoundEffects : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Installed after the base SetUp, once the window and its sound object exist.
        window().sound().SetEffectOutput(std::make_unique<RecordingEffects>(heard));
        SetScene();
    }

    // The own player (slot 1) with 20 of 30 hit points and another player
    // (slot 3) on map 1, a third player (slot 4) on map 2, an NPC in map slot
    // 2, every door closed.
    void SetScene() {
        ClientState& s = state();
        // Slot 3 shares map 1 with the own player and slot 4 is on map 2; every other player slot
        // is left as it was, so a slot such as 9 stays free.
        for (long slot : {kOwn, 3L, 4L}) {
            PlayerRecord& p = s.Players[slot];
            p = PlayerRecord{};
            p.Name.set(slot == kOwn ? "Bob" : slot == 3 ? "Ann" : "Cid");
            p.Map = slot == 4 ? 2 : 1;
        }
        s.Players[kOwn].MaxHP = 30;
        s.Players[kOwn].HP = 20;
        // A fresh NPC table with only map slot 2 filled, so npcattack 3 and npcdead 5 name empty
        // slots.
        s.MapNpcs = MapNpcTable{};
        s.MapNpcs[2].Num = 7;
        // With every door closed, a mapkey that opens a door counts as a change.
        s.CloseAllDoors();
        heard.clear();
    }

    std::vector<SoundEffect> Hear(const std::string& message) {
        // Cleared first so only the effects of this one message are returned.
        heard.clear();
        Feed(message);
        return heard;
    }

    std::vector<SoundEffect> heard;
};

using Heard = std::vector<SoundEffect>;

TEST_F(SoundEffects, EachMessageMakesItsSoundOnlyWhenItChangesSomethingThePlayerMeets) {
    const struct {
        const char* what;
        std::string message;
        std::optional<SoundEffect> effect;
    } cases[] = {
        {"another player on the map strikes", NumMsg("attack", {3}), SoundEffect::Swing},
        {"a player on another map strikes", NumMsg("attack", {4}), std::nullopt},
        {"a slot out of range strikes", NumMsg("attack", {71}), std::nullopt},
        {"a free slot strikes", NumMsg("attack", {9}), std::nullopt},
        {"an NPC strikes", NumMsg("npcattack", {2}), SoundEffect::Swing},
        {"an empty NPC slot strikes", NumMsg("npcattack", {3}), std::nullopt},
        {"a blow lands on the player", NumMsg("playerhp", {30, 14}), SoundEffect::Hurt},
        {"the player heals", NumMsg("playerhp", {30, 25}), std::nullopt},
        {"hit points without their maximum", NumMsg("playerhp", {}), std::nullopt},
        {"a mana drain", NumMsg("playermp", {30, 1}), std::nullopt},
        {"the player misses", Chat("playermsg", "You miss the Rat."), SoundEffect::Miss},
        {"a blow misses the player", Chat("playermsg", "The Rat misses you."), SoundEffect::Miss},
        {"a pickup", Chat("playermsg", "You picked up 5 Gold."), SoundEffect::PickUp},
        {"a spell cast", Chat("playermsg", "You cast Heal."), SoundEffect::SpellCast},
        {"a spell cast on the player", Chat("playermsg", "Ann casts Fire on you."), SoundEffect::SpellCast},
        {"the player's death", Chat("playermsg", "You have been killed by the Rat."), SoundEffect::Death},
        {"a private line in the server's words",
         Chat("playermsg", "Ann tells you, \"You picked up nothing.\""), std::nullopt},
        {"the same words said aloud", Chat("saymsg", "You picked up a sword."), std::nullopt},
        {"a line about someone else", Chat("mapmsg", "Ann has been killed by the Rat."), std::nullopt},
        {"a door opens", NumMsg("mapkey", {3, 4, 1}), SoundEffect::DoorOpens},
        {"a door closes", NumMsg("mapkey", {3, 4, 0}), std::nullopt},
        {"a door off the map", NumMsg("mapkey", {16, 4, 1}), std::nullopt},
        {"an NPC falls", NumMsg("npcdead", {2}), SoundEffect::NpcFalls},
        {"an empty NPC slot is cleared", NumMsg("npcdead", {5}), std::nullopt},
        {"an NPC slot out of range", NumMsg("npcdead", {6}), std::nullopt},
        {"the weather changes", NumMsg("weather", {1}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same scene; the hurt and heal cases, for example, compare
        // against 20 hit points, so 14 is a loss and 25 a gain.
        SetScene();
        EXPECT_EQ(Hear(c.message), c.effect ? Heard{*c.effect} : Heard{});
    }
}

TEST_F(SoundEffects, AnOpenDoorStaysQuietAndAClosedOneOpensOnce) {
    // The door is open before the first message, so opening it again is no change.
    state().DoorState.set(3, 4, 1);
    EXPECT_EQ(Hear(NumMsg("mapkey", {3, 4, 1})), Heard{}) << "already open";
    EXPECT_EQ(Hear(NumMsg("mapkey", {3, 4, 0})), Heard{});
    EXPECT_EQ(Hear(NumMsg("mapkey", {3, 4, 1})), Heard{SoundEffect::DoorOpens});
}

// Arriving sounds once per map the player is shown; the doors the server
// lists right after the map, the map shown again after an edit and the place
// a dead player wakes up make no sound of their own.
TEST_F(SoundEffects, ArrivalSoundsOnANewMapOnlyAndNotAfterDeath) {
    // An arrival is checkformap followed by mapdone; the sounds of both messages are returned
    // together.
    const auto arrive = [&](long map) {
        heard.clear();
        Feed(NumMsg("checkformap", {map, 1}));
        Feed(Msg({"mapdone"}));
        return heard;
    };
    EXPECT_EQ(arrive(1), Heard{SoundEffect::Arrival}) << "entering the game";
    // Doors reported open right after the map is shown make no sound.
    EXPECT_EQ(Hear(NumMsg("mapkey", {2, 2, 1})), Heard{}) << "a door listed as open on arrival";
    EXPECT_EQ(Hear(NumMsg("mapkey", {2, 3, 1})), Heard{}) << "and the next one";
    // A message of another kind ends that run, so the next door opening sounds.
    Feed(NumMsg("playerdir", {kOwn, 1}));
    EXPECT_EQ(Hear(NumMsg("mapkey", {2, 4, 1})), Heard{SoundEffect::DoorOpens}) << "later, a door opening";

    EXPECT_EQ(arrive(1), Heard{}) << "the same map again, after an edit";
    EXPECT_EQ(arrive(2), Heard{SoundEffect::Arrival});
    // A map number out of range: neither this message nor the following mapdone plays anything.
    EXPECT_EQ(Hear(NumMsg("checkformap", {1001, 1})), Heard{});
    EXPECT_EQ(Hear(Msg({"mapdone"})), Heard{}) << "a map number out of range names no map";

    // After the own death, the next map shown is silent; the one after that sounds again.
    EXPECT_EQ(Hear(Chat("playermsg", "You have been killed by the Rat.")), Heard{SoundEffect::Death});
    EXPECT_EQ(arrive(3), Heard{}) << "waking at the boot point";
    EXPECT_EQ(arrive(4), Heard{SoundEffect::Arrival});
}

TEST_F(SoundEffects, TheOwnStrikeSoundsWhenItIsMade) {
    state().ControlHeld = true;
    // The clock moves ahead before the first strike; the second strike comes at the same tick and
    // plays nothing.
    tc.clock.advance(5000);
    TryAttack(client());
    EXPECT_EQ(heard, Heard{SoundEffect::Swing});
    TryAttack(client());
    EXPECT_EQ(heard, Heard{SoundEffect::Swing}) << "no second strike within the second";
}

} // namespace
} // namespace corvel::test
