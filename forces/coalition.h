#pragma once

#include "forces/identity.h"
#include "world/element_mixins.h"
#include "mervane/interfaces.h"

namespace mervane {

// One side of a mission. It owns its countries and one target info per
// world object; every other question goes to the countries in list order.
class CCoalition : public IMissionElementServiceImpl<ICoalition> {
public:
    ~CCoalition() override;

    bool FinalConstruct() override;

    MVNPtr<ITargetInfo> GetTargetInfo(IWorldObject* object) override;
    MVNPtr<ICommanders> GetCommanders(std::int32_t kind, std::int32_t skillID) override;
    MVNPtr<IUnits> GetUnits(ICategory* category) override;
    // The country is returned even when the coalition could not take it.
    MVNPtr<ICountry> CreateCountry(ICountrySpecification* specification) override;
    MVNPtr<ITargetInfos> GetTargetInfos() override;
    // Answers true for a country that no coalition lists, and still has it
    // announce its removal; a country another coalition lists is left alone
    // (false).
    bool RemoveCountry(ICountry* country) override;
    // Every country leaves as RemoveCountry takes it out.
    bool Clear() override;
    void SetTargetInfo(IWorldObject* object, ITargetInfo* target) override;
    bool AddCountry(ICountry* country) override;
    bool CheckTargets() override;
    bool ForgetObject(IUnit* unit) override;
    bool RemoveTargetsOfSubGroup(ISubGroup* subGroup) override;
    bool RemoveTargetsOfGroup(IGroup* group) override;

private:
    // Whether a coalition other than this one lists the country: the one its
    // bosses name, of this mission or another.
    bool ListedElsewhere(ICountry& country);

    IdentityMap<IWorldObject, ITargetInfo> targets_;
};

}  // namespace mervane
