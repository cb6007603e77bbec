/*
 * Tests how the custom data store keeps default mission options: SetDefaultMissionOptions writes
 * them as an ApplicationOptions element, creating the file if it is missing. After that, memory
 * holds the object read back rather than the one passed in. Failures are not returned but reported
 * through the debug output, which the fixture collects.
 */
#include <gtest/gtest.h>

#include <string>

#include "mervane/platform/debug_output.h"
#include "mission/options.h"
#include "support/failing_file_system.h"
#include "tests/application/application_fixture.h"

namespace mervane::testing {
namespace {

// Installs a debug sink that collects every message. Two non-default values, 42 and 3, are set so
// the tests can recognise the options after they are read back.
class DefaultOptionsTest : public CustomDataTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run first, since it provides data, file and folder.
        CustomDataTest::SetUp();
        SetDebugSink([this](std::string_view text) { debug += text; });
        options->SetMissilesEffectiveness(42);
        options->WorldDensity = 3;
    }

    MVNPtr<IMissionOptions> options = MakeInstance<CMissionOptions>();
    std::string debug;
};

TEST_F(DefaultOptionsTest, AMissingFileIsMadeAndTheOptionsAreReadBack)
{
    EXPECT_FALSE(data->LoadCustomData(file));
    // Unlike the country and payload writers, this setter creates a missing file.
    data->SetDefaultMissionOptions(options.get());
    const std::string text = Text();
    EXPECT_NE(text.find(R"(<MECustom><ApplicationOptions MissionOptionsID="1">)"), std::string::npos) << text;

    const MVNPtr<IMissionOptions> stored = data->GetDefaultMissionOptions();
    ASSERT_TRUE(stored);
    // Memory holds the object parsed from the file, not the caller's object.
    EXPECT_NE(stored, options) << "the object read back takes the place of the one given";
    EXPECT_EQ(stored->GetMissilesEffectiveness(), 42);
    EXPECT_EQ(stored->WorldDensity, 3);

    // A later load reads them; a file without them leaves the member as it was.
    ReleaseApplicationCustomData();
    // A fresh store is taken, so any options it shows must come from the file.
    data = GetApplicationCustomData();
    // The load still fails because the file has no Planes, but the options element is read.
    EXPECT_FALSE(data->LoadCustomData(file)) << "no Planes";
    ASSERT_TRUE(data->GetDefaultMissionOptions());
    EXPECT_EQ(data->GetDefaultMissionOptions()->GetMissilesEffectiveness(), 42);
    const MVNPtr<IMissionOptions> kept = data->GetDefaultMissionOptions();
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    // Loading a file without an options element leaves the held object unchanged.
    EXPECT_EQ(data->GetDefaultMissionOptions(), kept);
    EXPECT_TRUE(debug.empty()) << debug;
}

TEST_F(DefaultOptionsTest, SavingThemKeepsTheRestOfTheFileAndReplacesTheirElement)
{
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    data->SetDefaultMissionOptions(options.get());
    options->SetMissilesEffectiveness(7);
    data->SetDefaultMissionOptions(options.get());
    const std::string text = Text();
    // A second save replaces the element, so the first and last search positions match.
    EXPECT_EQ(text.find("<ApplicationOptions"), text.rfind("<ApplicationOptions")) << "one element only";
    EXPECT_NE(text.find("<Planes>"), std::string::npos);
    ASSERT_TRUE(data->LoadCustomData(file));
    EXPECT_EQ(data->GetDefaultMissionOptions()->GetMissilesEffectiveness(), 7);
    // Task 15 still gathers the sample's three payloads, showing the planes survived the options
    // save.
    EXPECT_EQ(Payloads("{skarn}", 15).size(), 3u);
}

TEST_F(DefaultOptionsTest, WithoutAFileNameOrOptionsNothingIsWritten)
{
    // With no file name, a null argument clears the options. A non-null one is kept as that very
    // object, and nothing is written.
    data->SetDefaultMissionOptions(nullptr);
    EXPECT_FALSE(data->GetDefaultMissionOptions());
    data->SetDefaultMissionOptions(options.get());
    EXPECT_EQ(data->GetDefaultMissionOptions(), options);
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(DefaultOptionsTest, ADamagedFileIsLeftAsItWasAndTheDebugOutputSaysSo)
{
    TemporaryFolder::Write(file, "<MECustom><Planes>");
    EXPECT_FALSE(data->LoadCustomData(file));
    data->SetDefaultMissionOptions(options.get());
    EXPECT_EQ(Text(), "<MECustom><Planes>");
    // Because a damaged file is never written over, memory keeps the given object and the debug
    // output reports the failure.
    EXPECT_EQ(data->GetDefaultMissionOptions(), options) << "memory keeps what it was given";
    EXPECT_NE(debug.find("default mission options could not be saved"), std::string::npos) << debug;
}

TEST_F(DefaultOptionsTest, AFailedSaveLeavesTheFileAsItWas)
{
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    const std::string before = Text();
    FailingFileSystem failing(FailingFileSystem::Call::Rename, 1);
    ScopedFileSystem scoped(failing);
    data->SetDefaultMissionOptions(options.get());
    EXPECT_TRUE(failing.Fired());
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(data->GetDefaultMissionOptions(), options);
    // The debug message names the file that could not be saved.
    EXPECT_NE(debug.find(file), std::string::npos) << debug;
}

TEST_F(DefaultOptionsTest, StoredOptionsThatDoNotReadAreNone)
{
    // An ID of 2, a non-number, or a missing ID all give no options.
    for (const char* text : {R"(<MECustom><ApplicationOptions MissionOptionsID="2"/></MECustom>)",
                             R"(<MECustom><ApplicationOptions MissionOptionsID="one"/></MECustom>)",
                             R"(<MECustom><ApplicationOptions/></MECustom>)"}) {
        TemporaryFolder::Write(file, text);
        // A fresh store for each text, so nothing carries over from the previous pass.
        ReleaseApplicationCustomData();
        data = GetApplicationCustomData();
        EXPECT_FALSE(data->LoadCustomData(file));
        EXPECT_FALSE(data->GetDefaultMissionOptions()) << text;
    }
}

}  // namespace
}  // namespace mervane::testing
