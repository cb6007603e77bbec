/*
 * Turns a set of units, or every unit of a subgroup, into one comma-separated text of
 * specification name and count. GetSubGroupSummary only fetches the subgroup's units and hands
 * them to GetUnitsSummary. GetUnitsSummary skips units whose group is not visible as a map object,
 * tallies the rest by specification pointer and then joins the tallies.
 */
#include "application/assistant.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "mervane/platform/com_error.h"

namespace mervane {

CAssistant::~CAssistant() = default;

std::string CAssistant::GetSubGroupSummary(ISubGroup* subGroup)
{
    if (!subGroup)
        return {};
    const MVNPtr<IUnits> units = subGroup->GetAllUnits();
    return GetUnitsSummary(units.get());
}

// Counted in order of first appearance, so the text is the same from run to
// run (object addresses are not).
std::string CAssistant::GetUnitsSummary(IUnits* units)
{
    if (!units)
        return {};
    std::vector<std::pair<MVNPtr<IWorldObjectSpecification>, std::int32_t>> counts;
    // Items are indexed from 1 to GetCount inclusive.
    for (std::int32_t i = 1; i <= units->GetCount(); ++i) {
        const MVNPtr<IUnit> unit = units->GetItem(i);
        const MVNPtr<IGroup> group = unit->GetUnitBosses()->GetGroup();
        const MVNPtr<IMapObject> map(group);
        if (!map->Visible)
            continue;
        const MVNPtr<IWorldObjectSpecification> specification = unit->Specification;
        // A visible unit without a specification aborts the whole summary with an exception
        // instead of being skipped.
        if (!specification)
            throw _com_error(1);
        // A linear search keeps the tallies in order of first appearance, at the cost of one scan
        // per unit.
        auto entry = counts.begin();
        while (entry != counts.end() && entry->first != specification)
            ++entry;
        if (entry == counts.end())
            counts.emplace_back(specification, 1);
        else
            ++entry->second;
    }
    std::string text;
    for (const auto& [specification, count] : counts) {
        // Each specification occurs once in counts, so only the first entry equals front and gets
        // no separator: tallies of 3 and 1 give "A/3, B/1".
        if (specification != counts.front().first)
            text += ", ";
        text += specification->Name;
        text += '/';
        text += std::to_string(count);
    }
    return text;
}

}  // namespace mervane
