/*
 * Gives each joining plane the board number after the group's highest. NumberJoining first asks
 * StillHolds whether the remembered highest number and the snapshot of every subgroup's unit list
 * are still current. If they are not, Walk recomputes the highest number over all planes. After
 * writing the number, NumberJoining keeps the cache only when the global BoardNumberWrites counter
 * moved by exactly this one write. It must also find that no host plane is present, and that
 * Remember could snapshot every list as a change-counting CUnits.
 */
#include "forces/board_numbers.h"

#include <algorithm>
#include <limits>

#include "core/concrete_collections.h"
#include "world/plane.h"

namespace mervane {

namespace {

// The unit list of the subgroup, when it is one that counts its changes.
CUnits* CountingUnits(ISubGroups& subGroups, std::int32_t i, MVNPtr<IUnits>& hold)
{
    // Subgroup indices are 1-based. `hold` keeps the list referenced after return, so the raw
    // pointer stays usable while the caller keeps `hold`. An empty subgroup, or a list that is not
    // a CUnits, gives null.
    const MVNPtr<ISubGroup> subGroup = subGroups.GetItem(i);
    hold = subGroup ? subGroup->GetAllUnits() : MVNPtr<IUnits>();
    return dynamic_cast<CUnits*>(hold.get());
}

}  // namespace

void GroupBoardNumbers::NumberJoining(ISubGroups* subGroups, IUnit& unit, IPlane& plane)
{
    const IShared* joining = &unit;
    bool member = false;
    // A host's plane stores its board number without telling anyone.
    bool foreign = dynamic_cast<CPlane*>(&plane) == nullptr;
    // On a stale cache, Walk recomputes highest_ from scratch and also finds membership and host
    // planes.
    if (!StillHolds(subGroups, joining, member)) {
        Walk(subGroups, joining, member, foreign);
    } else if (member) {
        const std::int32_t own = plane.GetBoardNum();
        highest_ = any_ ? std::max(highest_, own) : own;
        any_ = true;
    }
    // Example: planes numbered 3 and 7 give 8, and no planes give 1. At the int32 maximum the
    // number stays at the maximum instead of overflowing.
    std::int32_t number = any_ ? highest_ : 0;
    if (number < std::numeric_limits<std::int32_t>::max())
        ++number;
    // Read before the write, so that afterwards exactly one more counted write, this one, can be
    // recognised.
    const std::uint64_t before = BoardNumberWrites();
    plane.SetBoardNum(number);
    // A member now carries the highest number. Whether a unit not appended
    // since is a member is not known without a walk.
    if (member) {
        highest_ = number;
        any_ = true;
    }
    writes_ = before + 1;
    // The cache survives only if the counter now equals before+1, meaning no other board number
    // was stored meanwhile.
    known_ = member && !foreign && BoardNumberWrites() == writes_ && Remember(subGroups);
}

bool GroupBoardNumbers::StillHolds(ISubGroups* subGroups, const IShared* joining, bool& appended) const
{
    // Any change in the number of subgroups, or any write to a board number since, forces a walk.
    if (!known_ || !subGroups || writes_ != BoardNumberWrites() ||
        lists_.size() != static_cast<std::size_t>(subGroups->GetCount()))
        return false;
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        MVNPtr<IUnits> hold;
        const CUnits* units = CountingUnits(*subGroups, static_cast<std::int32_t>(i) + 1, hold);
        const UnitList& was = lists_[i];
        // A different list object, or one that cannot count its changes, invalidates the snapshot.
        if (!units || static_cast<const IShared*>(units) != was.list)
            return false;
        if (units->Changes() == was.changes)
            continue;
        // A growth of one is one entry appended; it must be the joining unit.
        const std::int32_t count = units->GetCount();
        // Example: snapshot changes 4 and count 2; now changes 5, count 3, and item 3 is the
        // joining unit, so it is taken as appended. A joining unit that was already the remembered
        // last entry cannot be that new entry.
        if (units->Changes() != was.changes + 1 || count != was.count + 1 || was.last == joining ||
            hold->GetItem(count).Identity() != joining)
            return false;
        appended = true;
    }
    return true;
}

void GroupBoardNumbers::Walk(ISubGroups* subGroups, const IShared* joining, bool& member, bool& foreign)
{
    // Starts empty, but `member` and `foreign` are only ever set, never cleared. A host plane
    // found by the caller therefore stays recorded.
    any_ = false;
    highest_ = 0;
    for (std::int32_t i = 1; subGroups && i <= subGroups->GetCount(); ++i) {
        const MVNPtr<ISubGroup> subGroup = subGroups->GetItem(i);
        const MVNPtr<IUnits> units = subGroup ? subGroup->GetAllUnits() : MVNPtr<IUnits>();
        for (std::int32_t j = 1; units && j <= units->GetCount(); ++j) {
            const MVNPtr<IUnit> unit = units->GetItem(j);
            if (!unit)
                continue;
            member = member || unit.Identity() == joining;
            // Units that are not planes count for membership but carry no board number.
            if (auto* plane = dynamic_cast<IPlane*>(unit.get())) {
                foreign = foreign || dynamic_cast<CPlane*>(plane) == nullptr;
                const std::int32_t number = plane->GetBoardNum();
                highest_ = any_ ? std::max(highest_, number) : number;
                any_ = true;
            }
        }
    }
}

bool GroupBoardNumbers::Remember(ISubGroups* subGroups)
{
    // A false return leaves lists_ partly filled. The caller then leaves known_ false, so the
    // partial snapshot is never consulted.
    lists_.clear();
    for (std::int32_t i = 1; subGroups && i <= subGroups->GetCount(); ++i) {
        MVNPtr<IUnits> hold;
        const CUnits* units = CountingUnits(*subGroups, i, hold);
        if (!units)
            return false;
        const std::int32_t count = units->GetCount();
        // An empty list records no last entry.
        lists_.push_back({units, units->Changes(), count, count ? hold->GetItem(count).Identity() : nullptr});
    }
    return true;
}

}  // namespace mervane
