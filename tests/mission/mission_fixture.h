/*
 * Sets up every mission test in a fixed order: load the sample handbook, add skills 0, 5 and 6 if
 * missing, give each category in kCategoryTable a group logic, and only then create the mission.
 * The static helpers chain downward, each taking what the previous one returned. Each helper
 * reports a failed step with a non-fatal EXPECT rather than ASSERT, so a test keeps running and
 * later helpers may receive a null pointer.
 */
#pragma once

// A mission over the sample handbook, with forces built through the real
// classes: countries made from the handbook's country specifications,
// groups of a category, subgroups and units made from unit specifications.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "forces/factories.h"
#include "handbook/handbook_items.h"
#include "handbook/world_service.h"
#include "mission/mission.h"
#include "support/process_fixture.h"
#include "support/sample_missions.h"
#include "world/category_kinds.h"
#include "mervane/interfaces.h"

namespace mervane::testing {

using samples::kArvenia;
using samples::kDuskland;
using samples::kMiravel;
// Unit type names looked up in the handbook; kStormcrest is Unit's default, and the tests use
// kIronwing as the type without a human cockpit.
inline constexpr const char* kStormcrest = "Stormcrest V-12";
inline constexpr const char* kIronwing = "Ironwing B-40";

// Group logic that does nothing: no route tasks, zero speed and height limits, and a route
// adjustment that always reports success. It is registered only for categories the handbook leaves
// without a logic.
class PlainLogic : public IGroupLogic {
public:
    MVNPtr<IRouteTaskCategories> GetRouteTaskCategories(IGroup*, IRoutePoint*) override { return {}; }
    float GetMaxSpeed(IGroup*) override { return 0.0f; }
    std::int32_t GetMaxHeight(IGroup*) override { return 0; }
    MVNPtr<IRouteTask> GetDefaultRouteTask() override { return {}; }
    bool AdjustRoute(IGroup*, IUnit*) override { return true; }
};

class MissionTest : public ProcessTest {
protected:
    void SetUp() override
    {
        // ASSERT stops SetUp if the handbook fails to load, since every helper looks things up in
        // it; the file is read from the MERVANE_SAMPLE_DATA directory.
        ASSERT_TRUE(GetWorldService()->LoadHandBook(std::string(MERVANE_SAMPLE_DATA) + "/MEInit.xml"));
        // The skills the missions give a role, where the handbook lacks them.
        for (std::int32_t id : {0, 5, 6})
            if (!Skill(id))
                AddSkill(id, "Skill " + std::to_string(id));
        // Groups need a logic for their category; the handbook's own are
        // used where it registers them.
        const MVNPtr<CWorldService> handbook = MVNPtr<CWorldService>(GetWorldService());
        for (const CategoryEntry& entry : kCategoryTable) {
            const std::string clsid(entry.clsid);
            // A logic is registered only when none is found for the clsid, so a logic the handbook
            // registered is never replaced.
            if (!handbook->FindGroupLogic(clsid))
                handbook->RegisterGroupLogic(clsid, MakeInstance<PlainLogic>().get());
        }
        mission = MakeInstance<CMission>();
    }

    void TearDown() override { mission.Reset(); }

    // Adds a skill with the given id and name to the world service's list and returns it; it does
    // not check for an existing id, which is why SetUp calls Skill first.
    static MVNPtr<ISkill> AddSkill(std::int32_t id, const std::string& name)
    {
        const auto skill = MakeInstance<CSkill>();
        skill->WorldTypeID = id;
        skill->Name = name;
        GetWorldService()->GetSkills()->Add(skill.get());
        return skill;
    }

    static MVNPtr<ISkill> Skill(std::int32_t id) { return GetWorldService()->GetSkills()->FindByID(id); }

    static MVNPtr<IUnitSpecification> Plane(const char* name)
    {
        return MVNPtr<IUnitSpecification>(GetWorldService()->FindPlaneSpecification(name));
    }

    // Finds the country specification by clsid and creates the country on the given side; a failed
    // lookup or creation is reported with the clsid, and the possibly null country is still
    // returned.
    static MVNPtr<ICountry> Country(ICoalition& side, const char* clsid)
    {
        const MVNPtr<ICountrySpecification> specification =
            GetWorldService()->GetCountrySpecifications()->Find(clsid);
        EXPECT_TRUE(specification);
        MVNPtr<ICountry> country = side.CreateCountry(specification.get());
        EXPECT_TRUE(country) << clsid;
        return country;
    }

    static MVNPtr<IGroup> Group(ICountry& country, CategoryKind kind = CategoryKind::Planes)
    {
        // adopt lets this pointer take the new group's initial reference; the group is then added
        // under the clsid of its category, which defaults to planes.
        MVNPtr<IGroup> group(CreateGroup(), adopt);
        EXPECT_TRUE(country.AddGroup(std::string(CategoryClsid(kind)), group.get()));
        return group;
    }

    static MVNPtr<ISubGroup> SubGroup(IGroup& group, const std::string& name = "Flight")
    {
        // The new subgroup is adopted and added to its group before it is named; the name defaults
        // to Flight.
        MVNPtr<ISubGroup> subGroup(CreateSubGroup(), adopt);
        EXPECT_TRUE(group.AddSubGroup(subGroup.get()));
        subGroup->Name = name;
        return subGroup;
    }

    static MVNPtr<IUnit> Unit(ISubGroup& subGroup, const char* plane = kStormcrest)
    {
        // Unit's expectation reports the type name whenever the created unit is null.
        MVNPtr<IUnit> unit = subGroup.CreateUnit(Plane(plane).get());
        EXPECT_TRUE(unit) << plane;
        return unit;
    }

    MVNPtr<CMission> mission;
};

}  // namespace mervane::testing
