/*
 * Maps world objects to rows and back. A world object stored through its base interface becomes an
 * item holding a category CLSID and the ID of a row of its concrete type. The two dispatch
 * functions pick that type from the category kind, and planes and helicopters share the plane row.
 * Airports and land objects are not rebuilt: their create steps look up the objects the mission
 * registry already holds and restore only the world ID. Places and targets are made fresh and
 * bound to the mission registry the context holds.
 */
#include "persistence/place_rows.h"

#include <string>

#include "forces/target.h"
#include "handbook/service.h"
#include "persistence/kind_tables.h"
#include "persistence/row_support.h"
#include "persistence/row_table.h"
#include "world/place.h"

namespace mervane {

namespace {

// Queries the object for T. An object without that interface writes nothing and gives false,
// leaving the ID as it was.
template <class T>
bool WriteAs(CPersistenceContext& context, IWorldObject* object, std::uint32_t& id)
{
    const MVNPtr<T> typed(object);
    return typed && context.WriteOnce(typed, id);
}

template <class T>
void ReadAs(CPersistenceContext& context, std::uint32_t id, IWorldObject** object)
{
    // Reads the row as T and converts it to the base interface. CopyTo then gives the caller one
    // reference, or null when the row is absent.
    const MVNPtr<IWorldObject> found(ReadRef<T>(context, static_cast<std::int32_t>(id)));
    found.CopyTo(object);
}

}  // namespace

bool WriteWorldObjectOnce(CPersistenceContext& context, std::int32_t kind, IWorldObject* object, std::uint32_t& id)
{
    switch (static_cast<CategoryKind>(kind)) {
    case CategoryKind::Planes:
    case CategoryKind::Helicopters:
        // Planes and helicopters share the IPlane row, so a helicopter reads back through the same
        // entry.
        return WriteAs<IPlane>(context, object, id);
    case CategoryKind::Cars:
        return WriteAs<ICar>(context, object, id);
    case CategoryKind::Ships:
        return WriteAs<IShip>(context, object, id);
    case CategoryKind::Fortifications:
        return WriteAs<IFortification>(context, object, id);
    case CategoryKind::Heliports:
        return WriteAs<IHeliport>(context, object, id);
    case CategoryKind::Places:
        return WriteAs<IPlace>(context, object, id);
    case CategoryKind::Airports:
        return WriteAs<IAirport>(context, object, id);
    case CategoryKind::LandObjects:
        return WriteAs<ILandObject>(context, object, id);
    case CategoryKind::Groups:
        return WriteAs<IGroup>(context, object, id);
    case CategoryKind::Launchers:
        return WriteAs<ILauncherSpecification>(context, object, id);
    default:
        return false;
    }
}

bool ReadWorldObjectById(CPersistenceContext& context, std::int32_t kind, std::uint32_t id, IWorldObject** object)
{
    // Cleared first, so an unknown kind and an absent row both leave null while the function still
    // returns true.
    if (object)
        *object = nullptr;
    switch (static_cast<CategoryKind>(kind)) {
    case CategoryKind::Planes:
    case CategoryKind::Helicopters:
        ReadAs<IPlane>(context, id, object);
        break;
    case CategoryKind::Cars:
        ReadAs<ICar>(context, id, object);
        break;
    case CategoryKind::Ships:
        ReadAs<IShip>(context, id, object);
        break;
    case CategoryKind::Fortifications:
        ReadAs<IFortification>(context, id, object);
        break;
    case CategoryKind::Heliports:
        ReadAs<IHeliport>(context, id, object);
        break;
    case CategoryKind::Places:
        ReadAs<IPlace>(context, id, object);
        break;
    case CategoryKind::Airports:
        ReadAs<IAirport>(context, id, object);
        break;
    case CategoryKind::LandObjects:
        ReadAs<ILandObject>(context, id, object);
        break;
    case CategoryKind::Groups:
        ReadAs<IGroup>(context, id, object);
        break;
    case CategoryKind::Launchers:
        ReadAs<ILauncherSpecification>(context, id, object);
        break;
    default:
        break;
    }
    return true;
}

namespace {

bool WriteAirport(CPersistenceContext& context, IAirport& airport, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // The airport is identified by its specification's CLSID, which CreateAirportRow uses to find
    // the mission's own airport.
    parser.set_attr("CLSID", airport.Specification->CLSID);
    parser.set_attr("WorldID", MVNPtr<IWorldIDKeeper>(&airport)->WorldID);
    return true;
}

// Stored airports map onto those the mission made for itself; none is made.
MVNPtr<IAirport> CreateAirportRow(CPersistenceContext& context, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // An unknown CLSID gives a null row, and references to that row read back as nothing.
    MVNPtr<IAirport> airport = context.MissionRegistry()->GetAirports()->Find(parser.get_attr_str("CLSID"));
    // The stored WorldID is written onto the airport the registry already had.
    if (airport)
        MVNPtr<IWorldIDKeeper>(airport)->WorldID = ReadLong(parser, "WorldID");
    return airport;
}

bool WritePlace(CPersistenceContext& context, IPlace& place, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    const std::uint32_t positionId = WriteRef(context, place.GetPosition());
    parser.set_attr("PositionID", positionId);
    parser.set_attr("WorldID", MVNPtr<IWorldIDKeeper>(&place)->WorldID);
    return true;
}

// Every place read back is a target point.
MVNPtr<IPlace> CreatePlace(CPersistenceContext& context, std::uint32_t)
{
    // The place is bound to the mission registry here, before FillPlace sets its position.
    MVNPtr<IPlace> place = MakeInstance<CPlace>();
    place->Specification = GetWorldService()->GetTargetPointSpecification();
    MVNPtr<IMissionElementService>(place)->SetRuntimeBossInfo(context.MissionRegistry());
    return place;
}

bool FillPlace(CPersistenceContext& context, IPlace& place, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    if (const MVNPtr<IPosition> position = ReadRef<IPosition>(context, ReadLong(parser, "PositionID")))
        place.SetPosition(position.get());
    MVNPtr<IWorldIDKeeper>(&place)->WorldID = ReadLong(parser, "WorldID");
    return true;
}

bool WriteLandObject(CPersistenceContext& context, ILandObject& object, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    parser.set_attr("LandObjectID", object.LandObjectID);
    parser.set_attr("WorldID", MVNPtr<IWorldIDKeeper>(&object)->WorldID);
    parser.set_attr("CLSID", object.Specification->CLSID);
    return true;
}

MVNPtr<ILandObject> CreateLandObject(CPersistenceContext& context, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // Found by CLSID and the stored land-object ID. Nothing is made when the lookup fails, so the
    // row reads back null.
    MVNPtr<ILandObject> object = context.MissionRegistry()->GetLandObjectByCLSID(
        parser.get_attr_str("CLSID"), ReadLong(parser, "LandObjectID"));
    if (object)
        MVNPtr<IWorldIDKeeper>(object)->WorldID = ReadLong(parser, "WorldID");
    return object;
}

// An object whose specification names none of the table's categories is
// stored under its own type; one of no stored type keeps an item of "ID"
// alone, which reads back as no object. One that has no specification
// either stops the save, as a library unit without one does.
bool WriteWorldObject(CPersistenceContext& context, IWorldObject& object, std::uint32_t)
{
    // ChooseKind picks the category from the object's specification.
    const CategoryEntry* kind = ChooseKind(WorldObjectCategoryKinds(), object);
    if (!kind && !object.Specification)
        throw _com_error(1);
    std::uint32_t objectId = 0;
    // If a kind is found but its typed write fails, the function also returns false, and neither
    // CATID nor ObjectID is written.
    if (!kind || !WriteWorldObjectOnce(context, KindId(kind->kind), &object, objectId))
        return false;
    XMLparser& parser = context.Parser();
    // The item keeps the category CLSID, which chooses the typed row on read, and that row's ID.
    parser.set_attr("CATID", kind->clsid);
    parser.set_attr("ObjectID", objectId);
    return true;
}

// The item stands for the object itself, so the object is read here.
MVNPtr<IWorldObject> CreateWorldObject(CPersistenceContext& context, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // An unknown or absent CATID gives no object.
    const CategoryEntry* kind = FindKind(WorldObjectCategoryKinds(), AttributeView(parser, "CATID"));
    if (!kind)
        return {};
    IWorldObject* raw = nullptr;
    ReadWorldObjectById(context, KindId(kind->kind), static_cast<std::uint32_t>(ReadLong(parser, "ObjectID")), &raw);
    // adopt takes the one reference ReadWorldObjectById handed out, so it is not counted twice.
    return MVNPtr<IWorldObject>(raw, adopt);
}

bool WriteTargetInfo(CPersistenceContext& context, ITargetInfo& target, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // The target's object is written through the IWorldObject row, so in the document it is an
    // item naming the concrete row. FillTarget reads it back the same way.
    const std::uint32_t objectId = WriteRef(context, target.GetWorldObject());
    parser.set_attr("TargetID", objectId);
    parser.set_attr("Priority", target.Priority);
    parser.set_attr("Action", target.Action);
    return true;
}

MVNPtr<ITargetInfo> CreateTarget(CPersistenceContext& context, std::uint32_t)
{
    MVNPtr<ITargetInfo> target = MakeInstance<CTarget>();
    // Bound to the mission registry before FillTarget sets its world object.
    if (target)
        target->SetRuntimeBossInfo(context.MissionRegistry());
    return target;
}

// An absent "Priority" or "Action" stores 0, not the defaults of a new target.
bool FillTarget(CPersistenceContext& context, ITargetInfo& target, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    if (const MVNPtr<IWorldObject> object = ReadRef<IWorldObject>(context, ReadLong(parser, "TargetID")))
        target.SetWorldObject(object.get());
    target.Priority = ReadLong(parser, "Priority");
    target.Action = ReadLong(parser, "Action");
    return true;
}

}  // namespace

void RegisterPlaceRows(RowRegistry& rows)
{
    // Airports, land objects and world-object items have only write and create steps. Places and
    // targets also get a fill step.
    rows.Add<IAirport>(WriteAirport, CreateAirportRow);
    rows.Add<IPlace>(WritePlace, CreatePlace, FillPlace);
    rows.Add<ILandObject>(WriteLandObject, CreateLandObject);
    rows.Add<IWorldObject>(WriteWorldObject, CreateWorldObject);
    rows.Add<ITargetInfo>(WriteTargetInfo, CreateTarget, FillTarget);
}

}  // namespace mervane
