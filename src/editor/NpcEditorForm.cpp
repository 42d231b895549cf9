/*
 * Converts between a stored NpcRecord and the NPC editor's form. FillNpcEditor turns wire texts
 * into QStrings and numbers into box text, and puts each scalar on its bar only when it fits
 * 0..255. ConfirmNpc parses the typed fields with a FormReader and builds a changed copy of the
 * stored record. It checks that copy with NpcProblem and writes it back only when nothing is
 * wrong.
 */
#include "editor/NpcEditorForm.h"

#include "editor/FormFilling.h"
#include "editor/FormReader.h"
#include "model/Codes.h"
#include "model/EditRules.h"
#include "platform/QtText.h"

namespace corvel {

NpcEditorForm FillNpcEditor(const NpcRecord& npc) {
    constexpr int top = NpcEditorForm::SCROLL_MAX;
    NpcEditorForm f;
    f.name = FromWire(npc.Name.trimmed());
    f.attackSay = FromWire(npc.AttackSay.trimmed());
    ShowIfFits(f.sprite, npc.Sprite, 0, top);
    f.spawnSecs = BoxNumber(npc.SpawnSecs);
    // A behaviour code past the caption list keeps the form's -1. The combo then shows no entry,
    // and ConfirmNpc asks the user to choose one.
    if (npc.Behavior < NPC_BEHAVIOR_CAPTIONS.size()) f.behavior = npc.Behavior;
    ShowIfFits(f.range, npc.Range, 0, top);
    f.dropChance = BoxNumber(npc.DropChance);
    ShowIfFits(f.dropNum, npc.DropNum, 0, top);
    ShowIfFits(f.dropValue, npc.DropValue, 0, top);
    ShowIfFits(f.str, npc.STR, 0, top);
    ShowIfFits(f.def, npc.DEF, 0, top);
    ShowIfFits(f.speed, npc.SPEED, 0, top);
    ShowIfFits(f.magi, npc.MAGI, 0, top);
    return f;
}

std::optional<QString> ConfirmNpc(const NpcEditorForm& f, NpcRecord& stored) {
    FormReader r;
    const std::string name = r.text(f.name, QStringLiteral("Name"));
    const std::string say = r.text(f.attackSay, QStringLiteral("Say"));
    const auto spawn = r.number<std::int32_t>(f.spawnSecs, QStringLiteral("Spawn Rate (in seconds)"));
    const int behavior = r.choice(f.behavior, static_cast<int>(NPC_BEHAVIOR_CAPTIONS.size()),
                                  QStringLiteral("Choose an entry in the \"Behavior\" list."));
    const auto chance = r.number<std::int16_t>(f.dropChance, QStringLiteral("Drop Item Chance 1 out of"));
    // Up to here nothing in the record has been touched, so a bad text or number leaves the stored
    // NPC as it was.
    if (!r.ok()) return r.problem();

    // Works on a copy so that fields the form does not show keep their stored values, and so that
    // `stored` stays unchanged if NpcProblem objects.
    NpcRecord npc = stored;
    npc.Name.set(name);
    npc.AttackSay.set(say);
    // The bars never go past 255, which fits the uint8 fields; Sprite and DropValue are int16 and
    // hold that range too.
    npc.Sprite = static_cast<std::int16_t>(f.sprite);
    npc.SpawnSecs = spawn;
    npc.Behavior = static_cast<std::uint8_t>(behavior);
    npc.Range = static_cast<std::uint8_t>(f.range);
    npc.DropChance = chance;
    npc.DropNum = static_cast<std::uint8_t>(f.dropNum);
    npc.DropValue = static_cast<std::int16_t>(f.dropValue);
    npc.STR = static_cast<std::uint8_t>(f.str);
    npc.DEF = static_cast<std::uint8_t>(f.def);
    npc.SPEED = static_cast<std::uint8_t>(f.speed);
    npc.MAGI = static_cast<std::uint8_t>(f.magi);
    if (auto problem = CheckedBeforeSending([&] { return NpcProblem(npc); })) return problem;
    stored = npc;
    return std::nullopt;
}

} // namespace corvel
