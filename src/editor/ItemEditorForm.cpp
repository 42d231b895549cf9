/*
 * Converts between a stored ItemRecord and the item editor's form values. FillItemEditor copies in
 * only the values the controls can show. ItemFrameFor picks the data frame a type uses.
 * ConfirmItem reads the form through FormReader, builds a changed copy, runs the shared
 * ItemProblem check and writes back only when every step passes.
 */
#include "editor/ItemEditorForm.h"

#include "editor/FormReader.h"
#include "model/Codes.h"
#include "model/EditRules.h"
#include "platform/QtText.h"

namespace corvel {

namespace {
bool Within(long v, long lo, long hi) {
    return v >= lo && v <= hi;
}
} // namespace

ItemDataFrame ItemFrameFor(int type) {
    if (IsEquipmentType(type)) return ItemDataFrame::Equipment;
    if (IsPotionType(type)) return ItemDataFrame::Vitals;
    if (type == static_cast<int>(ItemType::Spell)) return ItemDataFrame::Spell;
    return ItemDataFrame::None;
}

ItemEditorForm FillItemEditor(const ItemRecord& item) {
    // Each value a control cannot show leaves that control as it was.
    ItemEditorForm f;
    f.name = FromWire(item.Name.trimmed());
    if (Within(item.Pic, 0, ItemEditorForm::PIC_MAX)) f.pic = item.Pic;
    // A type index past the caption list leaves f.type at -1 rather than pointing the list at a
    // missing entry.
    if (item.Type < ITEM_TYPE_CAPTIONS.size()) f.type = item.Type;
    switch (ItemFrameFor(f.type)) {
    case ItemDataFrame::Equipment:
        if (Within(item.Data1, 0, ItemEditorForm::DATA_MAX)) f.durability = item.Data1;
        if (Within(item.Data2, 0, ItemEditorForm::DATA_MAX)) f.strength = item.Data2;
        break;
    case ItemDataFrame::Vitals:
        if (Within(item.Data1, 0, ItemEditorForm::DATA_MAX)) f.vitalMod = item.Data1;
        break;
    case ItemDataFrame::Spell:
        // A stored spell of 0, or one above LIMIT_SPELLS, leaves the bar at its default of 1.
        if (Within(item.Data1, ItemEditorForm::SPELL_MIN, LIMIT_SPELLS)) f.spell = item.Data1;
        break;
    case ItemDataFrame::None:
        break;
    }
    return f;
}

std::optional<QString> ConfirmItem(const ItemEditorForm& f, ItemRecord& stored) {
    FormReader r;
    const std::string name = r.text(f.name, QStringLiteral("Name"));
    const int type = r.choice(f.type, static_cast<int>(ITEM_TYPE_CAPTIONS.size()),
                              QStringLiteral("Choose the item's type in the list."));
    // The reader's first problem wins; for a name that cannot travel and no type chosen, only the
    // name message is returned.
    if (!r.ok()) return r.problem();

    // All changes go to a copy, so a refusal from ItemProblem leaves the stored record untouched.
    ItemRecord item = stored;
    item.Name.set(name);
    item.Pic = static_cast<std::int16_t>(f.pic);
    item.Type = static_cast<std::uint8_t>(type);
    // Each typed frame zeroes Data3; for example, a potion with vital mod 20 stores Data1 20,
    // Data2 0 and Data3 0.
    const auto data = [&item](int d1, int d2) {
        item.Data1 = static_cast<std::int16_t>(d1);
        item.Data2 = static_cast<std::int16_t>(d2);
        item.Data3 = 0;
    };
    switch (ItemFrameFor(type)) {
    case ItemDataFrame::Equipment:
        data(f.durability, f.strength);
        break;
    case ItemDataFrame::Vitals:
        data(f.vitalMod, 0);
        break;
    case ItemDataFrame::Spell:
        data(f.spell, 0);
        break;
    case ItemDataFrame::None:
        break; // the data of the type the item had stay
    }
    // The shared check runs on the finished copy, the same record the server will check after
    // sending.
    if (auto problem = CheckedBeforeSending([&] { return ItemProblem(item); })) return problem;
    stored = item;
    return std::nullopt;
}

} // namespace corvel
