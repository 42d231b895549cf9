/*
 * Translates between a stored spell record and the editor's form values, in both directions.
 * FillSpellEditor copies in only the values the widgets can show and leaves the form's defaults
 * for the rest. ConfirmSpell reads the form through a FormReader and stops at the first problem.
 * It then builds a copy of the record and checks it with SpellProblem, and writes it back only
 * when that check passes. SpellFrameFor decides, on both paths, whether Data1 and Data2 hold an
 * item or a vital amount.
 */
#include "editor/SpellEditorForm.h"

#include <algorithm>

#include "editor/FormFilling.h"
#include "editor/FormReader.h"
#include "model/Codes.h"
#include "model/EditRules.h"
#include "platform/QtText.h"

namespace corvel {

SpellDataFrame SpellFrameFor(int type) {
    // Any value other than the give-item code, including one with no list entry, selects the
    // vitals frame.
    return type == static_cast<int>(SpellType::GiveItem) ? SpellDataFrame::GiveItem : SpellDataFrame::Vitals;
}

std::vector<std::string> SpellClassEntries(const ClientState& state) {
    // This entry takes list position 0, so class c lands at position c + 1, matching the form's
    // classReq numbering.
    std::vector<std::string> entries{"All Classes"};
    for (const ClassRecord& c : state.Classes) entries.push_back(c.Name.trimmed());
    return entries;
}

SpellEditorForm FillSpellEditor(const SpellRecord& spell, std::size_t classEntries) {
    SpellEditorForm f;
    f.name = FromWire(spell.Name.trimmed());
    // A ClassReq past the list leaves classReq at -1; ConfirmSpell then refuses until a class is
    // chosen.
    if (spell.ClassReq < classEntries) f.classReq = spell.ClassReq;
    ShowIfFits(f.levelReq, spell.LevelReq, SpellEditorForm::LEVEL_MIN, SpellEditorForm::LEVEL_MAX);
    if (spell.Type < SPELL_TYPE_CAPTIONS.size()) f.type = spell.Type;
    if (spell.Type == static_cast<int>(SpellType::GiveItem)) {
        ShowIfFits(f.itemNum, spell.Data1, 1, LIMIT_ITEMS);
        ShowIfFits(f.itemValue, spell.Data2, 0, SpellEditorForm::ITEM_VALUE_MAX);
    } else {
        ShowIfFits(f.vitalMod, spell.Data1, 0, SpellEditorForm::VITAL_MAX);
    }
    return f;
}

std::optional<QString> ConfirmSpell(const SpellEditorForm& f, std::size_t classEntries, SpellRecord& stored) {
    FormReader r;
    const std::string name = r.text(f.name, QStringLiteral("Name"));
    // A class beyond 254 has no class requirement code: its entry is as good as none.
    const int classCount = static_cast<int>(std::min<std::size_t>(classEntries, 256));
    const int classReq =
        r.choice(f.classReq, classCount, QStringLiteral("Choose the class that may learn the spell."));
    const int type = r.choice(f.type, static_cast<int>(SPELL_TYPE_CAPTIONS.size()),
                              QStringLiteral("Choose the spell's type in the list."));
    // Returning here leaves the stored record untouched.
    if (!r.ok()) return r.problem();

    // Starting from the stored record keeps every field the form does not edit.
    SpellRecord spell = stored;
    spell.Name.set(name);
    spell.ClassReq = static_cast<std::uint8_t>(classReq);
    spell.LevelReq = static_cast<std::uint8_t>(f.levelReq);
    spell.Type = static_cast<std::uint8_t>(type);
    if (SpellFrameFor(type) == SpellDataFrame::GiveItem) {
        spell.Data1 = static_cast<std::int16_t>(f.itemNum);
        spell.Data2 = static_cast<std::int16_t>(f.itemValue);
    } else {
        spell.Data1 = static_cast<std::int16_t>(f.vitalMod); // Data2 stays: a former item amount is kept
    }
    spell.Data3 = 0;
    // The class list holds "All Classes" before the classes.
    const std::size_t classes = classEntries > 0 ? classEntries - 1 : 0;
    if (auto problem = CheckedBeforeSending([&] { return SpellProblem(spell, classes); })) return problem;
    // The record is replaced only after the whole copy passed the check.
    stored = spell;
    return std::nullopt;
}

} // namespace corvel
