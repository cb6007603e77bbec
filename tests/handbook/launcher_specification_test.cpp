/*
 * Tests the launcher specification made by CreateLauncherSpecification and the
 * CLauncherSpecifications list. It covers the defaults of a new launcher, reference counts while a
 * caller sets its members, the texture-name fallback, and draw elements and arguments that stay
 * out of their lists until added. It also checks that Contains matches by object identity. Each
 * launcher is wrapped with adopt, so the pointer takes the factory's one reference and GetRef
 * starts at 1.
 */
#include "handbook/launcher_specification.h"

#include <gtest/gtest.h>

#include <string>

#include "mervane/interfaces.h"

namespace mervane {
namespace {

TEST(LauncherSpecificationTest, StartsEmptyWithOneReference)
{
    MVNPtr<ILauncherSpecification> launcher(CreateLauncherSpecification(), adopt);
    EXPECT_EQ(launcher->GetRef(), 1);
    EXPECT_EQ(launcher->Name, "Unknown Specification");
    EXPECT_EQ(launcher->CLSID, "");
    EXPECT_EQ(launcher->Rate, 0);
    EXPECT_EQ(launcher->Weight, 0.0f);
    // WorldTypeID is reached through a second interface queried from the same object; the
    // temporary pointer releases its reference at the end of the line.
    EXPECT_EQ(MVNPtr<IWorldTypeIDKeeper>(launcher)->WorldTypeID, 0);
    for (const auto& count : {launcher->GetCategories()->GetCount(), launcher->GetRequiredDevices()->GetCount(),
                              MVNPtr<IDrawElementsKeeper>(launcher)->GetDrawElements()->GetCount()})
        EXPECT_EQ(count, 0);
}

// Every public member is the caller's to clear or replace: none of them may
// hold a reference the launcher depends on.
TEST(LauncherSpecificationTest, ACallerMaySetEveryPublicMember)
{
    // The destructor sets the caller's flag, so the test can see exactly which Reset drops the
    // last reference.
    struct Watched : CLauncherSpecification {
        explicit Watched(bool* gone) : gone_(gone) {}
        ~Watched() override { *gone_ = true; }
        bool* gone_;
    };
    bool gone = false;
    MVNPtr<ILauncherSpecification> launcher(CreateInstance<Watched>(&gone), adopt);
    // Querying IWorldObject adds a second reference, which is why GetRef reads 2 from here on.
    MVNPtr<IWorldObject> object(launcher);
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->Specification);
    EXPECT_EQ(launcher->GetRef(), 2);

    object->Specification = nullptr;
    MVNPtr<ILauncherSpecification> other(CreateLauncherSpecification(), adopt);
    object->Specification = other;
    // Pointing the launcher's Specification at itself and clearing it again must leave the count
    // unchanged, checked below.
    object->Specification = launcher;
    object->Specification = nullptr;
    launcher->Name = "";
    launcher->CLSID = "{L}";
    launcher->Rate = 3;
    launcher->Weight = 12.5f;
    MVNPtr<IWorldTypeIDKeeper>(launcher)->WorldTypeID = 40;
    EXPECT_EQ(launcher->GetRef(), 2);
    // With Name now empty, the texture name falls back to the bare ".dds" suffix.
    EXPECT_EQ(launcher->GetTextureName(), ".dds");
    EXPECT_EQ(other->GetRef(), 1);

    object->Specification = other;
    // Dropping the IWorldObject view leaves one reference, so the launcher must still be alive.
    object.Reset();
    EXPECT_FALSE(gone);
    launcher.Reset();
    EXPECT_TRUE(gone);
    // The count of other falls back to 1 only if the destroyed launcher released the Specification
    // it held.
    EXPECT_EQ(other->GetRef(), 1) << "its Specification went with it";
}

TEST(LauncherSpecificationTest, TextureNameFallsBackToTheNameWithDds)
{
    MVNPtr<ILauncherSpecification> launcher(CreateLauncherSpecification(), adopt);
    const struct {
        const char* name;
        const char* texture;
        const char* expected;
    } cases[] = {
        {"LM-5", "", "LM-5.dds"},
        {"", "", ".dds"},
        {"LM-5", "lm5_skin.bmp", "lm5_skin.bmp"},
        {"LM-5", "", "LM-5.dds"},
    };
    // All cases run on one launcher in order, so the last row shows that an empty texture name
    // restores the fallback after an explicit one was set.
    for (const auto& c : cases) {
        launcher->Name = c.name;
        launcher->SetTextureName(c.texture);
        EXPECT_EQ(launcher->GetTextureName(), c.expected) << c.name << " / " << c.texture;
    }
}

TEST(LauncherSpecificationTest, NewDrawElementsAndArgumentsAreNotListedByThemselves)
{
    MVNPtr<ILauncherSpecification> launcher(CreateLauncherSpecification(), adopt);
    const MVNPtr<IDrawElementsKeeper> keeper(launcher);
    const MVNPtr<ILauncherElementSpecification> element = keeper->CreateDrawElement();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->GetRef(), 1);
    EXPECT_EQ(keeper->GetDrawElements()->GetCount(), 0);
    // Each call builds a new element rather than returning a cached one.
    EXPECT_NE(keeper->CreateDrawElement(), element);

    ASSERT_TRUE(element->Position);
    EXPECT_EQ(element->Position->Latitude, 0.0);
    EXPECT_EQ(element->Position->Altitude, 0.0);
    EXPECT_EQ(element->ShapeName, "");

    const MVNPtr<IDrawArgument> argument = element->CreateDrawArgument();
    ASSERT_TRUE(argument);
    EXPECT_EQ(argument->Key, 0);
    EXPECT_EQ(argument->Value, 0.0f);
    EXPECT_EQ(element->GetDrawArguments()->GetCount(), 0);

    element->GetDrawArguments()->Add(argument.get());
    keeper->GetDrawElements()->Add(element.get());
    // Collections are indexed from 1, so GetItem(1) is the first added entry.
    EXPECT_EQ(keeper->GetDrawElements()->GetItem(1)->GetDrawArguments()->GetItem(1), argument);
}

TEST(LauncherSpecificationsTest, ContainsGoesByIdentity)
{
    // The two specifications get identical Name and CLSID, so Contains can only tell them apart by
    // pointer; nullptr is never contained.
    MVNPtr<ILauncherSpecifications> list = MakeInstance<CLauncherSpecifications>();
    MVNPtr<ILauncherSpecification> listed(CreateLauncherSpecification(), adopt);
    MVNPtr<ILauncherSpecification> twin(CreateLauncherSpecification(), adopt);
    listed->Name = twin->Name = "LM-5";
    listed->CLSID = twin->CLSID = "{LM5}";
    list->Add(listed.get());

    EXPECT_TRUE(list->Contains(listed.get()));
    EXPECT_FALSE(list->Contains(twin.get()));
    EXPECT_FALSE(list->Contains(nullptr));
}

}  // namespace
}  // namespace mervane
