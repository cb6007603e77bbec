#pragma once

#include "world/element_mixins.h"
#include "mervane/interfaces.h"

namespace mervane {

// The crew of a unit: it carries the unit's skill and free named
// attributes, and finds its unit and the owners above through Bosses.
class CCommander : public IMissionElementServiceImpl<ICommander>, public IAttributesKeeperImpl<CCommander> {
public:
    CCommander();
    ~CCommander() override;

    // Takes the handbook's skill with id 0 unless a skill is already set;
    // false when there is none.
    bool FinalConstruct() override;

    MVNPtr<ISkill> GetSkill() override;
    // The mission the commander belongs to decides; a commander bound to no
    // mission asks the runtime world's current one. Raises _com_error(1)
    // when there is no mission to ask.
    void SetSkill(ISkill* skill) override;
    // A stored skill, taken as it is: the mission being read is not asked.
    void RestoreSkill(ISkill* skill) { skill_ = skill; }

private:
    MVNPtr<IMission> DecidingMission();

    MVNPtr<ISkill> skill_;
};

// The result holds one reference.
ICommander* CreateCommander();

}  // namespace mervane
