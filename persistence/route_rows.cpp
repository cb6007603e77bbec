/*
 * Stores routes, with their points, positions and tasks, as rows of the object table, and the
 * airbases they start and end at as child elements naming a category and a row ID. Writing first
 * checks that every listed point belongs to this route and appears once in the document, and
 * refuses the save otherwise. Reading keeps the same rules leniently, reporting and skipping
 * points that break them. A route reads its points before its ends, and each point is filled
 * before it is attached, so its stored task is set unchecked. Positions, route tasks and tasks
 * have no fill step: their create step reads every value or looks the item up through the world
 * service.
 */
#include "persistence/route_rows.h"

#include "forces/route.h"
#include "forces/route_point.h"
#include "handbook/service.h"
#include "persistence/kind_tables.h"
#include "persistence/row_support.h"
#include "persistence/row_table.h"
#include "world/position.h"

namespace mervane {

namespace {

// There is no interface check here: the object is converted straight to T and passed to WriteOnce,
// whose result is returned.
template <class T>
bool WriteAs(CPersistenceContext& context, IWorldObject* object, std::uint32_t& id)
{
    return context.WriteOnce(MVNPtr<T>(object), id);
}

template <class T>
void ReadAs(CPersistenceContext& context, std::uint32_t id, IWorldObject** object)
{
    // The row is read as T and handed out with one reference, or null.
    const MVNPtr<IWorldObject> found(ReadRef<T>(context, static_cast<std::int32_t>(id)));
    found.CopyTo(object);
}

}  // namespace

// Only airports, ships and heliports serve as route ends; any other kind gives false.
bool WriteAirbaseOnce(CPersistenceContext& context, std::int32_t kind, IWorldObject* object, std::uint32_t& id)
{
    switch (static_cast<CategoryKind>(kind)) {
    case CategoryKind::Airports:
        return WriteAs<IAirport>(context, object, id);
    case CategoryKind::Ships:
        return WriteAs<IShip>(context, object, id);
    case CategoryKind::Heliports:
        return WriteAs<IHeliport>(context, object, id);
    default:
        return false;
    }
}

bool ReadAirbaseById(CPersistenceContext& context, std::int32_t kind, std::uint32_t id, IWorldObject** object)
{
    // Cleared first, so an unknown kind or a missing row leaves null while the function still
    // returns true.
    if (object)
        *object = nullptr;
    switch (static_cast<CategoryKind>(kind)) {
    case CategoryKind::Airports:
        ReadAs<IAirport>(context, id, object);
        break;
    case CategoryKind::Ships:
        ReadAs<IShip>(context, id, object);
        break;
    case CategoryKind::Heliports:
        ReadAs<IHeliport>(context, id, object);
        break;
    default:
        break;
    }
    return true;
}

bool WriteAirbaseRef(CPersistenceContext& context, IWorldObject* object, const char* name)
{
    // An object without a specification, or of a kind outside the airbase table, writes no child
    // and returns false.
    if (!object || !object->Specification)
        return false;
    const CategoryEntry* kind = ChooseKind(AirbaseCategoryKinds(), *object);
    std::uint32_t id = 0;
    if (!kind || !WriteAirbaseOnce(context, KindId(kind->kind), object, id))
        return false;
    XMLparser& parser = context.Parser();
    WriteRowChild(parser, name, [&] {
        parser.set_attr("CATID", kind->clsid);
        parser.set_attr("ID", id);
    });
    return true;
}

bool ReadAirbaseRef(CPersistenceContext& context, MVNPtr<IWorldObject>& object, const char* name)
{
    XMLparser& parser = context.Parser();
    if (!EnterChild(parser, name))
        return false;
    const std::string_view catId = AttributeView(parser, "CATID");
    const std::int32_t id = ReadLong(parser, "ID");
    // Popped before the row is resolved, so the parser is back on the calling element when
    // ReadAirbaseById runs.
    parser.pop();
    const CategoryEntry* kind = FindKind(AirbaseCategoryKinds(), catId);
    if (!kind)
        return false;
    IWorldObject* raw = nullptr;
    ReadAirbaseById(context, KindId(kind->kind), static_cast<std::uint32_t>(id), &raw);
    object = MVNPtr<IWorldObject>(raw, adopt);
    // False when the category is unknown or the row does not read back.
    return static_cast<bool>(object);
}

namespace {

// A point the library bound to another route than the one listing it; a
// point of a host's own kind is taken on trust.
bool BelongsElsewhere(IRoutePoint* point, IRoute& route)
{
    // Only the library's own point type is checked; a host's point always passes.
    auto* own = dynamic_cast<CRoutePoint*>(point);
    if (!own)
        return false;
    const MVNPtr<IRoute> bound = own->Route();
    // Compared by identity, so the same route reached through another interface still counts as
    // this route.
    return bound && bound.Identity() != static_cast<IShared*>(&route);
}

[[noreturn]] void RefusePoint(IRoute& route, std::int32_t index, const char* why)
{
    // For a group named "North" refused at point 3, the message reads: the route of group "North"
    // lists, as its point 3, a point of another route. Without a group, the group part is left
    // out.
    const MVNPtr<IRouteBosses> bosses = route.GetRouteBosses();
    const MVNPtr<IGroup> group = bosses ? bosses->GetGroup() : MVNPtr<IGroup>();
    RefuseSave("the route" + (group ? " of group \"" + group->Name + "\"" : std::string()) + " lists, as its point " +
               std::to_string(index) + ", " + why);
}

// Read back, a point belongs to one route only, and stands there once: one
// listed by two would be taken from one of them, with the targets its
// subgroups hold there.
bool WriteRoute(CPersistenceContext& context, IRoute& route, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    const MVNPtr<IRoutePoints> points = route.RoutePoints;
    // All points are checked before anything is written, so a refused save stores no part of the
    // route.
    for (std::int32_t i = 1; i <= points->GetCount(); ++i)
        if (BelongsElsewhere(points->GetItem(i).get(), route))
            RefusePoint(route, i, "a point of another route");
    parser.set_attr("StartTime", route.GetStartTime());
    if (const MVNPtr<IWorldObject> departure = route.GetDeparture())
        WriteAirbaseRef(context, departure.get(), "DepPoint");
    if (const MVNPtr<IWorldObject> arrival = route.GetArrival())
        WriteAirbaseRef(context, arrival.get(), "ArrivalPoint");
    for (std::int32_t i = 1; i <= points->GetCount(); ++i) {
        const MVNPtr<IRoutePoint> point = points->GetItem(i);
        const std::uint32_t pointId = WriteRef(context, point);
        // ListOnce records each point's identity for the whole document, so a point listed a
        // second time, by this route or any other, refuses the save.
        if (point && !context.ListOnce(point.Identity()))
            RefusePoint(route, i, "a point which the document lists already");
        WriteIdChild(parser, "RoutePoint", pointId);
    }
    return true;
}

MVNPtr<IRoute> CreateRouteRow(CPersistenceContext& context, std::uint32_t)
{
    // adopt takes over the reference CreateRoute returns. The start time is read here, in the
    // create step, not in the fill.
    MVNPtr<IRoute> route(CreateRoute(), adopt);
    route->SetRuntimeBossInfo(context.MissionRegistry());
    route->SetStartTime(ReadLong(context.Parser(), "StartTime"));
    return route;
}

// Points first, then the ends: neither step lets the route check the
// points' stored tasks again. An end that does not read back loses the
// route; its group keeps the one it was made with. A point another route
// has read already stays with that route, and one listed twice stands once.
bool FillRoute(CPersistenceContext& context, IRoute& route, std::uint32_t id)
{
    XMLparser& parser = context.Parser();
    ForEachChild(parser, "RoutePoint", [&] {
        const std::int32_t pointId = ReadLong(parser, "ID");
        // Claimed by ID before the point is read, so a point listed twice is attached only by the
        // first route that reaches it.
        if (!context.ClaimListing<IRoutePoint>(static_cast<std::uint32_t>(pointId))) {
            ReportRead("Route " + std::to_string(id) + ": RoutePoint " + std::to_string(pointId) +
                       " is listed already and stays where it was first listed");
            return;
        }
        const MVNPtr<IRoutePoint> point = ReadRef<IRoutePoint>(context, pointId);
        // A point that does not read back is skipped without a report.
        if (!point)
            return;
        if (BelongsElsewhere(point.get(), route)) {
            ReportRead("Route " + std::to_string(id) + ": RoutePoint " + std::to_string(pointId) +
                       " belongs to another route and is left to it");
            return;
        }
        route.AttachRoutePoint(point.get());
    });
    // An end is looked for only when its child element exists. One that exists but fails to read
    // makes FillRoute fail, and the Direct setters are used for those that do read.
    if (parser.is_exist("DepPoint")) {
        MVNPtr<IWorldObject> departure;
        if (!ReadAirbaseRef(context, departure, "DepPoint"))
            return false;
        route.SetDepartureDirect(departure.get());
    }
    if (parser.is_exist("ArrivalPoint")) {
        MVNPtr<IWorldObject> arrival;
        if (!ReadAirbaseRef(context, arrival, "ArrivalPoint"))
            return false;
        route.SetArrivalDirect(arrival.get());
    }
    return true;
}

bool WriteRoutePoint(CPersistenceContext& context, IRoutePoint& point, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    parser.set_attr("Speed", point.Speed);
    parser.set_attr("PositionID", WriteRef(context, point.GetPosition()));
    // A point without a task stores no RouteTaskID.
    if (const MVNPtr<IRouteTask> task = point.GetRouteTask())
        parser.set_attr("RouteTaskID", WriteRef(context, task));
    return true;
}

MVNPtr<IRoutePoint> CreateRoutePointRow(CPersistenceContext& context, std::uint32_t)
{
    // Bound to the registry and given its speed in the create step, before FillRoutePoint sets its
    // position and task.
    MVNPtr<IRoutePoint> point = MakeInstance<CRoutePoint>();
    MVNPtr<IRoutePointService>(point)->SetRuntimeBossInfo(context.MissionRegistry());
    point->Speed = ReadFloat(context.Parser(), "Speed");
    return point;
}

// The point belongs to no route yet, so its stored task is set unchecked.
bool FillRoutePoint(CPersistenceContext& context, IRoutePoint& point, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    if (const MVNPtr<IPosition> position = ReadRef<IPosition>(context, ReadLong(parser, "PositionID")))
        point.SetPosition(position.get());
    if (const MVNPtr<IRouteTask> task = ReadRef<IRouteTask>(context, ReadLong(parser, "RouteTaskID")))
        MVNPtr<IRoutePointService>(&point)->SetRouteTaskUnchecked(task.get());
    return true;
}

bool WritePosition(CPersistenceContext& context, IPosition& position, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // Doubles hold the coordinates and floats the three angles, matching what CreatePositionRow
    // reads back.
    parser.set_attr("Latitude", position.Latitude);
    parser.set_attr("Longitude", position.Longitude);
    parser.set_attr("Altitude", position.Altitude);
    parser.set_attr("Course", position.Course);
    parser.set_attr("Pitch", position.Pitch);
    parser.set_attr("Bank", position.Bank);
    return true;
}

MVNPtr<IPosition> CreatePositionRow(CPersistenceContext& context, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    MVNPtr<IPosition> position(CreatePosition(), adopt);
    position->Latitude = ReadDouble(parser, "Latitude");
    position->Longitude = ReadDouble(parser, "Longitude");
    position->Altitude = ReadDouble(parser, "Altitude");
    position->Course = ReadFloat(parser, "Course");
    position->Pitch = ReadFloat(parser, "Pitch");
    position->Bank = ReadFloat(parser, "Bank");
    return position;
}

bool WriteRouteTask(CPersistenceContext& context, IRouteTask& task, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // The category is stored by CLSID, and the task by its world type ID within that category.
    parser.set_attr("CATID", task.Category->CLSID);
    parser.set_attr("WorldTypeID", task.WorldTypeID);
    return true;
}

// A route-task category the handbook does not know fails the whole load.
MVNPtr<IRouteTask> CreateRouteTaskRow(CPersistenceContext& context, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    const MVNPtr<IRouteTaskCategory> category(GetWorldService()->FindObject(parser.get_attr_str("CATID")));
    // Looked up within the category; an ID the category lacks gives a null row.
    return category->GetRouteTasks()->FindByID(ReadLong(parser, "WorldTypeID"));
}

// "CatID" here is the category's world type id, not a CLSID.
bool WriteTask(CPersistenceContext& context, ITask& task, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    parser.set_attr("CatID", task.Category->WorldTypeID);
    parser.set_attr("WorldTypeID", task.WorldTypeID);
    return true;
}

MVNPtr<ITask> CreateTaskRow(CPersistenceContext& context, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // An unknown category ID gives no task rather than failing the load.
    const MVNPtr<ITasks> tasks = GetWorldService()->GetTasksByCategoryId(ReadLong(parser, "CatID"));
    if (!tasks)
        return {};
    return tasks->FindByID(ReadLong(parser, "WorldTypeID"));
}

}  // namespace

void RegisterRouteRows(RowRegistry& rows)
{
    // Routes and route points get fill steps. Positions, route tasks and tasks are completed in
    // their create step.
    rows.Add<IRoute>(WriteRoute, CreateRouteRow, FillRoute);
    rows.Add<IRoutePoint>(WriteRoutePoint, CreateRoutePointRow, FillRoutePoint);
    rows.Add<IPosition>(WritePosition, CreatePositionRow);
    rows.Add<IRouteTask>(WriteRouteTask, CreateRouteTaskRow);
    rows.Add<ITask>(WriteTask, CreateTaskRow);
}

}  // namespace mervane
