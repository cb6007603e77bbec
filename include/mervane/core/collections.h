/*
 * Declares abstract list interfaces, each deriving from ICollectionImpl<T> for one element
 * interface, exported with MERVANE_API and declaring an overriding destructor with no body here.
 * Lists that need more than the shared operations add pure-virtual look-ups by clsid, name,
 * numeric id, pylon number or object identity, and two of them add positional insertion. Every
 * Find variant returns an owning MVNPtr, whose arrow operator throws _com_error when it is empty,
 * so a caller tests the answer before using it.
 */
#pragma once

// The collection interfaces: one list type per element interface, each with
// the look-ups and insertions of its own that follow the four list operations.
// Searches walk the list from the front and answer the first match; string
// keys compare byte for byte.

#include <cstdint>
#include <string>

#include "mervane/core/collection.h"
#include "mervane/core/fwd.h"

namespace mervane {

// Compiled once, in the library, for every element type.
extern template class MERVANE_API ICollectionImpl<IAirportSpecification>;
extern template class MERVANE_API ICollectionImpl<IAirport>;
extern template class MERVANE_API ICollectionImpl<IAtmLayer>;
extern template class MERVANE_API ICollectionImpl<ICallSign>;
extern template class MERVANE_API ICollectionImpl<ICategory>;
extern template class MERVANE_API ICollectionImpl<ICoalition>;
extern template class MERVANE_API ICollectionImpl<ICommander>;
extern template class MERVANE_API ICollectionImpl<ICountry>;
extern template class MERVANE_API ICollectionImpl<ICountrySpecification>;
extern template class MERVANE_API ICollectionImpl<IDeviceFailurePeriod>;
extern template class MERVANE_API ICollectionImpl<IDrawArgument>;
extern template class MERVANE_API ICollectionImpl<IGroup>;
extern template class MERVANE_API ICollectionImpl<ILauncherElementSpecification>;
extern template class MERVANE_API ICollectionImpl<ILauncherSpecification>;
extern template class MERVANE_API ICollectionImpl<ILifeEventsSubscriber>;
extern template class MERVANE_API ICollectionImpl<IPaintScheme>;
extern template class MERVANE_API ICollectionImpl<IPayloadItemSpecification>;
extern template class MERVANE_API ICollectionImpl<IPayloadSpecification>;
extern template class MERVANE_API ICollectionImpl<IPlayer>;
extern template class MERVANE_API ICollectionImpl<IPrecipitation>;
extern template class MERVANE_API ICollectionImpl<IPylonSpecification>;
extern template class MERVANE_API ICollectionImpl<IRoutePoint>;
extern template class MERVANE_API ICollectionImpl<IRouteTaskCategory>;
extern template class MERVANE_API ICollectionImpl<IRouteTask>;
extern template class MERVANE_API ICollectionImpl<ISeason>;
extern template class MERVANE_API ICollectionImpl<ISkill>;
extern template class MERVANE_API ICollectionImpl<IStage>;
extern template class MERVANE_API ICollectionImpl<ISubGroup>;
extern template class MERVANE_API ICollectionImpl<ITargetInfo>;
extern template class MERVANE_API ICollectionImpl<ITask>;
extern template class MERVANE_API ICollectionImpl<IUnitComplexItemSpecification>;
extern template class MERVANE_API ICollectionImpl<IUnitSpecification>;
extern template class MERVANE_API ICollectionImpl<IUnit>;
extern template class MERVANE_API ICollectionImpl<IVictoryCondition>;
extern template class MERVANE_API ICollectionImpl<IWeaponCategory>;
extern template class MERVANE_API ICollectionImpl<IWorldObjectSpecification>;
// Each list class below derives from one of these. A new element type needs its own line here, and
// the extern declaration stops including files from instantiating the non-inline members, so those
// members link only if the library holds an explicit instantiation definition for that type.
extern template class MERVANE_API ICollectionImpl<IWorldObject>;

class MERVANE_API IAirportSpecifications : public ICollectionImpl<IAirportSpecification> {
public:
    ~IAirportSpecifications() override;

    // When two specifications share a clsid, only the one nearer the front is ever found, so the
    // order in which elements were added decides which one answers.
    virtual MVNPtr<IAirportSpecification> Find(std::string clsid) = 0;
};

class MERVANE_API IAirports : public ICollectionImpl<IAirport> {
public:
    ~IAirports() override;

    // Keyed by the CLSID of the airport's specification.
    virtual MVNPtr<IAirport> Find(std::string clsid) = 0;
};

class MERVANE_API IAtmLayers : public ICollectionImpl<IAtmLayer> {
public:
    ~IAtmLayers() override;
};

class MERVANE_API ICallSigns : public ICollectionImpl<ICallSign> {
public:
    ~ICallSigns() override;
};

class MERVANE_API ICategories : public ICollectionImpl<ICategory> {
public:
    ~ICategories() override;

    // The three keys are looked up independently. A category found by clsid need not be the one
    // FindByName returns for its name, if an element earlier in the list has the same name.
    virtual MVNPtr<ICategory> Find(std::string clsid) = 0;
    virtual MVNPtr<ICategory> FindByID(std::int32_t worldTypeId) = 0;
    virtual MVNPtr<ICategory> FindByName(std::string name) = 0;
};

class MERVANE_API ICoalitions : public ICollectionImpl<ICoalition> {
public:
    ~ICoalitions() override;
};

class MERVANE_API ICommanders : public ICollectionImpl<ICommander> {
public:
    ~ICommanders() override;
};

class MERVANE_API ICountries : public ICollectionImpl<ICountry> {
public:
    ~ICountries() override;

    // Both keyed by the country's specification; a country without one
    // never matches.
    virtual MVNPtr<ICountry> Find(std::string clsid) = 0;
    virtual MVNPtr<ICountry> FindByName(std::string name) = 0;
};

class MERVANE_API ICountrySpecifications : public ICollectionImpl<ICountrySpecification> {
public:
    ~ICountrySpecifications() override;

    virtual MVNPtr<ICountrySpecification> Find(std::string clsid) = 0;
    // Names compare byte for byte, so the match is case-sensitive: a key of "abc" does not find an
    // element named "ABC".
    virtual MVNPtr<ICountrySpecification> FindByName(std::string name) = 0;
};

class MERVANE_API IDeviceFailurePeriods : public ICollectionImpl<IDeviceFailurePeriod> {
public:
    ~IDeviceFailurePeriods() override;

    // A device with several failure periods yields only its first one here; the later periods are
    // reached only by walking the list.
    virtual MVNPtr<IDeviceFailurePeriod> Find(std::string deviceName) = 0;
};

class MERVANE_API IDrawArguments : public ICollectionImpl<IDrawArgument> {
public:
    ~IDrawArguments() override;
};

class MERVANE_API IGroups : public ICollectionImpl<IGroup> {
public:
    ~IGroups() override;
};

class MERVANE_API ILauncherElementSpecifications : public ICollectionImpl<ILauncherElementSpecification> {
public:
    ~ILauncherElementSpecifications() override;
};

class MERVANE_API ILauncherSpecifications : public ICollectionImpl<ILauncherSpecification> {
public:
    ~ILauncherSpecifications() override;

    // Whether this very object is held.
    virtual bool Contains(ILauncherSpecification* launcher) = 0;
};

class MERVANE_API ILifeEventsSubscribers : public ICollectionImpl<ILifeEventsSubscriber> {
public:
    ~ILifeEventsSubscribers() override;
};

class MERVANE_API IPaintSchemes : public ICollectionImpl<IPaintScheme> {
public:
    ~IPaintSchemes() override;
};

class MERVANE_API IPayloadItemSpecifications : public ICollectionImpl<IPayloadItemSpecification> {
public:
    ~IPayloadItemSpecifications() override;

    // With several items on one pylon number, only the earliest one held answers; the others are
    // reached only by iterating.
    virtual MVNPtr<IPayloadItemSpecification> FindByPylon(std::int32_t pylon) = 0;
};

class MERVANE_API IPayloadSpecifications : public ICollectionImpl<IPayloadSpecification> {
public:
    ~IPayloadSpecifications() override;

    virtual MVNPtr<IPayloadSpecification> Find(std::string clsid) = 0;
    // Whether this very object is held.
    virtual bool Contains(IPayloadSpecification* payload) = 0;
};

class MERVANE_API IPlayers : public ICollectionImpl<IPlayer> {
public:
    ~IPlayers() override;

    // A name that differs only by case or by a trailing space is a different key, because the
    // bytes differ.
    virtual MVNPtr<IPlayer> Find(std::string name) = 0;
};

class MERVANE_API IPrecipitations : public ICollectionImpl<IPrecipitation> {
public:
    ~IPrecipitations() override;

    // Keyed by WorldID.
    virtual MVNPtr<IPrecipitation> FindByID(std::int32_t worldId) = 0;
};

class MERVANE_API IPylonSpecifications : public ICollectionImpl<IPylonSpecification> {
public:
    ~IPylonSpecifications() override;
};

// Declaring Remove pure again makes this class abstract in that member even if ICollectionImpl
// defines it, so each concrete route-point list has to supply its own. InsertAt example with three
// points: index -2 puts the new point at position 0, and index 3 or 4 puts it at the end. A point
// inserted twice is then held twice.
class MERVANE_API IRoutePoints : public ICollectionImpl<IRoutePoint> {
public:
    ~IRoutePoints() override;

    // Route points name their own removal; it shares the list's slot and
    // behaves as the list's Remove.
    bool Remove(IRoutePoint* point) override = 0;
    // Inserts without a duplicate check; an index below 0 puts the point
    // first, one above the count appends it.
    virtual bool InsertAt(std::int32_t index, IRoutePoint* point) = 0;
};

class MERVANE_API IRouteTaskCategories : public ICollectionImpl<IRouteTaskCategory> {
public:
    ~IRouteTaskCategories() override;

    virtual MVNPtr<IRouteTaskCategory> FindByID(std::int32_t worldTypeId) = 0;
};

class MERVANE_API IRouteTasks : public ICollectionImpl<IRouteTask> {
public:
    ~IRouteTasks() override;

    virtual MVNPtr<IRouteTask> FindByID(std::int32_t worldTypeId) = 0;
};

class MERVANE_API ISeasons : public ICollectionImpl<ISeason> {
public:
    ~ISeasons() override;
};

class MERVANE_API ISkills : public ICollectionImpl<ISkill> {
public:
    ~ISkills() override;

    // The id is a signed 32-bit value compared exactly; if two skills share an id, the earlier one
    // wins.
    virtual MVNPtr<ISkill> FindByID(std::int32_t worldTypeId) = 0;
};

class MERVANE_API IStages : public ICollectionImpl<IStage> {
public:
    ~IStages() override;

    // Whether this very object is held.
    virtual bool Contains(IStage* stage) = 0;
};

class MERVANE_API ISubGroups : public ICollectionImpl<ISubGroup> {
public:
    ~ISubGroups() override;
};

class MERVANE_API ITargetInfos : public ICollectionImpl<ITargetInfo> {
public:
    ~ITargetInfos() override;

    // The target info watching this very object.
    virtual MVNPtr<ITargetInfo> Find(IWorldObject* target) = 0;
};

class MERVANE_API ITasks : public ICollectionImpl<ITask> {
public:
    ~ITasks() override;

    virtual MVNPtr<ITask> FindByID(std::int32_t worldTypeId) = 0;
};

class MERVANE_API IUnitComplexItemSpecifications : public ICollectionImpl<IUnitComplexItemSpecification> {
public:
    ~IUnitComplexItemSpecifications() override;
};

class MERVANE_API IUnitSpecifications : public ICollectionImpl<IUnitSpecification> {
public:
    ~IUnitSpecifications() override;

    virtual MVNPtr<IUnitSpecification> Find(std::string clsid) = 0;
};

// InsertAt example with two units: index -1 gives the unit position 0, and index 3 gives it
// position 2. A unit inserted twice is held twice.
class MERVANE_API IUnits : public ICollectionImpl<IUnit> {
public:
    ~IUnits() override;

    // Inserts without a duplicate check; an index below 0 puts the unit
    // first, one above the count appends it.
    virtual bool InsertAt(std::int32_t index, IUnit* unit) = 0;
};

class MERVANE_API IVictoryConditions : public ICollectionImpl<IVictoryCondition> {
public:
    ~IVictoryConditions() override;
};

class MERVANE_API IWeaponCategories : public ICollectionImpl<IWeaponCategory> {
public:
    ~IWeaponCategories() override;
};

class MERVANE_API IWorldObjectSpecifications : public ICollectionImpl<IWorldObjectSpecification> {
public:
    ~IWorldObjectSpecifications() override;

    // Holds the same element type that IWorldObject::Specification points to.
    virtual MVNPtr<IWorldObjectSpecification> Find(std::string clsid) = 0;
};

class MERVANE_API IWorldObjects : public ICollectionImpl<IWorldObject> {
public:
    ~IWorldObjects() override;
};

}  // namespace mervane
