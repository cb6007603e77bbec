/*
 * Creates a skill for each Skill element, taking its name from the element text and its id from
 * WorldID, then registers it by that id and appends it to the service's skill list.
 */
#include "handbook/loaders/skills_loader.h"

#include "handbook/handbook_items.h"
#include "handbook/loaders/loader_support.h"

namespace mervane {

CSkillsLoader::~CSkillsLoader() = default;

bool CSkillsLoader::Load(XMLparser& parser, IWLService* service)
{
    const MVNPtr<ISkills> skills = service->GetSkills();
    ForEachChild(parser, "Skill", [&] {
        const MVNPtr<ISkill> skill = MakeInstance<CSkill>();
        skill->Name = parser.get_text();
        skill->WorldTypeID = ReadLong(parser, "WorldID");
        service->RegisterSkillById(skill->WorldTypeID, skill.get());
        skills->Add(skill.get());
    });
    return true;
}

IXMLNodeLoader* CreateSkillsLoader()
{
    return CreateInstance<CSkillsLoader>();
}

}  // namespace mervane
