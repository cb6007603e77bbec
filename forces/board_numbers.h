#pragma once

#include <cstdint>
#include <vector>

#include "mervane/interfaces.h"

namespace mervane {

// The highest board number among the planes of one group, remembered from
// one joining plane to the next: planes join one at a time, so numbering
// each need not walk all the others. What is remembered holds while no board
// number is stored into any plane and the group's unit lists stay as they
// were, but for the joining plane appended to one of them; otherwise the
// planes are walked again. A group that holds a plane of the host's is
// walked on every join: such a plane does not count its writes.
class GroupBoardNumbers {
public:
    // Gives the joining plane the number after the highest board number
    // among the planes of `subGroups` (itself included when it is one of
    // their units), or 1 when there is none.
    void NumberJoining(ISubGroups* subGroups, IUnit& unit, IPlane& plane);

private:
    struct UnitList {
        const IShared* list = nullptr;
        std::uint64_t changes = 0;
        std::int32_t count = 0;
        const IShared* last = nullptr;
    };

    // Whether what is remembered still holds; `appended` tells whether the
    // joining unit was appended to one of the lists since.
    bool StillHolds(ISubGroups* subGroups, const IShared* joining, bool& appended) const;
    // Walks every plane; `member` tells whether the joining unit was met,
    // `foreign` whether a plane not of the library was.
    void Walk(ISubGroups* subGroups, const IShared* joining, bool& member, bool& foreign);
    // False when a list cannot tell of its changes.
    bool Remember(ISubGroups* subGroups);

    bool known_ = false;
    bool any_ = false;
    std::int32_t highest_ = 0;
    std::uint64_t writes_ = 0;
    // In the order of the subgroups.
    std::vector<UnitList> lists_;
};

}  // namespace mervane
