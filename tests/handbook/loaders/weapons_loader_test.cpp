/*
 * Checks what the weapons loader builds from weapons.xml, which is loaded after categories.xml so
 * the weapon categories it names already exist. The checks cover launcher fields and textures,
 * draw elements and their arguments, category links, a repeated CLSID and required devices. Every
 * test starts from the same load made in SetUp.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/handbook_fixture.h"

namespace mervane::testing {
namespace {

using ::testing::ElementsAre;

class WeaponsLoaderTest : public HandBookTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first. If the load then fails, the ASSERT ends SetUp and gtest skips
        // the test body.
        HandBookTest::SetUp();
        ASSERT_TRUE(Load({"categories.xml", "weapons.xml"}));
    }
};

TEST_F(WeaponsLoaderTest, LaunchersTakeTheirFieldsAndCategories)
{
    const MVNPtr<ILauncherSpecification> lm3 = Find<ILauncherSpecification>("{lm3}");
    ASSERT_TRUE(lm3);
    EXPECT_EQ(lm3->Name, "LM-3");
    // WorldTypeID is read through the IWorldTypeIDKeeper interface of the same object.
    EXPECT_EQ(MVNPtr<IWorldTypeIDKeeper>(lm3)->WorldTypeID, 60);
    EXPECT_FLOAT_EQ(lm3->Weight, 45.5f);
    EXPECT_EQ(lm3->GetTextureName(), "lm3pic.dds");
    // The default texture is the launcher's name with .dds added, so Pod gives Pod.dds.
    EXPECT_EQ(Find<ILauncherSpecification>("{pod}")->GetTextureName(), "Pod.dds") << "no Picture keeps the default";

    EXPECT_THAT(Clsids(lm3->GetCategories()), ElementsAre("{missiles}", "{bombs}"))
        << "its weapon category, then the section's (unknown ones left out)";
    EXPECT_TRUE(Category("{missiles}")->GetSpecifications()->Find("{lm3}"));
    EXPECT_TRUE(Category("{bombs}")->GetSpecifications()->Find("{lm3}"));
}

TEST_F(WeaponsLoaderTest, ElementPositionsMapXYZToAltitudeLongitudeLatitude)
{
    const MVNPtr<IDrawElementsKeeper> lm3 = Find<IDrawElementsKeeper>("{lm3}");
    const MVNPtr<ILauncherElementSpecifications> elements = lm3->GetDrawElements();
    ASSERT_EQ(elements->GetCount(), 2) << "an element without Position is left out";

    const MVNPtr<ILauncherElementSpecification> body = elements->GetItem(1);
    EXPECT_EQ(body->ShapeName, "body");
    // The X, Y and Z of Position go to Altitude, Longitude and Latitude in that order, here 1.5,
    // -2.25 and 3.0.
    EXPECT_DOUBLE_EQ(body->Position->Altitude, 1.5);
    EXPECT_DOUBLE_EQ(body->Position->Longitude, -2.25);
    EXPECT_DOUBLE_EQ(body->Position->Latitude, 3.0);

    const MVNPtr<IDrawArguments> arguments = body->GetDrawArguments();
    ASSERT_EQ(arguments->GetCount(), 2) << "only the DrawArg children of Position";
    // The arguments keep their file order, and each has an integer Key and a float Value.
    EXPECT_EQ(arguments->GetItem(1)->Key, 3);
    EXPECT_FLOAT_EQ(arguments->GetItem(1)->Value, 0.5f);
    EXPECT_EQ(arguments->GetItem(2)->Key, 7);

    const MVNPtr<ILauncherElementSpecification> heightOnly = elements->GetItem(2);
    EXPECT_EQ(heightOnly->ShapeName, "height only");
    // Only the height is given, so the missing Y and Z read as 0.
    EXPECT_DOUBLE_EQ(heightOnly->Position->Altitude, 1.5);
    EXPECT_DOUBLE_EQ(heightOnly->Position->Longitude, 0.0);
    EXPECT_DOUBLE_EQ(heightOnly->Position->Latitude, 0.0);
}

TEST_F(WeaponsLoaderTest, AnUnknownWeaponCategorySkipsOnlyItsOwnLaunchers)
{
    // The launcher checked here as skipped is not in the general registry.
    EXPECT_FALSE(service_->FindObject("{lost}"));
    EXPECT_THAT(Names(Category("{bombs}")->GetSpecifications()), ElementsAre("LM-3", "Twin", "Pod", "Twin again"))
        << "the bombs' own launchers and, through the section defaults, every other one";
}

TEST_F(WeaponsLoaderTest, TheLaterOfTwoLaunchersWithOneClsidIsRegistered)
{
    // The CLSID registry keeps the later definition, so {twin} resolves to Twin again.
    EXPECT_EQ(Find<ILauncherSpecification>("{twin}")->Name, "Twin again");
    EXPECT_TRUE(Category("{missiles}")->GetSpecifications()->Find("{twin}")) << "both stay in their categories";
    // The missiles category's Find returns the first Twin, so the category list holds the two
    // objects separately.
    EXPECT_EQ(Category("{missiles}")->GetSpecifications()->Find("{twin}")->Name, "Twin");
}

TEST_F(WeaponsLoaderTest, RequiredDevicesAreResolvedOnlyAmongWhatIsLoadedByThen)
{
    // Another launcher is found, even one defined later in the section; a
    // car, whose section comes later in the load, is not.
    ASSERT_TRUE(Find<ICarSpecification>("{truck}"));
    // Pod is defined later in the section yet is found; the truck is loaded by a later section and
    // is left out, although it exists by the time of this check.
    EXPECT_THAT(Names(Find<ILauncherSpecification>("{lm3}")->GetRequiredDevices()), ElementsAre("Pod"));
    EXPECT_EQ(Find<ILauncherSpecification>("{pod}")->GetRequiredDevices()->GetCount(), 0);
}

}  // namespace
}  // namespace mervane::testing
