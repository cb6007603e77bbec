#pragma once

#include <cstdint>

#include "mervane/interfaces.h"

namespace mervane {

// Reads the "Task" children of the current element into the task list of
// the category with the given world type id, and the map of tasks by world
// id. False, reading nothing, when no category has that id.
class CTasksLoader : public IXMLNodeTaskLoader {
public:
    ~CTasksLoader() override;

    bool Load(XMLparser& parser, IWLService* service, std::int32_t categoryId) override;
};

// Reads the "Category" children of the current element as route-task
// categories, each with its "Task" children, filed under the category with
// the given world type id. A category read twice gives two objects.
class CRouteTasksLoader : public IXMLNodeTaskLoader {
public:
    ~CRouteTasksLoader() override;

    bool Load(XMLparser& parser, IWLService* service, std::int32_t categoryId) override;
};

// Each result holds one reference.
IXMLNodeTaskLoader* CreateTasksLoader();
IXMLNodeTaskLoader* CreateRouteTasksLoader();

}  // namespace mervane
