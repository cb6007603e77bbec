#include "world/commander.h"

#include "world/services.h"
#include "world/skill_kinds.h"

namespace mervane {

CCommander::CCommander()
{
    Name = "NoName Commander";
}

CCommander::~CCommander() = default;

bool CCommander::FinalConstruct()
{
    if (skill_)
        return true;
    const MVNPtr<IWLService> handbook = GetWorldService();
    if (!handbook)
        return false;
    const MVNPtr<ISkills> skills = handbook->GetSkills();
    if (!skills)
        return false;
    skill_ = skills->FindByID(kNeutralSkill);
    return static_cast<bool>(skill_);
}

MVNPtr<ISkill> CCommander::GetSkill()
{
    return skill_;
}

// A commander of a mission that is not the one being played (a campaign's
// other stages) must be judged by its own mission.
MVNPtr<IMission> CCommander::DecidingMission()
{
    if (Bosses) {
        if (MVNPtr<IMission> own = Bosses->GetMission())
            return own;
    }
    return CurrentWorldMission();
}

void CCommander::SetSkill(ISkill* skill)
{
    if (!skill || skill_.Identity() == static_cast<IShared*>(skill))
        return;
    const MVNPtr<IMission> mission = DecidingMission();
    if (!mission->CanTakeSkill(this, skill))
        return;
    skill_ = skill;
    mission->SetPlayerCommander(this);
}

ICommander* CreateCommander()
{
    return CreateInstance<CCommander>();
}

}  // namespace mervane
