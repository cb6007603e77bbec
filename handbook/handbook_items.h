#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// The small handbook items that only the handbook file's loaders create.

class CSkill : public ISkill {
public:
    CSkill();
    ~CSkill() override;
};

class CTask : public ITask {
public:
    CTask();
    ~CTask() override;
};

// Its route tasks are the handbook service's list for it, so every holder
// of the category sees one list.
class CRouteTaskCategory : public IRouteTaskCategory {
public:
    ~CRouteTaskCategory() override;

    MVNPtr<IRouteTasks> GetRouteTasks() override;
};

class CRouteTask : public IRouteTask {
public:
    ~CRouteTask() override;
};

class CColorScheme : public IPaintScheme {
public:
    ~CColorScheme() override;

    bool FinalConstruct() override;
};

}  // namespace mervane
