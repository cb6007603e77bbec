#pragma once

// The handbook: specifications of everything a scenario may contain, their
// categories, weapons and payloads, countries, and the handbook service that
// lists and finds them.

#include <cstdint>
#include <string>

#include "mervane/core/interfaces.h"

namespace mervane {

class XMLparser;

// Handed a holder of the object to resolve; the host may replace or empty it.
using ObjectResolverCallback = void (*)(MVNPtr<IShared>* object, void* context);

// Specifications of placeable objects.

class MERVANE_API IWorldObjectSpecification : public virtual IShared {
public:
    ~IWorldObjectSpecification() override;

    std::string Name;
    std::string CLSID;
    std::int32_t Rate = 0;

    virtual MVNPtr<ICategories> GetCategories() = 0;
};

class MERVANE_API IUnitSpecification : public IWorldObjectSpecification {
public:
    ~IUnitSpecification() override;

    bool Singleton = false;
    float DetectionRange = 0.0f;
    float ThreatRange = 0.0f;

    virtual MVNPtr<ITasks> GetTasks() = 0;
    // Further specifications attached to this unit type under a category
    // (a plane's cannon); the list is made on first request.
    virtual MVNPtr<IWorldObjectSpecifications> GetCategorySpecifications(ICategory* category) = 0;
    // Empty when the specification is of no unit kind.
    virtual MVNPtr<IUnit> CreateUnit() = 0;
};

class MERVANE_API ICarSpecification : public IUnitSpecification {
public:
    ~ICarSpecification() override;

    float MaxSpeed = 0.0f;
};

class MERVANE_API IShipSpecification : public IUnitSpecification {
public:
    ~IShipSpecification() override;

    float MaxSpeed = 0.0f;
};

class MERVANE_API IFortificationSpecification : public IUnitSpecification {
public:
    ~IFortificationSpecification() override;

    std::string ShapeName;
};

// Serves aeroplanes and helicopters alike. Handbook payloads are kept per
// task here; custom payloads live in the user's custom data.
class MERVANE_API IPlaneSpecification : public IUnitSpecification {
public:
    ~IPlaneSpecification() override;

    bool HumanCockpit = false;
    std::string Shape;
    float EmptyWeight = 0.0f;
    float MaxTakeOffWeight = 0.0f;
    float MaxFuelWeight = 0.0f;
    float WingSpan = 0.0f;
    float MaxSpeed = 0.0f;
    std::int32_t MaxHeight = 0;
    bool SingleInFlight = false;

    // By object identity, over the handbook payloads of every task.
    virtual bool HasPayload(IPayloadSpecification* payload) = 0;
    virtual bool IsCustomPayload(IPayloadSpecification* payload) = 0;
    // Made on first request for a task, starting with the default payload.
    virtual MVNPtr<IPayloadSpecifications> GetPayloads(ITask* task) = 0;
    virtual MVNPtr<IPayloadSpecifications> GetCustomPayloads(ITask* task) = 0;
    virtual MVNPtr<IPylonSpecifications> GetPylons() = 0;
    virtual MVNPtr<ICategories> GetLandRWCategories() = 0;
    virtual MVNPtr<ICategories> GetTakeOffRWCategories() = 0;
    // Both write through to the user's custom-data file and answer what
    // that did: false, with nothing changed, for a null pointer, a handbook
    // without a collecting task, a file that cannot be read or written, or
    // (removal) a payload the file does not hold.
    virtual bool RemoveCustomPayload(ITask* task, IPayloadSpecification* payload) = 0;
    virtual bool SaveCustomPayload(ITask* task, IPayloadSpecification* payload) = 0;
    virtual MVNPtr<IPylonSpecification> AddPylon() = 0;
    // The task-independent "Empty" payload.
    virtual MVNPtr<IPayloadSpecification> GetDefaultPayload() = 0;
};

class MERVANE_API IHeliportSpecification : public IUnitSpecification {
public:
    ~IHeliportSpecification() override;
};

class MERVANE_API IUnitComplexSpecification : public IUnitSpecification {
public:
    ~IUnitComplexSpecification() override;

    // Keeps the position object itself, not a copy.
    virtual MVNPtr<IUnitComplexItemSpecification> AddItem(IUnitSpecification* specification,
                                                          IPosition* position) = 0;
    virtual MVNPtr<IUnitComplexItemSpecifications> GetItems() = 0;
};

class MERVANE_API IAirportSpecification : public IWorldObjectSpecification {
public:
    ~IAirportSpecification() override;
};

class MERVANE_API ICannonSpecification : public IWorldObjectSpecification {
public:
    ~ICannonSpecification() override;
};

class MERVANE_API ILandObjectSpecification : public IWorldObjectSpecification {
public:
    ~ILandObjectSpecification() override;
};

class MERVANE_API IPlaceSpecification : public IWorldObjectSpecification {
public:
    ~IPlaceSpecification() override;

    virtual MVNPtr<IPlace> CreatePlace() = 0;
};

// Weapons: launchers with their drawing elements, pylons and payloads.

class MERVANE_API ILauncherSpecification : public IWorldObjectSpecification {
public:
    ~ILauncherSpecification() override;

    float Weight = 0.0f;

    virtual MVNPtr<IWorldObjectSpecifications> GetRequiredDevices() = 0;
    // Falls back to Name followed by ".dds" while no texture name is set.
    virtual std::string GetTextureName() = 0;
    virtual void SetTextureName(std::string name) = 0;
};

// Position is the element's offset on its launcher.
class MERVANE_API ILauncherElementSpecification : public virtual IShared {
public:
    ~ILauncherElementSpecification() override;

    MVNPtr<IPosition> Position;
    std::string ShapeName;

    // The new argument is not listed yet; the caller appends it.
    virtual MVNPtr<IDrawArgument> CreateDrawArgument() = 0;
    virtual MVNPtr<IDrawArguments> GetDrawArguments() = 0;
};

class MERVANE_API IDrawArgument : public virtual IShared {
public:
    ~IDrawArgument() override;

    std::int32_t Key = 0;
    float Value = 0.0f;
};

class MERVANE_API IDrawElementsKeeper : public virtual IShared {
public:
    ~IDrawElementsKeeper() override;

    // The new element is not listed yet; the caller appends it.
    virtual MVNPtr<ILauncherElementSpecification> CreateDrawElement() = 0;
    virtual MVNPtr<ILauncherElementSpecifications> GetDrawElements() = 0;
};

// X, Y, Z is the mounting point, FiX, FiY, FiZ the mounting angles.
class MERVANE_API IPylonSpecification : public virtual IShared {
public:
    ~IPylonSpecification() override;

    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float FiX = 0.0f;
    float FiY = 0.0f;
    float FiZ = 0.0f;
    std::int32_t Type = 0;

    virtual MVNPtr<IWeaponCategories> GetWeaponCategories() = 0;
    // By object identity: a launcher of equal name but another object is refused.
    virtual bool IsLauncherAllowed(ILauncherSpecification* launcher) = 0;
};

// A named assignment of launchers to pylon numbers, at most one per pylon.
class MERVANE_API IPayloadSpecification : public virtual IShared {
public:
    ~IPayloadSpecification() override;

    std::string Name;
    std::string CLSID;

    virtual float GetWeight() = 0;
    virtual MVNPtr<ILauncherSpecification> GetLauncher(std::int32_t pylon) = 0;
    // A null launcher empties the pylon.
    virtual bool SetLauncher(std::int32_t pylon, ILauncherSpecification* launcher) = 0;
    virtual MVNPtr<IPayloadItemSpecifications> GetItems() = 0;
    virtual bool RemoveItem(std::int32_t pylon) = 0;
    // Replaces the launcher of an item already on that pylon, in its place.
    virtual bool AddItem(std::int32_t pylon, ILauncherSpecification* launcher) = 0;
};

class MERVANE_API IPayloadItemSpecification : public virtual IShared {
public:
    ~IPayloadItemSpecification() override;

    std::int32_t PylonNo = 0;
    MVNPtr<ILauncherSpecification> Launcher;
};

// One member of a unit complex: which unit type stands where.
class MERVANE_API IUnitComplexItemSpecification : public virtual IShared {
public:
    ~IUnitComplexItemSpecification() override;

    MVNPtr<IUnitSpecification> UnitSpecification;
    MVNPtr<IPosition> Position;
};

class MERVANE_API IPaintScheme : public virtual IShared {
public:
    ~IPaintScheme() override;

    std::string Name;
    std::int32_t ID = 0;
    std::string CLSID;
};

// Categories, tasks, skills, seasons.

// WorldTypeID is the category's kind number.
class MERVANE_API ICategory : public IWorldTypeIDKeeper {
public:
    ~ICategory() override;

    std::string Name;
    std::string CLSID;

    virtual MVNPtr<IWorldObjectSpecifications> GetSpecifications() = 0;
};

class MERVANE_API IWeaponCategory : public ICategory {
public:
    ~IWeaponCategory() override;

    virtual MVNPtr<ILauncherSpecifications> GetLauncherSpecifications() = 0;
    virtual std::int32_t GetValueCount() = 0;
    // 0-based; -1 for any index outside the values.
    virtual std::int32_t GetValue(std::int32_t index) = 0;
};

class MERVANE_API IRouteTaskCategory : public IWorldTypeIDKeeper {
public:
    ~IRouteTaskCategory() override;

    std::string Name;
    std::string CLSID;

    virtual MVNPtr<IRouteTasks> GetRouteTasks() = 0;
};

class MERVANE_API IRouteTask : public IWorldTypeIDKeeper {
public:
    ~IRouteTask() override;

    std::string Name;
    MVNPtr<IRouteTaskCategory> Category;
};

class MERVANE_API ITask : public IWorldTypeIDKeeper {
public:
    ~ITask() override;

    std::string Name;
    MVNPtr<ICategory> Category;
};

class MERVANE_API ISkill : public IWorldTypeIDKeeper {
public:
    ~ISkill() override;

    std::string Name;
};

class MERVANE_API ISeason : public virtual IShared {
public:
    ~ISeason() override;

    std::string Name;
    std::string CLSID;
    std::int32_t WorldID = 0;

    // The season's own list, not a copy.
    virtual MVNPtr<IPrecipitations> GetPrecipitations() = 0;
};

// Unlike ISeason, the integer stands between the two strings.
class MERVANE_API IPrecipitation : public virtual IShared {
public:
    ~IPrecipitation() override;

    std::string Name;
    std::int32_t WorldID = 0;
    std::string CLSID;
};

// Countries.

// WorldTypeID holds the country's world id.
class MERVANE_API ICountrySpecification : public IWorldTypeIDKeeper {
public:
    ~ICountrySpecification() override;

    std::string Name;
    std::string CLSID;
    MVNPtr<IFlag> Flag;
    std::string ShortName;

    virtual MVNPtr<ICountry> CreateCountry() = 0;
    // Empty when the handbook has no category with that id.
    virtual MVNPtr<IUnitSpecifications> GetUnitSpecificationsByCategoryId(std::int32_t categoryId) = 0;
    // Made on first request for a category CLSID.
    virtual MVNPtr<IUnitSpecifications> GetUnitSpecifications(std::string categoryClsid) = 0;
    virtual MVNPtr<ICallSigns> GetCallSigns() = 0;
    // Made on first request for a unit type.
    virtual MVNPtr<IPaintSchemes> GetPaintSchemes(IUnitSpecification* specification) = 0;
    // A new list of the distinct tasks of the country's unit types in that
    // category; empty when the handbook has no category with that id.
    virtual MVNPtr<ITasks> GetTasks(std::int32_t categoryId) = 0;
    virtual MVNPtr<IPlaneBoardNumRange> GetPlaneBoardNumRange() = 0;
};

class MERVANE_API IFlag : public virtual IShared {
public:
    ~IFlag() override;

    std::string Name;
};

class MERVANE_API ICallSign : public virtual IShared {
public:
    ~ICallSign() override;

    std::string Name;
    std::string CLSID;
};

class MERVANE_API IPlaneBoardNumRange : public virtual IShared {
public:
    ~IPlaneBoardNumRange() override;

    std::int32_t Max = 0;
    std::int32_t Min = 0;

    // Both ends included.
    virtual bool Contains(std::int32_t number) = 0;
};

class MERVANE_API IWeapon : public virtual IShared {
public:
    ~IWeapon() override;
};

// The handbook service.
//
// Find... answer an empty pointer for an absent key. Register... ignore a
// null item; otherwise the last registration of a key wins. The per-object
// lists (GetCategoryTasks, GetPaintSchemes ...) are made on first request, so
// every request for one object sees the same list.
class MERVANE_API IWLService : public virtual IShared {
public:
    ~IWLService() override;

    // The handbook file's Application/PathInfo "Flags"; the library only keeps it.
    std::string ServiceText;

    virtual MVNPtr<ICountrySpecifications> GetCountrySpecifications() = 0;
    virtual MVNPtr<IAirportSpecifications> GetAirportSpecifications() = 0;
    virtual MVNPtr<ISkills> GetSkills() = 0;
    // Empty when no category has the id; no list is made then.
    virtual MVNPtr<ITasks> GetTasksByCategoryId(std::int32_t id) = 0;
    virtual MVNPtr<IRouteTasks> GetRouteTasksByCategoryId(std::int32_t id) = 0;
    virtual MVNPtr<ISeasons> GetSeasons() = 0;
    virtual MVNPtr<IPlaceSpecification> GetTargetPointSpecification() = 0;
    // Seconds of the day, offered to the host; nothing in the library uses them.
    virtual double GetTimeOfDayBegin() = 0;
    virtual double GetTimeOfDayEnd() = 0;
    virtual MVNPtr<ILandObjectSpecification> FindLandObjectSpecificationById(std::int32_t worldId) = 0;
    virtual void RegisterLandObjectSpecificationById(std::int32_t worldId,
                                                     ILandObjectSpecification* specification) = 0;
    virtual MVNPtr<ILandObjectSpecification> FindLandObjectSpecification(std::string clsid) = 0;
    virtual void RegisterLandObjectSpecification(std::string clsid, ILandObjectSpecification* specification) = 0;
    virtual MVNPtr<ICategory> FindCategoryById(std::int32_t id) = 0;
    virtual void RegisterCategoryById(std::int32_t id, ICategory* category) = 0;
    virtual MVNPtr<IRouteTaskCategories> GetRouteTaskCategories() = 0;
    virtual MVNPtr<IRouteTasks> GetRouteTaskCategoryTasks(IRouteTaskCategory* category) = 0;
    // Keyed by group-category CLSID.
    virtual MVNPtr<IGroupLogic> FindGroupLogic(std::string clsid) = 0;
    virtual MVNPtr<ITasks> GetCategoryTasks(ICategory* category) = 0;
    virtual MVNPtr<IRouteTasks> GetCategoryRouteTasks(ICategory* category) = 0;
    virtual MVNPtr<IWorldObjectSpecifications> GetCategorySpecifications(ICategory* category) = 0;
    // The typed specification maps are keyed by Name, not CLSID.
    virtual MVNPtr<IPlaneSpecification> FindPlaneSpecification(std::string name) = 0;
    virtual void RegisterPlaneSpecification(std::string name, IPlaneSpecification* specification) = 0;
    virtual MVNPtr<ICarSpecification> FindCarSpecification(std::string name) = 0;
    virtual void RegisterCarSpecification(std::string name, ICarSpecification* specification) = 0;
    virtual MVNPtr<IShipSpecification> FindShipSpecification(std::string name) = 0;
    virtual void RegisterShipSpecification(std::string name, IShipSpecification* specification) = 0;
    virtual MVNPtr<IHeliportSpecification> FindHeliportSpecification(std::string name) = 0;
    virtual void RegisterHeliportSpecification(std::string name, IHeliportSpecification* specification) = 0;
    virtual MVNPtr<IFortificationSpecification> FindFortificationSpecification(std::string name) = 0;
    virtual void RegisterFortificationSpecification(std::string name,
                                                    IFortificationSpecification* specification) = 0;
    virtual MVNPtr<IUnitSpecifications> GetCarSpecifications() = 0;
    virtual MVNPtr<IUnitSpecifications> GetShipSpecifications() = 0;
    virtual MVNPtr<IUnitSpecifications> GetHeliportSpecifications() = 0;
    virtual MVNPtr<IPlaneSpecification> FindHelicopterSpecification(std::string name) = 0;
    virtual void RegisterHelicopterSpecification(std::string name, IPlaneSpecification* specification) = 0;
    virtual MVNPtr<ITask> FindTask(std::string clsid) = 0;
    virtual void RegisterTask(std::string clsid, ITask* task) = 0;
    virtual MVNPtr<ITask> FindTaskById(std::int32_t worldId) = 0;
    virtual void RegisterTaskById(std::int32_t worldId, ITask* task) = 0;
    virtual MVNPtr<ISkill> FindSkillById(std::int32_t worldId) = 0;
    virtual void RegisterSkillById(std::int32_t worldId, ISkill* skill) = 0;
    virtual MVNPtr<ISeason> FindSeason(std::string name) = 0;
    virtual void RegisterSeason(std::string name, ISeason* season) = 0;
    // The general registry of handbook items by CLSID; callers cast the
    // result to the interface they expect.
    virtual MVNPtr<IShared> FindObject(std::string clsid) = 0;
    virtual void RegisterObject(std::string clsid, IShared* object) = 0;
    virtual MVNPtr<IWorldObjectSpecification> GetDefaultWorldObjectSpecification() = 0;
    virtual MVNPtr<IPaintSchemes> GetPaintSchemes(IUnitSpecification* specification) = 0;
    virtual MVNPtr<IPaintScheme> FindPaintScheme(std::string clsid) = 0;
    virtual void RegisterPaintScheme(std::string clsid, IPaintScheme* scheme) = 0;
    // Hands the object to the host's resolver; false when there is none.
    virtual bool ResolveObject(IShared* object) = 0;
    // False only when the file does not load; a missing section reads as empty.
    virtual bool LoadHandBook(std::string file) = 0;
};

// The runtime world's view of the handbook.
class MERVANE_API IWorldHandBook : public virtual IShared {
public:
    ~IWorldHandBook() override;

    // Empty when the CLSID names nothing or no world object.
    virtual MVNPtr<IWorldObject> GetWorldObject(std::string clsid) = 0;
    // The host's resolver decides what stands at that point; empty without one.
    virtual MVNPtr<ILandObject> GetLandObject(double latitude, double longitude) = 0;
    virtual MVNPtr<ILandObjectSpecification> FindLandObjectSpecificationById(std::int32_t worldId) = 0;
    virtual MVNPtr<ILandObjectSpecification> FindLandObjectSpecification(std::string clsid) = 0;
    virtual MVNPtr<IPlaceSpecification> GetTargetPointSpecification() = 0;
    virtual MVNPtr<IAirportSpecifications> GetAirportSpecifications() = 0;
    virtual MVNPtr<IShared> FindObject(std::string clsid) = 0;
    virtual MVNPtr<IPaintScheme> FindPaintScheme(std::string clsid) = 0;
};

class MERVANE_API IMEHandBookInit : public virtual IShared {
public:
    ~IMEHandBookInit() override;

    // A null callback is refused and keeps the one installed before.
    virtual bool SetObjectResolver(ObjectResolverCallback callback, void* context) = 0;
};

// Section loaders of the handbook file.

class MERVANE_API IXMLNodeLoader : public virtual IShared {
public:
    ~IXMLNodeLoader() override;

    // Reads the section at the cursor into the handbook.
    virtual bool Load(XMLparser& parser, IWLService* service) = 0;
};

class MERVANE_API IXMLNodeTaskLoader : public virtual IShared {
public:
    ~IXMLNodeTaskLoader() override;

    // Reads the tasks at the cursor into the lists of the category with that id.
    virtual bool Load(XMLparser& parser, IWLService* service, std::int32_t categoryId) = 0;
};

}  // namespace mervane
