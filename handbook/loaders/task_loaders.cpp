/*
 * Holds the two task loaders that run for a category given by world type id. CTasksLoader makes a
 * task for each Task child, links it to the category, registers it by WorldID and appends it to
 * the category's task list. CRouteTasksLoader makes a route-task category for each Category child
 * and puts each of that category's Task children both into its own list and into the outer
 * category's route-task list. It then registers the route category by CLSID and appends it to the
 * service's master list.
 */
#include "handbook/loaders/task_loaders.h"

#include <string>

#include "handbook/handbook_items.h"
#include "handbook/loaders/loader_support.h"

namespace mervane {

CTasksLoader::~CTasksLoader() = default;

bool CTasksLoader::Load(XMLparser& parser, IWLService* service, std::int32_t categoryId)
{
    const MVNPtr<ICategory> category = service->FindCategoryById(categoryId);
    if (!category)
        return false;
    const MVNPtr<ITasks> tasks = service->GetCategoryTasks(category.get());
    // One buffer is handed to TextView for every task, rather than a new one for each element.
    std::string spare;
    ForEachChild(parser, "Task", [&] {
        const MVNPtr<ITask> task = MakeInstance<CTask>();
        task->Category = category;
        task->Name = TextView(parser, spare);
        task->WorldTypeID = ReadLong(parser, "WorldID");
        service->RegisterTaskById(task->WorldTypeID, task.get());
        tasks->Add(task.get());
    });
    return true;
}

CRouteTasksLoader::~CRouteTasksLoader() = default;

bool CRouteTasksLoader::Load(XMLparser& parser, IWLService* service, std::int32_t categoryId)
{
    const MVNPtr<ICategory> category = service->FindCategoryById(categoryId);
    const MVNPtr<IRouteTasks> categoryList = service->GetCategoryRouteTasks(category.get());
    const MVNPtr<IRouteTaskCategories> master = service->GetRouteTaskCategories();
    std::string spare;
    ForEachChild(parser, "Category", [&] {
        const MVNPtr<IRouteTaskCategory> routeCategory = MakeInstance<CRouteTaskCategory>();
        routeCategory->CLSID = AttributeView(parser, "CLSID");
        routeCategory->Name = AttributeView(parser, "Name");
        const MVNPtr<IRouteTasks> own = routeCategory->GetRouteTasks();
        routeCategory->WorldTypeID = ReadLong(parser, "ID");
        ForEachChild(parser, "Task", [&] {
            const MVNPtr<IRouteTask> routeTask = MakeInstance<CRouteTask>();
            routeTask->Category = routeCategory;
            routeTask->Name = TextView(parser, spare);
            routeTask->WorldTypeID = ReadLong(parser, "WorldID");
            own->Add(routeTask.get());
            categoryList->Add(routeTask.get());
        });
        // The route category is registered after its tasks are read, so the registered object
        // already holds all of them; an absent ID attribute gives WorldTypeID 0.
        service->RegisterObject(routeCategory->CLSID, routeCategory.get());
        master->Add(routeCategory.get());
    });
    return true;
}

IXMLNodeTaskLoader* CreateTasksLoader()
{
    return CreateInstance<CTasksLoader>();
}

IXMLNodeTaskLoader* CreateRouteTasksLoader()
{
    return CreateInstance<CRouteTasksLoader>();
}

}  // namespace mervane
