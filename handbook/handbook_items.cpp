/*
 * Gives the small handbook items their starting values: placeholder names for skills and tasks and
 * ID 0 for paint schemes, while a route task category asks the world service for its tasks on each
 * call.
 */
#include "handbook/handbook_items.h"

#include "handbook/world_service.h"

namespace mervane {

CSkill::CSkill()
{
    Name = "Unknown Skill";
}

CSkill::~CSkill() = default;

CTask::CTask()
{
    Name = "Unknown Task";
}

CTask::~CTask() = default;

CRouteTaskCategory::~CRouteTaskCategory() = default;

MVNPtr<IRouteTasks> CRouteTaskCategory::GetRouteTasks()
{
    return GetWorldService()->GetRouteTaskCategoryTasks(this);
}

CRouteTask::~CRouteTask() = default;

CColorScheme::~CColorScheme() = default;

bool CColorScheme::FinalConstruct()
{
    ID = 0;
    return true;
}

}  // namespace mervane
