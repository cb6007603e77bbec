/*
 * Stores and reads back planes, cars, ships, fortifications, heliports, payloads and launchers,
 * and picks the table of a unit from its category kind for the rows that refer to units. Ground
 * units share one writer and one filler that differ only in whether a commander is kept; planes
 * also keep fuel, board number, paint scheme, a suspended flag and either a stock payload CLSID or
 * a reference to a custom payload item. Unit creators look up the specification by the item's
 * CLSID and answer empty when it is not found, which loses the item; fillers then restore
 * position, commander, world ID and the mission ID binding.
 */
#include "persistence/unit_rows.h"

#include <string>

#include "handbook/launcher_specification.h"
#include "handbook/payload_specification.h"
#include "handbook/service.h"
#include "persistence/row_support.h"
#include "persistence/row_table.h"
#include "world/category_kinds.h"
#include "world/plane.h"
#include "world/units.h"

namespace mervane {

namespace {

// The plane task that every custom payload read from a document also joins.
constexpr std::int32_t kEveryCustomPayloadTaskId = 15;

// Answers false with id untouched when the typed pointer comes out empty, so a kind that does not
// match the unit's interface writes nothing.
template <class T>
bool WriteAs(CPersistenceContext& context, IUnit* unit, std::uint32_t& id)
{
    const MVNPtr<T> typed(unit);
    return typed && context.WriteOnce(typed, id);
}

// An id of 0 or a lost item gives an empty pointer, which is what gets copied out.
template <class T>
void ReadAs(CPersistenceContext& context, std::uint32_t id, IUnit** unit)
{
    const MVNPtr<IUnit> found(ReadRef<T>(context, static_cast<std::int32_t>(id)));
    found.CopyTo(unit);
}

// Cars, ships and fortifications; a heliport has no commander.
bool WriteGroundUnit(CPersistenceContext& context, IUnit& unit, bool withCommander)
{
    XMLparser& parser = context.Parser();
    // Both keepers are dereferenced at once, so the unit must expose both interfaces.
    const std::int32_t missionId = MVNPtr<IMissionIDKeeper>(&unit)->GetMissionID();
    const std::int32_t worldId = MVNPtr<IWorldIDKeeper>(&unit)->WorldID;
    // Referenced objects are written and their ids taken before any attribute is set, as the row
    // rules require; without a commander no CommanderID attribute is stored at all.
    const std::uint32_t commanderId = withCommander ? WriteRef(context, unit.Commander) : 0;
    const std::uint32_t positionId = WriteRef(context, unit.GetPosition());
    // The specification must be set; its CLSID is the only thing CreateUnitRow reads to rebuild
    // the unit.
    parser.set_attr("CLSID", unit.Specification->CLSID);
    parser.set_attr("PositionID", positionId);
    if (withCommander)
        parser.set_attr("CommanderID", commanderId);
    parser.set_attr("WorldID", worldId);
    parser.set_attr("MissionID", missionId);
    return true;
}

// Where the document names no position or commander, the unit keeps the
// one it was made with: a car as much as any other unit.
void ReadPositionAndCommander(CPersistenceContext& context, IUnit& unit, bool withCommander)
{
    XMLparser& parser = context.Parser();
    // An absent "PositionID" reads as 0, ReadRef answers empty for 0, and SetPosition is skipped.
    if (const MVNPtr<IPosition> position = ReadRef<IPosition>(context, ReadLong(parser, "PositionID")))
        unit.SetPosition(position.get());
    if (!withCommander)
        return;
    if (const MVNPtr<ICommander> commander = ReadRef<ICommander>(context, ReadLong(parser, "CommanderID")))
        unit.Commander = commander;
}

// A "MissionID" of 0 (or none) binds nothing.
void RestoreIds(CPersistenceContext& context, IUnit& unit)
{
    XMLparser& parser = context.Parser();
    // Unlike the mission ID, an absent "WorldID" overwrites the unit's world ID with 0.
    MVNPtr<IWorldIDKeeper>(&unit)->WorldID = ReadLong(parser, "WorldID");
    context.MissionRegistry()->SetID(static_cast<IShared*>(&unit), ReadLong(parser, "MissionID"));
}

// Reads only the item's own CLSID, never a reference; an unknown CLSID, or one naming a
// specification of another interface, answers empty and the item is lost.
template <class Unit, class Interface, class Specification>
MVNPtr<Interface> CreateUnitRow(CPersistenceContext& context)
{
    const MVNPtr<Specification> specification(GetWorldService()->FindObject(context.Parser().get_attr_str("CLSID")));
    if (!specification)
        return {};
    MVNPtr<Interface> unit = MakeInstance<Unit>();
    unit->Specification = specification;
    unit->SetRuntimeBossInfo(context.MissionRegistry());
    return unit;
}

bool WriteCar(CPersistenceContext& context, ICar& car, std::uint32_t)
{
    return WriteGroundUnit(context, car, true);
}

bool WriteShip(CPersistenceContext& context, IShip& ship, std::uint32_t)
{
    return WriteGroundUnit(context, ship, true);
}

bool WriteFortification(CPersistenceContext& context, IFortification& fortification, std::uint32_t)
{
    return WriteGroundUnit(context, fortification, true);
}

// The heliport stores no CommanderID, and FillHeliport skips the commander too, so the two flags
// must agree.
bool WriteHeliport(CPersistenceContext& context, IHeliport& heliport, std::uint32_t)
{
    return WriteGroundUnit(context, heliport, false);
}

MVNPtr<ICar> CreateCar(CPersistenceContext& context, std::uint32_t)
{
    return CreateUnitRow<CCar, ICar, ICarSpecification>(context);
}

MVNPtr<IShip> CreateShip(CPersistenceContext& context, std::uint32_t)
{
    return CreateUnitRow<CShip, IShip, IShipSpecification>(context);
}

MVNPtr<IFortification> CreateFortification(CPersistenceContext& context, std::uint32_t)
{
    return CreateUnitRow<CFortification, IFortification, IFortificationSpecification>(context);
}

MVNPtr<IHeliport> CreateHeliport(CPersistenceContext& context, std::uint32_t)
{
    return CreateUnitRow<CHeliport, IHeliport, IHeliportSpecification>(context);
}

template <class T>
bool FillGroundUnit(CPersistenceContext& context, T& unit, std::uint32_t)
{
    ReadPositionAndCommander(context, unit, true);
    RestoreIds(context, unit);
    return true;
}

bool FillHeliport(CPersistenceContext& context, IHeliport& heliport, std::uint32_t)
{
    ReadPositionAndCommander(context, heliport, false);
    RestoreIds(context, heliport);
    return true;
}

// Same order as the ground units: commander and position written first, then the attributes.
bool WritePlane(CPersistenceContext& context, IPlane& plane, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    const std::uint32_t commanderId = WriteRef(context, plane.Commander);
    const std::uint32_t positionId = WriteRef(context, plane.GetPosition());
    parser.set_attr("CLSID", plane.Specification->CLSID);
    parser.set_attr("PositionID", positionId);
    parser.set_attr("CommanderID", commanderId);

    const MVNPtr<IPayloadSpecification> payload = plane.GetPayload();
    // A stock payload is stored by CLSID only and found in the handbook on reading; any other
    // payload is written as its own item and referenced by id, with its task.
    if (CarriesStockPayload(plane)) {
        parser.set_attr("StockPayloadCLSID", payload->CLSID);
    } else {
        // Each step is dereferenced, so a plane with a custom payload must belong to a subgroup
        // that has a task.
        const MVNPtr<ITask> task = plane.GetUnitBosses()->GetSubGroup()->GetTask();
        const std::uint32_t payloadId = WriteRef(context, payload);
        parser.set_attr("CustomPayloadID", payloadId);
        parser.set_attr("CustomPayloadTaskID", task->WorldTypeID);
    }
    parser.set_attr("FuelQuantity", plane.GetFuelQuantity());
    parser.set_attr("BoardNum", plane.GetBoardNum());
    if (plane.PaintScheme)
        parser.set_attr("PaintSchemeCLSID", plane.PaintScheme->CLSID);
    parser.set_attr("WorldID", MVNPtr<IWorldIDKeeper>(&plane)->WorldID);
    // Stored only when non-empty; FillPlane sets "1" for any non-empty value, so "yes" reads back
    // as "1".
    const std::string suspended = MVNPtr<IAttributesKeeper>(&plane)->GetAttribute("SUSPENDED");
    if (!suspended.empty())
        parser.set_attr("SUSPENDED", suspended);
    parser.set_attr("MissionID", MVNPtr<IMissionIDKeeper>(&plane)->GetMissionID());
    return true;
}

MVNPtr<IPlane> CreatePlane(CPersistenceContext& context, std::uint32_t)
{
    const MVNPtr<IPlaneSpecification> specification(
        GetWorldService()->FindObject(context.Parser().get_attr_str("CLSID")));
    if (!specification)
        return {};
    MVNPtr<IPlane> plane = MakeInstance<CPlane>();
    plane->Specification = specification;
    // The plane starts with the type's default payload; FillPlane replaces it only when the item
    // names a custom or stock payload that can be found.
    MountStoredPayload(*plane, specification->GetDefaultPayload().get());
    // FillPlane dereferences IPlaneInit for the board number without checking, so a plane lacking
    // it is refused here and the item lost.
    if (!MVNPtr<IPlaneInit>(plane))
        return {};
    plane->SetRuntimeBossInfo(context.MissionRegistry());
    return plane;
}

// The mission's own custom payloads go to its registry, for the plane's
// task and for task 15. A handbook lacking either task still gets the plane
// with its payload; only the list it lacks stays unfilled.
void ReadCustomPayload(CPersistenceContext& context, IPlane& plane, std::int32_t payloadId, std::int32_t taskId)
{
    // A task ID of 0 (or none) skips everything, mounting included, so the plane keeps its default
    // payload even with a CustomPayloadID.
    if (taskId == 0)
        return;
    const MVNPtr<IPayloadSpecification> payload = ReadRef<IPayloadSpecification>(context, payloadId);
    if (!payload)
        return;
    MountStoredPayload(plane, payload.get());
    const MVNPtr<IPlaneSpecification> specification(plane.Specification);
    const MVNPtr<ITasks> tasks = GetWorldService()->GetTasksByCategoryId(KindId(CategoryKind::Planes));
    if (!tasks)
        return;
    for (std::int32_t listed : {taskId, kEveryCustomPayloadTaskId}) {
        const MVNPtr<ITask> task = tasks->FindByID(listed);
        if (!task)
            continue;
        // The registry may answer no list for a specification and task; then nothing is added for
        // that task.
        if (const MVNPtr<IPayloadSpecifications> list =
                context.MissionRegistry()->GetCustomPayloads(specification.get(), task.get()))
            list->Add(payload.get());
    }
}

// A custom payload is looked for first; "StockPayloadCLSID" is read only when "CustomPayloadID" is
// 0 or absent.
bool FillPlane(CPersistenceContext& context, IPlane& plane, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    const MVNPtr<IWLService> handbook = GetWorldService();
    ReadPositionAndCommander(context, plane, true);
    // Weighed against the type's default payload, as the plane still carries it.
    plane.SetFuelQuantity(ReadFloat(parser, "FuelQuantity"));
    if (const std::int32_t payloadId = ReadLong(parser, "CustomPayloadID")) {
        ReadCustomPayload(context, plane, payloadId, ReadLong(parser, "CustomPayloadTaskID"));
    } else {
        const std::string_view stock = AttributeView(parser, "StockPayloadCLSID");
        if (!stock.empty()) {
            // A CLSID that is unknown, or that names no payload, leaves the default payload
            // mounted.
            if (const MVNPtr<IPayloadSpecification> payload =
                    MVNPtr<IPayloadSpecification>(handbook->FindObject(std::string(stock))))
                MountStoredPayload(plane, payload.get());
        }
    }
    MVNPtr<IPlaneInit>(&plane)->SetBoardNum(ReadLong(parser, "BoardNum"));
    const std::string_view scheme = AttributeView(parser, "PaintSchemeCLSID");
    // An absent paint scheme leaves whatever scheme the plane was made with.
    if (!scheme.empty())
        plane.PaintScheme = handbook->FindPaintScheme(std::string(scheme));
    MVNPtr<IWorldIDKeeper>(&plane)->WorldID = ReadLong(parser, "WorldID");
    if (!AttributeView(parser, "SUSPENDED").empty())
        MVNPtr<IAttributesKeeper>(&plane)->SetAttribute("SUSPENDED", "1");
    context.MissionRegistry()->SetID(static_cast<IShared*>(&plane), ReadLong(parser, "MissionID"));
    return true;
}

// Each non-empty payload item becomes an "Item" child; the launcher is dereferenced, so every item
// needs one.
bool WritePayload(CPersistenceContext& context, IPayloadSpecification& payload, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    parser.set_attr("CLSID", payload.CLSID);
    parser.set_attr("Name", payload.Name);
    const MVNPtr<IPayloadItemSpecifications> items = payload.GetItems();
    const std::int32_t count = items->GetCount();
    // The item collection is indexed from 1 to its count.
    for (std::int32_t i = 1; i <= count; ++i) {
        const MVNPtr<IPayloadItemSpecification> item = items->GetItem(i);
        if (!item)
            continue;
        WriteRowChild(parser, "Item", [&] {
            parser.set_attr("PylonNo", item->PylonNo);
            parser.set_attr("LauncherCLSID", item->Launcher->CLSID);
        });
    }
    return true;
}

// A stored payload is the mission's own: never looked up in the handbook.
MVNPtr<IPayloadSpecification> CreatePayload(CPersistenceContext& context, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    const MVNPtr<IWLService> handbook = GetWorldService();
    MVNPtr<IPayloadSpecification> payload(CreatePayloadSpecification(), adopt);
    payload->CLSID = parser.get_attr_str("CLSID");
    payload->Name = parser.get_attr_str("Name");
    const MVNPtr<IPayloadItemSpecifications> items = payload->GetItems();
    // An item whose launcher CLSID is not found in the handbook is skipped, not the whole payload;
    // an absent PylonNo reads as 0.
    ForEachChild(parser, "Item", [&] {
        MVNPtr<IPayloadItemSpecification> item(CreatePayloadItemSpecification(), adopt);
        item->PylonNo = ReadLong(parser, "PylonNo");
        const MVNPtr<ILauncherSpecification> launcher(handbook->FindObject(parser.get_attr_str("LauncherCLSID")));
        if (!launcher)
            return;
        item->Launcher = launcher;
        items->Add(item.get());
    });
    return payload;
}

bool WriteLauncher(CPersistenceContext& context, ILauncherSpecification& launcher, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // The CLSID is preferred; the name is stored only when there is no CLSID, and CreateLauncher
    // follows the same choice.
    if (!launcher.CLSID.empty())
        parser.set_attr("CLSID", launcher.CLSID);
    else
        parser.set_attr("Name", launcher.Name);
    return true;
}

// A launcher without CLSID comes back as a new launcher of that name in the
// launcher category, so a later save finds it again under that kind.
MVNPtr<ILauncherSpecification> CreateLauncher(CPersistenceContext& context, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    const MVNPtr<IWLService> handbook = GetWorldService();
    const std::string clsid = parser.get_attr_str("CLSID");
    // An unknown CLSID answers empty and the item is lost.
    if (!clsid.empty())
        return MVNPtr<ILauncherSpecification>(handbook->FindObject(clsid));
    MVNPtr<ILauncherSpecification> launcher(CreateLauncherSpecification(), adopt);
    const MVNPtr<ICategories> categories = launcher->GetCategories();
    const MVNPtr<ICategory> category(handbook->FindObject(CategoryClsid(CategoryKind::Launchers)));
    // If the new launcher has no category list or the handbook lacks the launcher category, the
    // item is lost.
    if (!categories || !category)
        return {};
    categories->Add(category.get());
    launcher->Name = parser.get_attr_str("Name");
    return launcher;
}

}  // namespace

// The type's own empty payload is a stock one too: a plane read back starts
// with it, rather than with a copy listed as a custom payload.
bool CarriesStockPayload(IPlane& plane)
{
    // Stock when the type lists the payload or it is the type's default payload; anything else,
    // such as a payload built for this mission, is written as custom.
    const MVNPtr<IPayloadSpecification> payload = plane.GetPayload();
    const MVNPtr<IPlaneSpecification> specification(plane.Specification);
    return specification->HasPayload(payload.get()) || payload == specification->GetDefaultPayload();
}

// A CPlane takes the payload through RestorePayload; any other plane through SetPayload.
void MountStoredPayload(IPlane& plane, IPayloadSpecification* payload)
{
    if (auto* own = dynamic_cast<CPlane*>(&plane))
        own->RestorePayload(payload);
    else
        plane.SetPayload(payload);
}

// Planes and helicopters share the plane table; any other kind answers false with id untouched.
bool WriteUnitOnce(CPersistenceContext& context, std::int32_t kind, IUnit* unit, std::uint32_t& id)
{
    switch (static_cast<CategoryKind>(kind)) {
    case CategoryKind::Planes:
    case CategoryKind::Helicopters:
        return WriteAs<IPlane>(context, unit, id);
    case CategoryKind::Cars:
        return WriteAs<ICar>(context, unit, id);
    case CategoryKind::Ships:
        return WriteAs<IShip>(context, unit, id);
    case CategoryKind::Fortifications:
        return WriteAs<IFortification>(context, unit, id);
    case CategoryKind::Heliports:
        return WriteAs<IHeliport>(context, unit, id);
    default:
        return false;
    }
}

namespace {

// Claiming answers the context's result; releasing always answers true.
template <class T>
bool MarkListing(CPersistenceContext& context, std::uint32_t id, bool claim)
{
    if (claim)
        return context.ClaimListing<T>(id);
    context.ReleaseListing<T>(id);
    return true;
}

// Kinds outside the five unit kinds have no table, so claiming answers true and releasing does
// nothing.
bool MarkUnitListing(CPersistenceContext& context, std::int32_t kind, std::uint32_t id, bool claim)
{
    switch (static_cast<CategoryKind>(kind)) {
    case CategoryKind::Planes:
    case CategoryKind::Helicopters:
        return MarkListing<IPlane>(context, id, claim);
    case CategoryKind::Cars:
        return MarkListing<ICar>(context, id, claim);
    case CategoryKind::Ships:
        return MarkListing<IShip>(context, id, claim);
    case CategoryKind::Fortifications:
        return MarkListing<IFortification>(context, id, claim);
    case CategoryKind::Heliports:
        return MarkListing<IHeliport>(context, id, claim);
    default:
        return true;
    }
}

}  // namespace

bool ClaimUnitListing(CPersistenceContext& context, std::int32_t kind, std::uint32_t id)
{
    return MarkUnitListing(context, kind, id, true);
}

void ReleaseUnitListing(CPersistenceContext& context, std::int32_t kind, std::uint32_t id)
{
    MarkUnitListing(context, kind, id, false);
}

// Always answers true; *unit is cleared first, so an unknown kind, an id of 0 or a lost item hands
// out null, e.g. the car kind with id 0 gives null and true.
bool ReadUnitById(CPersistenceContext& context, std::int32_t kind, std::uint32_t id, IUnit** unit)
{
    if (unit)
        *unit = nullptr;
    switch (static_cast<CategoryKind>(kind)) {
    case CategoryKind::Planes:
    case CategoryKind::Helicopters:
        ReadAs<IPlane>(context, id, unit);
        break;
    case CategoryKind::Cars:
        ReadAs<ICar>(context, id, unit);
        break;
    case CategoryKind::Ships:
        ReadAs<IShip>(context, id, unit);
        break;
    case CategoryKind::Fortifications:
        ReadAs<IFortification>(context, id, unit);
        break;
    case CategoryKind::Heliports:
        ReadAs<IHeliport>(context, id, unit);
        break;
    default:
        break;
    }
    return true;
}

// Payloads and launchers have no fill: create builds them whole. Cars, ships and fortifications
// share one filler instantiated per interface.
void RegisterUnitRows(RowRegistry& rows)
{
    rows.Add<IPlane>(WritePlane, CreatePlane, FillPlane);
    rows.Add<ICar>(WriteCar, CreateCar, FillGroundUnit<ICar>);
    rows.Add<IShip>(WriteShip, CreateShip, FillGroundUnit<IShip>);
    rows.Add<IFortification>(WriteFortification, CreateFortification, FillGroundUnit<IFortification>);
    rows.Add<IHeliport>(WriteHeliport, CreateHeliport, FillHeliport);
    rows.Add<IPayloadSpecification>(WritePayload, CreatePayload);
    rows.Add<ILauncherSpecification>(WriteLauncher, CreateLauncher);
}

}  // namespace mervane
