/*
 * Builds the "number: name" lines that the editors list, looking names up in the client's
 * definition tables. DefinitionLines walks every number of a kind and pairs it with the name
 * DefinitionName finds, so a number without an entry still gets a line.
 */
#include "editor/DefinitionLists.h"

#include "model/NumberReader.h"

namespace corvel {

std::string DefinitionLine(long number, std::string_view trimmedName) {
    // 12 and "Sword" give "12: Sword"; an empty name gives "12: ".
    std::string line = NumberText(number);
    line += ": ";
    line += trimmedName;
    return line;
}

namespace {
template <typename TableT> std::string NameIn(const TableT& table, long n) {
    const auto* entry = table.find(n);
    // A number outside the table gives an empty name rather than a failure.
    return entry ? entry->Name.trimmed() : std::string();
}
} // namespace

std::string DefinitionName(const ClientState& state, EditorKind kind, long n) {
    switch (kind) {
    case EditorKind::Npc:
        return NameIn(state.Npcs, n);
    case EditorKind::Shop:
        return NameIn(state.Shops, n);
    case EditorKind::Spell:
        return NameIn(state.Spells, n);
    case EditorKind::Item:
        // Item falls through to the shared return, so an enum value not listed above also reads
        // the item table.
        break;
    }
    return NameIn(state.Items, n);
}

std::vector<std::string> DefinitionLines(const ClientState& state, EditorKind kind) {
    std::vector<std::string> lines;
    lines.reserve(LIMIT_ITEMS);
    // The assert lets one limit bound every kind's list; if the tables differed in size, some kind
    // would get too many or too few lines.
    static_assert(LIMIT_ITEMS == LIMIT_NPCS && LIMIT_NPCS == LIMIT_SHOPS && LIMIT_SHOPS == LIMIT_SPELLS);
    for (long n = 1; n <= LIMIT_ITEMS; ++n)
        lines.push_back(DefinitionLine(n, DefinitionName(state, kind, n)));
    return lines;
}

} // namespace corvel
