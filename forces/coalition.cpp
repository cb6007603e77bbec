/*
 * Keeps one side of a mission: the Countries list, made in FinalConstruct, and a table of target
 * infos keyed by world object. Queries over commanders, units and target infos walk Countries in
 * order and copy each country's items into a fresh collection. AddCountry binds a country to this
 * coalition's registry and country bosses before listing it; RemoveCountry and Clear take
 * countries out of the list first and then have them announce removal. Steps that may throw run
 * under FirstException, so the later steps still run and the first failure is rethrown at the end.
 */
#include "forces/coalition.h"

#include <utility>
#include <vector>

#include "core/concrete_collections.h"
#include "core/first_exception.h"
#include "forces/country.h"
#include "forces/member_list.h"
#include "forces/target_table.h"

namespace mervane {

CCoalition::~CCoalition()
{
    // The table goes first: a target info released here may still ask for
    // the registry.
    IdentityMap<IWorldObject, ITargetInfo> targets;
    // Swapping empties targets_ before any entry is released, so a target info whose release
    // reaches back into the coalition finds an empty table rather than one being cleared.
    std::swap(targets, targets_);
    targets.clear();
}

bool CCoalition::FinalConstruct()
{
    // Every other method dereferences Countries without a check, so all of them need
    // FinalConstruct to have run.
    Countries = MakeInstance<CCountryList>();
    return true;
}

MVNPtr<ITargetInfo> CCoalition::GetTargetInfo(IWorldObject* object)
{
    if (!object || !registry_)
        return {};
    return TargetFor(targets_, object, registry_.get());
}

MVNPtr<ICommanders> CCoalition::GetCommanders(std::int32_t kind, std::int32_t skillID)
{
    MVNPtr<ICommanders> result = MakeInstance<CCommanders>();
    // Indices run from 1 to the count, re-read at each step; each country is assumed to return a
    // non-null collection.
    for (std::int32_t i = 1; i <= Countries->GetCount(); ++i) {
        const MVNPtr<ICommanders> commanders = Countries->GetItem(i)->GetCommanders(kind, skillID);
        for (std::int32_t j = 1; j <= commanders->GetCount(); ++j)
            result->Add(commanders->GetItem(j).get());
    }
    return result;
}

MVNPtr<IUnits> CCoalition::GetUnits(ICategory* category)
{
    if (!category)
        return {};
    MVNPtr<IUnits> result = MakeInstance<CUnits>();
    for (std::int32_t i = 1; i <= Countries->GetCount(); ++i) {
        const MVNPtr<IUnits> units = Countries->GetItem(i)->GetUnits(category);
        for (std::int32_t j = 1; j <= units->GetCount(); ++j)
            result->Add(units->GetItem(j).get());
    }
    return result;
}

MVNPtr<ICountry> CCoalition::CreateCountry(ICountrySpecification* specification)
{
    if (!specification)
        return {};
    MVNPtr<ICountry> country = specification->CreateCountry();
    // AddCountry's result is not checked, so a country refused for lack of a registry or of
    // country bosses is still returned.
    AddCountry(country.get());
    return country;
}

MVNPtr<ITargetInfos> CCoalition::GetTargetInfos()
{
    MVNPtr<ITargetInfos> result = MakeInstance<CTargetInfos>();
    for (std::int32_t i = 1; i <= Countries->GetCount(); ++i) {
        const MVNPtr<ITargetInfos> targets = Countries->GetItem(i)->GetTargetInfos();
        for (std::int32_t j = 1; j <= targets->GetCount(); ++j)
            result->Add(targets->GetItem(j).get());
    }
    return result;
}

bool CCoalition::RemoveCountry(ICountry* country)
{
    // The counted reference to itself keeps the coalition alive if a removal handler drops the
    // last outside reference.
    const MVNPtr<CCoalition> self(this);
    if (!country)
        return false;
    // Held so the country outlives its detachment from the list, which may hold the last
    // reference, until its notice has gone out.
    const MVNPtr<ICountry> hold(country);
    // Told to leave from here, a country of another coalition would take its
    // targets there with it.
    if (!ListHolds<CCountries>(Countries.get(), *country) && ListedElsewhere(*country))
        return false;
    DetachMember<CCountryList>(*Countries, country);
    if (const MVNPtr<ILifeEventsNotificator> notificator = hold)
        notificator->NotifyRemoved();
    return true;
}

bool CCoalition::ListedElsewhere(ICountry& country)
{
    const MVNPtr<ICoalition> owner = country.Bosses ? country.Bosses->GetCoalition() : MVNPtr<ICoalition>();
    return owner && owner.Identity() != static_cast<IShared*>(this) &&
           ListHolds<CCountries>(owner->Countries.get(), country);
}

// Every country leaves as RemoveCountry takes it out, so nothing it held in
// the mission keeps it.
bool CCoalition::Clear()
{
    const MVNPtr<CCoalition> self(this);
    // The copies keep each country alive and in order for its notice after the list is emptied.
    std::vector<MVNPtr<ICountry>> leaving;
    for (std::int32_t i = 1; i <= Countries->GetCount(); ++i)
        leaving.push_back(Countries->GetItem(i));
    if (auto* own = dynamic_cast<CCountryList*>(Countries.get()))
        own->DetachAll();
    else
        Countries->Clear();
    // A throwing notice does not stop the others or the table's release; the first exception is
    // rethrown only after both.
    FirstException failure;
    for (const MVNPtr<ICountry>& country : leaving)
        if (const MVNPtr<ILifeEventsNotificator> notificator = country)
            failure.Run([&] { notificator->NotifyRemoved(); });
    IdentityMap<IWorldObject, ITargetInfo> targets;
    std::swap(targets, targets_);
    targets.clear();
    failure.Rethrow();
    return true;
}

void CCoalition::SetTargetInfo(IWorldObject* object, ITargetInfo* target)
{
    if (object && target)
        targets_.insert_or_assign(MVNPtr<IWorldObject>(object), MVNPtr<ITargetInfo>(target));
}

bool CCoalition::AddCountry(ICountry* country)
{
    const MVNPtr<CCoalition> self(this);
    if (!country || !registry_)
        return false;
    const MVNPtr<ICountryBosses> bosses = registry_->GetCountryBosses(this);
    if (!bosses)
        return false;
    const MVNPtr<ICountry> hold(country);
    // A failure while leaving the other mission is held, not thrown: the country is still bound
    // and listed, and the exception surfaces after the Add.
    auto* own = dynamic_cast<CCountry*>(country);
    FirstException failure;
    if (own)
        failure.Run([&] { own->LeaveOtherMission(registry_.get()); });
    // Registry and bosses are set before BindGroups, which asks the country's registry for the
    // group bosses its groups should carry.
    country->SetRuntimeBossInfo(registry_.get());
    country->Bosses = bosses;
    if (own)
        own->BindGroups();
    Countries->Add(country);
    failure.Rethrow();
    return true;
}

bool CCoalition::CheckTargets()
{
    const MVNPtr<CCoalition> self(this);
    for (std::int32_t i = 1; i <= Countries->GetCount(); ++i)
        Countries->GetItem(i)->CheckTargets();
    return true;
}

bool CCoalition::ForgetObject(IUnit* unit)
{
    const MVNPtr<CCoalition> self(this);
    const MVNPtr<IUnit> hold(unit);
    if (!unit)
        return false;
    for (std::int32_t i = 1; i <= Countries->GetCount(); ++i)
        Countries->GetItem(i)->ForgetObject(unit);
    return true;
}

bool CCoalition::RemoveTargetsOfSubGroup(ISubGroup* subGroup)
{
    const MVNPtr<CCoalition> self(this);
    const MVNPtr<ISubGroup> hold(subGroup);
    if (!subGroup)
        return false;
    for (std::int32_t i = 1; i <= Countries->GetCount(); ++i)
        Countries->GetItem(i)->RemoveTargetsOfSubGroup(subGroup);
    return true;
}

bool CCoalition::RemoveTargetsOfGroup(IGroup* group)
{
    const MVNPtr<CCoalition> self(this);
    const MVNPtr<IGroup> hold(group);
    if (!group)
        return false;
    for (std::int32_t i = 1; i <= Countries->GetCount(); ++i)
        Countries->GetItem(i)->RemoveTargetsOfGroup(group);
    return true;
}

}  // namespace mervane
