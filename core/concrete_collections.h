#pragma once

// The library's own list classes for the collection interfaces whose elements
// belong to no single subsystem. Each holds nothing beyond its list; create
// them with CreateInstance<C> (or MakeInstance<C>).

#include <cstdint>
#include <string>

#include "mervane/core/collections.h"

namespace mervane {

class CLifeEventsSubscribers : public ILifeEventsSubscribers {
public:
    ~CLifeEventsSubscribers() override;
};

class CWorldObjects : public IWorldObjects {
public:
    ~CWorldObjects() override;
};

class CPlayers : public IPlayers {
public:
    ~CPlayers() override;

    MVNPtr<IPlayer> Find(std::string name) override;
};

class CStages : public IStages {
public:
    ~CStages() override;

    bool Contains(IStage* stage) override;
};

class CCoalitions : public ICoalitions {
public:
    ~CCoalitions() override;
};

class CAirports : public IAirports {
public:
    ~CAirports() override;

    // An airport without an airport specification raises _com_error(1)
    // when the search reaches it.
    MVNPtr<IAirport> Find(std::string clsid) override;
};

class CCommanders : public ICommanders {
public:
    ~CCommanders() override;
};

class CSkills : public ISkills {
public:
    ~CSkills() override;

    MVNPtr<ISkill> FindByID(std::int32_t worldTypeId) override;
};

class CAirportSpecifications : public IAirportSpecifications {
public:
    ~CAirportSpecifications() override;

    MVNPtr<IAirportSpecification> Find(std::string clsid) override;
};

class CSeasons : public ISeasons {
public:
    ~CSeasons() override;
};

class CTasks : public ITasks {
public:
    ~CTasks() override;

    MVNPtr<ITask> FindByID(std::int32_t worldTypeId) override;
};

class CRouteTasks : public IRouteTasks {
public:
    ~CRouteTasks() override;

    MVNPtr<IRouteTask> FindByID(std::int32_t worldTypeId) override;
};

class CColorSchemes : public IPaintSchemes {
public:
    ~CColorSchemes() override;
};

class CRouteTaskCategories : public IRouteTaskCategories {
public:
    ~CRouteTaskCategories() override;

    MVNPtr<IRouteTaskCategory> FindByID(std::int32_t worldTypeId) override;
};

class CUnitSpecifications : public IUnitSpecifications {
public:
    ~CUnitSpecifications() override;

    MVNPtr<IUnitSpecification> Find(std::string clsid) override;
};

class CGroups : public IGroups {
public:
    ~CGroups() override;

    using IGroups::Holds;
};

class CCountries : public ICountries {
public:
    ~CCountries() override;

    MVNPtr<ICountry> Find(std::string clsid) override;
    MVNPtr<ICountry> FindByName(std::string name) override;

    using ICountries::Holds;
};

class CTargetInfos : public ITargetInfos {
public:
    ~CTargetInfos() override;

    MVNPtr<ITargetInfo> Find(IWorldObject* target) override;
};

// The library's own code may ask whether it holds a unit, and how often it
// has changed.
class CUnits : public IUnits {
public:
    ~CUnits() override;

    bool InsertAt(std::int32_t index, IUnit* unit) override;

    using IUnits::Changes;
    using IUnits::Holds;
};

class CSubGroups : public ISubGroups {
public:
    ~CSubGroups() override;

    using ISubGroups::Holds;
};

// Whether the list holds the item: one of the library's own lists (Own)
// answers from its index, a list the host put in its place is walked.
template <class Own, class T>
bool ListHolds(ICollectionImpl<T>* list, T& item)
{
    if (!list)
        return false;
    const IShared* id = &item;
    if (auto* own = dynamic_cast<Own*>(list))
        return own->Holds(id);
    for (std::int32_t i = 1; i <= list->GetCount(); ++i)
        if (list->GetItem(i).Identity() == id)
            return true;
    return false;
}

}  // namespace mervane
