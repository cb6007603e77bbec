/*
 * Exercises payload specifications, their item lists, lists of payloads and pylon specifications
 * through their interfaces, mostly by checking item order, weight sums and reference counts. Each
 * fixture adopts the creation reference of the objects it builds, so a count of 1 after an
 * operation means only the fixture still holds the object. The loaded-items test drives the lazy
 * path, where launchers handed over by a load become item objects only on first use. Lookups are
 * checked to go by object identity or exact pylon number and CLSID, not by equal contents.
 */
#include "handbook/payload_specification.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "handbook/categories.h"
#include "handbook/launcher_specification.h"
#include "mervane/interfaces.h"

namespace mervane {
namespace {

// Adopting the creation reference leaves the launcher with a count of 1, held by the returned
// pointer, which the release checks in the tests rely on.
MVNPtr<ILauncherSpecification> MakeLauncher(const char* name, float weight)
{
    MVNPtr<ILauncherSpecification> launcher(CreateLauncherSpecification(), adopt);
    launcher->Name = name;
    launcher->Weight = weight;
    return launcher;
}

// Pylon numbers and launchers of a payload's items, in list order.
std::vector<std::pair<std::int32_t, ILauncherSpecification*>> Items(IPayloadSpecification& payload)
{
    std::vector<std::pair<std::int32_t, ILauncherSpecification*>> items;
    const MVNPtr<IPayloadItemSpecifications> list = payload.GetItems();
    // The item list is indexed from 1 through GetCount(), so an empty list runs no iterations.
    for (std::int32_t i = 1; i <= list->GetCount(); ++i) {
        const MVNPtr<IPayloadItemSpecification> item = list->GetItem(i);
        // A raw pointer adds no reference, so collecting items leaves reference counts untouched
        // and comparisons against the fixture's launchers are by identity.
        items.emplace_back(item->PylonNo, item->Launcher.get());
    }
    return items;
}

using ItemList = std::vector<std::pair<std::int32_t, ILauncherSpecification*>>;

class PayloadTest : public ::testing::Test {
protected:
    MVNPtr<IPayloadSpecification> payload{CreatePayloadSpecification(), adopt};
    MVNPtr<ILauncherSpecification> a = MakeLauncher("a", 100.0f);
    MVNPtr<ILauncherSpecification> b = MakeLauncher("b", 250.5f);
    MVNPtr<ILauncherSpecification> c = MakeLauncher("c", 30.0f);
};

TEST_F(PayloadTest, StartsNamelessWithoutItems)
{
    // A count of 1 shows creation handed out exactly the one reference the fixture adopted.
    EXPECT_EQ(payload->GetRef(), 1);
    EXPECT_EQ(payload->Name, "");
    EXPECT_EQ(payload->CLSID, "");
    ASSERT_TRUE(payload->GetItems());
    EXPECT_EQ(payload->GetItems()->GetCount(), 0);
    EXPECT_EQ(payload->GetWeight(), 0.0f);
    EXPECT_FALSE(payload->GetLauncher(1));
}

TEST_F(PayloadTest, ASecondLauncherOnAPylonReplacesTheFirstInItsPlace)
{
    EXPECT_TRUE(payload->AddItem(3, a.get()));
    EXPECT_TRUE(payload->AddItem(5, c.get()));
    // Pylon 3 already holds a, so b takes a's place ahead of pylon 5 rather than being appended;
    // the weight is then 250.5 + 30 = 280.5.
    EXPECT_TRUE(payload->AddItem(3, b.get()));
    EXPECT_EQ(Items(*payload), (ItemList{{3, b.get()}, {5, c.get()}}));
    EXPECT_EQ(payload->GetLauncher(3), b);
    EXPECT_EQ(payload->GetLauncher(5), c);
    EXPECT_FALSE(payload->GetLauncher(4));
    EXPECT_FLOAT_EQ(payload->GetWeight(), 280.5f);
    EXPECT_EQ(a->GetRef(), 1) << "the replaced launcher is released";
}

TEST_F(PayloadTest, SetLauncherAddsReplacesAndRemoves)
{
    // A null launcher means removal, which answers false when the pylon is empty.
    EXPECT_FALSE(payload->SetLauncher(3, nullptr)) << "nothing on pylon 3 to remove";
    EXPECT_TRUE(Items(*payload).empty());

    EXPECT_TRUE(payload->SetLauncher(3, a.get()));
    // Negative pylon numbers are accepted, and new pylons keep insertion order, so -2 stays after
    // 3 even when 3 is replaced.
    EXPECT_TRUE(payload->SetLauncher(-2, c.get()));
    EXPECT_TRUE(payload->SetLauncher(3, b.get()));
    EXPECT_EQ(Items(*payload), (ItemList{{3, b.get()}, {-2, c.get()}}));

    EXPECT_TRUE(payload->SetLauncher(3, nullptr));
    EXPECT_EQ(Items(*payload), (ItemList{{-2, c.get()}}));
    // Pylon 3 was already cleared by the null SetLauncher, so removing it again fails.
    EXPECT_FALSE(payload->RemoveItem(3));
    EXPECT_TRUE(payload->RemoveItem(-2));
    EXPECT_TRUE(Items(*payload).empty());
}

TEST_F(PayloadTest, AddItemRefusesANullLauncher)
{
    payload->AddItem(1, a.get());
    // A null launcher neither clears the occupied pylon 1 nor creates pylon 2.
    EXPECT_FALSE(payload->AddItem(1, nullptr));
    EXPECT_FALSE(payload->AddItem(2, nullptr));
    EXPECT_EQ(Items(*payload), (ItemList{{1, a.get()}}));
}

TEST_F(PayloadTest, WeightSkipsItemsWithoutALauncher)
{
    payload->AddItem(1, a.get());
    // Built directly and added through the item list, this item bypasses AddItem's null check and
    // so carries no launcher.
    MVNPtr<IPayloadItemSpecification> bare(CreatePayloadItemSpecification(), adopt);
    EXPECT_EQ(bare->PylonNo, 0);
    EXPECT_FALSE(bare->Launcher);
    bare->PylonNo = 2;
    payload->GetItems()->Add(bare.get());
    payload->AddItem(3, a.get());
    // Pylons 1 and 3 each add a's 100, giving 200; the launcherless item on pylon 2 adds nothing.
    EXPECT_FLOAT_EQ(payload->GetWeight(), 200.0f) << "the same launcher on two pylons counts twice";
    EXPECT_FALSE(payload->GetLauncher(2));
}

// Items a load hands over become item objects only when first needed:
// whichever operation comes first must see them all, in order, a pylon named
// twice included, exactly as if they had been added one by one.
TEST_F(PayloadTest, LoadedItemsAnswerLikeAddedOnesWhateverIsAskedFirst)
{
    using Ask = void (*)(IPayloadSpecification& payload, ILauncherSpecification* spare);
    // first labels the trace, ask is the operation run first on the freshly loaded payload, and
    // after is the item list expected afterwards.
    struct Case {
        const char* first;
        Ask ask;
        ItemList after;
    };
    // Loaded: {3, a}, {5, b}, {3, c}; the spare launcher is c.
    const Case cases[] = {
        {"GetItems", [](IPayloadSpecification& p, ILauncherSpecification*) { p.GetItems(); },
         {{3, a.get()}, {5, b.get()}, {3, c.get()}}},
        {"GetWeight", [](IPayloadSpecification& p, ILauncherSpecification*) { EXPECT_FLOAT_EQ(p.GetWeight(), 380.5f); },
         {{3, a.get()}, {5, b.get()}, {3, c.get()}}},
        {"GetLauncher",
         [](IPayloadSpecification& p, ILauncherSpecification*) { EXPECT_EQ(p.GetLauncher(3)->Name, "a"); },
         {{3, a.get()}, {5, b.get()}, {3, c.get()}}},
        {"AddItem on a loaded pylon",
         [](IPayloadSpecification& p, ILauncherSpecification* spare) { EXPECT_TRUE(p.AddItem(5, spare)); },
         {{3, a.get()}, {5, c.get()}, {3, c.get()}}},
        {"AddItem on a new pylon",
         [](IPayloadSpecification& p, ILauncherSpecification* spare) { EXPECT_TRUE(p.AddItem(9, spare)); },
         {{3, a.get()}, {5, b.get()}, {3, c.get()}, {9, c.get()}}},
        {"RemoveItem", [](IPayloadSpecification& p, ILauncherSpecification*) { EXPECT_TRUE(p.RemoveItem(3)); },
         {{5, b.get()}, {3, c.get()}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.first);
        // A fresh payload per case keeps each first operation from seeing items made by an earlier
        // case.
        const MVNPtr<CPayloadSpecification> loaded = MakeInstance<CPayloadSpecification>();
        std::vector<CPayloadSpecification::LoadedItem> items{{3, a}, {5, b}};
        loaded->AppendLoadedItems(items);
        // Reassigning the vector drops its own reference to a, so the count checked next is the
        // fixture's plus the payload's.
        items = {{3, c}};
        loaded->AppendLoadedItems(items);
        EXPECT_EQ(a->GetRef(), 2) << "held once by the payload";
        test.ask(*loaded, c.get());
        EXPECT_EQ(Items(*loaded), test.after);
        EXPECT_EQ(loaded->GetItems(), loaded->GetItems()) << "made once";

        // This load comes after the item list already exists, so it must be appended to that list
        // instead of waiting for a later build.
        items = {{1, b}};
        loaded->AppendLoadedItems(items);
        EXPECT_EQ(Items(*loaded).back(), (std::pair<std::int32_t, ILauncherSpecification*>{1, b.get()}))
            << "items loaded later join the list made";
    }
    // Each case's payload goes out of scope at the end of its iteration and releases a, leaving
    // only the fixture's reference.
    EXPECT_EQ(a->GetRef(), 1) << "every payload let go of it";
}

TEST(PayloadItemSpecificationsTest, FindByPylonAnswersTheFirstItemOfThatNumber)
{
    MVNPtr<IPayloadItemSpecifications> items = MakeInstance<CPayloadItemSpecifications>();
    // An empty list answers null for any number, 0 included.
    EXPECT_FALSE(items->FindByPylon(0));
    MVNPtr<IPayloadItemSpecification> first(CreatePayloadItemSpecification(), adopt);
    MVNPtr<IPayloadItemSpecification> second(CreatePayloadItemSpecification(), adopt);
    // Add accepts a second item with the same pylon number; FindByPylon returns the one added
    // first.
    first->PylonNo = second->PylonNo = 4;
    items->Add(first.get());
    items->Add(second.get());
    EXPECT_EQ(items->FindByPylon(4), first);
    // Matching is on the exact number, so -4 does not find pylon 4.
    EXPECT_FALSE(items->FindByPylon(-4));
}

TEST(PayloadSpecificationsTest, FindByCLSIDAndContainsByIdentity)
{
    MVNPtr<IPayloadSpecifications> list(CreatePayloadSpecifications(), adopt);
    EXPECT_EQ(list->GetRef(), 1);
    MVNPtr<IPayloadSpecification> first(CreatePayloadSpecification(), adopt);
    MVNPtr<IPayloadSpecification> second(CreatePayloadSpecification(), adopt);
    MVNPtr<IPayloadSpecification> outside(CreatePayloadSpecification(), adopt);
    first->CLSID = second->CLSID = outside->CLSID = "{P}";
    list->Add(first.get());
    list->Add(second.get());

    EXPECT_EQ(list->Find("{P}"), first);
    // CLSID lookup is case-sensitive.
    EXPECT_FALSE(list->Find("{p}"));
    // All three payloads share a CLSID, so only identity separates second, which was added, from
    // outside, which was not.
    EXPECT_TRUE(list->Contains(second.get()));
    EXPECT_FALSE(list->Contains(outside.get()));
    EXPECT_FALSE(list->Contains(nullptr));
}

class PylonTest : public ::testing::Test {
protected:
    // Launchers go into the category by raw pointer, and the category is attached to the pylon
    // before it is returned.
    MVNPtr<IWeaponCategory> AddCategory(std::initializer_list<ILauncherSpecification*> launchers)
    {
        MVNPtr<IWeaponCategory> category = MakeInstance<CWeaponCategory>();
        for (ILauncherSpecification* launcher : launchers)
            category->GetLauncherSpecifications()->Add(launcher);
        pylon->GetWeaponCategories()->Add(category.get());
        return category;
    }

    MVNPtr<IPylonSpecification> pylon = MakeInstance<CPylonSpecification>();
    MVNPtr<ILauncherSpecification> a = MakeLauncher("LM-5", 105.0f);
    MVNPtr<ILauncherSpecification> b = MakeLauncher("LM-8", 253.0f);
    // Same name and weight as b but a separate object, to show that allowance goes by identity.
    MVNPtr<ILauncherSpecification> twinOfB = MakeLauncher("LM-8", 253.0f);
};

TEST_F(PylonTest, StartsAtZeroWithoutWeaponCategories)
{
    EXPECT_EQ(pylon->GetRef(), 1);
    // All six position and angle fields start at zero.
    for (float value : {pylon->X, pylon->Y, pylon->Z, pylon->FiX, pylon->FiY, pylon->FiZ})
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(pylon->Type, 0);
    ASSERT_TRUE(pylon->GetWeaponCategories());
    EXPECT_EQ(pylon->GetWeaponCategories()->GetCount(), 0);
    // With no weapon categories, no launcher is allowed.
    EXPECT_FALSE(pylon->IsLauncherAllowed(a.get()));
}

TEST_F(PylonTest, AllowsTheVeryLaunchersOfItsWeaponCategories)
{
    AddCategory({a.get()});
    AddCategory({b.get()});
    EXPECT_TRUE(pylon->IsLauncherAllowed(a.get()));
    EXPECT_TRUE(pylon->IsLauncherAllowed(b.get())) << "listed under the second category";
    EXPECT_FALSE(pylon->IsLauncherAllowed(twinOfB.get())) << "equal name, another object";
    EXPECT_FALSE(pylon->IsLauncherAllowed(nullptr));
}

}  // namespace
}  // namespace mervane
