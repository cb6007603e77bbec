/*
 * Tests the store that loads an XML file of default allied and enemy countries and per-plane
 * custom payloads grouped by task, and writes changes back into that file. Each test works on the
 * CustomDataTest fixture's data object, handbook service, temporary folder and file path. A load
 * comes first because the writers act on the file name the last load remembered. Checks cover both
 * the file text and the lists in memory: a writer that fails leaves both as they were, and with no
 * file to write to, setters change only memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/custom_data.h"
#include "handbook/launcher_specification.h"
#include "mervane/platform/debug_output.h"
#include "support/failing_file_system.h"
#include "tests/application/application_fixture.h"

namespace mervane::testing {
namespace {

using Strings = std::vector<std::string>;

TEST_F(CustomDataTest, LoadingReadsCountriesAndPayloadsTheHandBookKnows)
{
    // CopyOfSample puts the sample at the fixture's file path, as the FileName check below shows.
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    EXPECT_EQ(data->FileName, file);
    EXPECT_EQ(Names(data->GetAllies()), (Strings{"Corvessa", "Talmor"})) << "no country, or not a country: dropped";
    EXPECT_EQ(Names(data->GetEnemies()), Strings{"Ostrava"});

    // Payloads lists the names a plane has under one task. Task 15 gathers the plane's payloads
    // from every task in file order: the one from task 1, then the two from task 4.
    EXPECT_EQ(Payloads("{skarn}", 1), Strings{"Two LM-3"});
    EXPECT_EQ(Payloads("{skarn}", 4), (Strings{"Four LM-5", "Light"}));
    EXPECT_EQ(Payloads("{skarn}", 15), (Strings{"Two LM-3", "Four LM-5", "Light"})) << "the task 99 is none";
    EXPECT_EQ(Payloads("{orlet}", 15), Strings{"Orlet strike"});

    // Items on launchers the handbook lacks, or on no pylon number, are dropped.
    const MVNPtr<IPayloadSpecification> intercept = data->GetPlaneCustomData("{skarn}")->GetPayloads(Task(1).get())->GetItem(1);
    EXPECT_EQ(intercept->CLSID, "{p-intercept}");
    const MVNPtr<IPayloadItemSpecifications> items = intercept->GetItems();
    // The intercept payload keeps only two of its stored items, those on pylons 1 and 6; GetItem
    // counts from 1.
    ASSERT_EQ(items->GetCount(), 2);
    EXPECT_EQ(items->GetItem(1)->PylonNo, 1);
    EXPECT_EQ(items->GetItem(2)->PylonNo, 6);
    EXPECT_EQ(items->GetItem(2)->Launcher, Launcher("{lm3}"));
}

TEST_F(CustomDataTest, AMissingFileIsRememberedAndNeverMadeByTheCountries)
{
    // The load fails, but the file name is still remembered and both country lists are empty.
    EXPECT_FALSE(data->LoadCustomData(file));
    EXPECT_EQ(data->FileName, file);
    EXPECT_FALSE(data->GetDefaultMissionOptions());
    EXPECT_EQ(data->GetAllies()->GetCount(), 0);
    EXPECT_EQ(data->GetEnemies()->GetCount(), 0);

    const MVNPtr<ICountrySpecifications> list = service->GetCountrySpecifications();
    // SetAllies returns false because there is no file to write, yet the three handbook countries
    // are still taken into memory.
    EXPECT_FALSE(data->SetAllies(list.get()));
    EXPECT_EQ(data->GetAllies()->GetCount(), 3) << "memory takes the list";
    // Neither the country setter nor the payload writer creates a missing file, so the folder
    // stays empty.
    EXPECT_FALSE(Plane("{skarn}")->SaveCustomPayload(Task(1).get(), Payload("{p}", "P").get()));
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(CustomDataTest, AFileWithoutPlanesGivesItsCountriesAndFalse)
{
    TemporaryFolder::Write(file, R"(<MECustom><DefaultCountries><Enemy><Country CLSID="{talmor}"/></Enemy>)"
                                 R"(</DefaultCountries></MECustom>)");
    // A file with no Planes element loads as false, but its default countries are still read.
    EXPECT_FALSE(data->LoadCustomData(file));
    EXPECT_EQ(Names(data->GetEnemies()), Strings{"Talmor"});
    EXPECT_EQ(data->GetAllies()->GetCount(), 0);
}

TEST_F(CustomDataTest, ReloadingReplacesThePlaneEntriesOnlyWhenTheFileHasPlanes)
{
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    const MVNPtr<IPlaneCustomData> before = data->GetPlaneCustomData("{skarn}");
    // A second load of a file with planes builds new plane entries, so the pointer held from
    // before no longer matches.
    ASSERT_TRUE(data->LoadCustomData(file));
    EXPECT_NE(data->GetPlaneCustomData("{skarn}"), before);

    const MVNPtr<IPlaneCustomData> kept = data->GetPlaneCustomData("{skarn}");
    // other.xml was never written, so this load fails. The plane entries from the last good load
    // stay, while the country lists are cleared.
    EXPECT_FALSE(data->LoadCustomData(folder / "other.xml"));
    EXPECT_EQ(data->GetPlaneCustomData("{skarn}"), kept);
    EXPECT_EQ(data->GetAllies()->GetCount(), 0) << "the countries are read anew";
}

TEST_F(CustomDataTest, CountryListsAreHandedOutAsCopies)
{
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    const MVNPtr<ICountrySpecifications> first = data->GetAllies();
    const MVNPtr<ICountrySpecifications> second = data->GetAllies();
    // Each GetAllies call makes a new copy. Clearing one copy leaves the stored list, which still
    // has two countries.
    EXPECT_NE(first, second);
    EXPECT_EQ(Names(first), Names(second));
    first->Clear();
    EXPECT_EQ(data->GetAllies()->GetCount(), 2);

    ICountrySpecifications* copy = nullptr;
    // CopyCountrySpecifications refuses a null source or a null out-pointer.
    EXPECT_FALSE(CopyCountrySpecifications(nullptr, &copy));
    EXPECT_FALSE(CopyCountrySpecifications(second.get(), nullptr));
}

TEST_F(CustomDataTest, SettingCountriesRewritesTheirSectionAtTheEnd)
{
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    // A null list is refused before anything is written.
    EXPECT_FALSE(data->SetAllies(nullptr));

    const MVNPtr<ICountrySpecifications> list = service->GetCountrySpecifications();
    // After Corvessa is removed from the handbook's three countries, the list keeps Talmor and
    // Ostrava in handbook order.
    list->Remove(list->Find("{corvessa}").get());
    ASSERT_TRUE(data->SetAllies(list.get()));
    EXPECT_EQ(Names(data->GetAllies()), (Strings{"Talmor", "Ostrava"}));

    const std::string text = Text();
    // The Allies element is written again after Enemy, with both Name and CLSID attributes on each
    // country.
    EXPECT_NE(text.find(R"(<Enemy><Country Name="Ostrava" CLSID="{ostrava}"/></Enemy>)"
                        R"(<Allies><Country Name="Talmor" CLSID="{talmor}"/><Country Name="Ostrava" CLSID="{ostrava}"/>)"
                        R"(</Allies>)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<Planes>"), std::string::npos) << "the rest of the file stays";

    // Reading the file back gives the same lists, so memory and file agree.
    ASSERT_TRUE(data->LoadCustomData(file));
    EXPECT_EQ(Names(data->GetAllies()), (Strings{"Talmor", "Ostrava"}));
    EXPECT_EQ(Names(data->GetEnemies()), Strings{"Ostrava"});
}

TEST_F(CustomDataTest, WithoutAFileNameSettersChangeMemoryOnly)
{
    const MVNPtr<ICountrySpecifications> list = service->GetCountrySpecifications();
    // With no file name, the setter reports failure but memory still takes all three countries,
    // and no file appears.
    EXPECT_FALSE(data->SetEnemies(list.get()));
    EXPECT_EQ(data->GetEnemies()->GetCount(), 3);
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(CustomDataTest, SavingAPayloadMakesWhatIsMissingAndReplacesByClsid)
{
    TemporaryFolder::Write(file, "<MECustom/>");
    // A bare MECustom root fails to load because it has no Planes element, but it sets the file
    // name that the payload writer needs.
    ASSERT_FALSE(data->LoadCustomData(file));
    const MVNPtr<IPlaneSpecification> skarn = Plane("{skarn}");
    const MVNPtr<ITask> strike = Task(4);

    const auto heavy = Payload("{p-heavy}", "Heavy", {{2, "{lm5}"}, {5, "{lm3}"}});
    heavy->GetItems()->GetItem(1)->Launcher.Reset();  // an item without a launcher is not written
    // The first save creates the Planes, Plane and Task elements. Each payload element carries its
    // CLSID and name, and each item carries PylonNo and LauncherCLSID.
    ASSERT_TRUE(skarn->SaveCustomPayload(strike.get(), heavy.get()));
    const auto light = Payload("{p-light}", "Light");
    ASSERT_TRUE(skarn->SaveCustomPayload(strike.get(), light.get()));
    EXPECT_EQ(Text(), R"(<?xml version="1.0" encoding="UTF-8"?>)"
                      R"(<MECustom><Planes><Plane CLSID="{skarn}"><Task ID="4">)"
                      R"(<Payload CLSID="{p-heavy}" Name="Heavy"><Item PylonNo="5" LauncherCLSID="{lm3}"/></Payload>)"
                      R"(<Payload CLSID="{p-light}" Name="Light"/></Task></Plane></Planes></MECustom>)");

    // The same CLSID replaces the stored element; the other payload stays.
    const auto heavier = Payload("{p-heavy}", "Heavier", {{1, "{lm5}"}});
    // In the file, a save whose CLSID is already stored takes out the old element and appends the
    // new one after the others.
    ASSERT_TRUE(skarn->SaveCustomPayload(strike.get(), heavier.get()));
    EXPECT_EQ(Text(), R"(<?xml version="1.0" encoding="UTF-8"?>)"
                      R"(<MECustom><Planes><Plane CLSID="{skarn}"><Task ID="4">)"
                      R"(<Payload CLSID="{p-light}" Name="Light"/>)"
                      R"(<Payload CLSID="{p-heavy}" Name="Heavier"><Item PylonNo="1" LauncherCLSID="{lm5}"/></Payload>)"
                      R"(</Task></Plane></Planes></MECustom>)");

    // In memory, a save takes out only the object it is given. heavier is a new object, so the old
    // heavy stays listed until the reload below reads the file.
    EXPECT_EQ(Names(skarn->GetCustomPayloads(strike.get())), (Strings{"Heavy", "Light", "Heavier"}))
        << "memory takes out the very object it is given";
    EXPECT_EQ(Payloads("{skarn}", 15), (Strings{"Heavy", "Light", "Heavier"}));
    // IsCustomPayload is true only for a payload stored under this plane. It is false for the
    // plane's default payload and for a payload stored under another plane.
    EXPECT_TRUE(skarn->IsCustomPayload(heavier.get()));
    EXPECT_FALSE(skarn->IsCustomPayload(skarn->GetDefaultPayload().get()));
    EXPECT_FALSE(Plane("{orlet}")->IsCustomPayload(heavier.get()));

    ASSERT_TRUE(data->LoadCustomData(file));
    EXPECT_EQ(Payloads("{skarn}", 4), (Strings{"Light", "Heavier"}));
    // After reload, task 15 shows the file's order: light first, then the replaced heavy payload.
    EXPECT_EQ(Clsids(Plane("{skarn}")->GetCustomPayloads(Task(15).get())), (Strings{"{p-light}", "{p-heavy}"}));
}

TEST_F(CustomDataTest, SavingTheSamePayloadAgainMovesItToTheEnd)
{
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    const MVNPtr<IPlaneSpecification> skarn = Plane("{skarn}");
    const MVNPtr<IPayloadSpecification> strike = skarn->GetCustomPayloads(Task(4).get())->GetItem(1);
    // Saving an object that is already stored moves it to the end in both file and memory. Here
    // Four LM-5 goes after Light, and the task 15 list becomes Two LM-3, Light, Four LM-5.
    ASSERT_TRUE(skarn->SaveCustomPayload(Task(4).get(), strike.get()));
    EXPECT_EQ(Payloads("{skarn}", 4), (Strings{"Light", "Four LM-5"}));
    EXPECT_EQ(Payloads("{skarn}", 15), (Strings{"Two LM-3", "Light", "Four LM-5"}));
}

TEST_F(CustomDataTest, RemovingTheLastPayloadsTakesEmptyTasksAndThePlaneAway)
{
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    const MVNPtr<IPlaneSpecification> orlet = Plane("{orlet}");
    const MVNPtr<IPayloadSpecification> only = orlet->GetCustomPayloads(Task(4).get())->GetItem(1);
    // Removing orlet's only payload empties its task, and the emptied plane then goes from the
    // file as well.
    ASSERT_TRUE(orlet->RemoveCustomPayload(Task(4).get(), only.get()));
    EXPECT_EQ(Text().find("{orlet}"), std::string::npos);
    EXPECT_EQ(Payloads("{orlet}", 15), Strings{});
    EXPECT_FALSE(orlet->IsCustomPayload(only.get()));

    // The first task left without a payload goes, only that one.
    const MVNPtr<IPlaneSpecification> skarn = Plane("{skarn}");
    const MVNPtr<IPayloadSpecification> intercept = skarn->GetCustomPayloads(Task(1).get())->GetItem(1);
    // Only the task this removal empties goes. Task 99 gives no payload in memory, yet it stays in
    // the file.
    ASSERT_TRUE(skarn->RemoveCustomPayload(Task(1).get(), intercept.get()));
    std::string text = Text();
    EXPECT_EQ(text.find(R"(<Task ID="1">)"), std::string::npos);
    EXPECT_NE(text.find(R"(<Task ID="99">)"), std::string::npos);
    EXPECT_EQ(Payloads("{skarn}", 15), (Strings{"Four LM-5", "Light"}));

    const MVNPtr<IPayloadSpecifications> strikes = skarn->GetCustomPayloads(Task(4).get());
    const MVNPtr<IPayloadSpecification> light = strikes->GetItem(2);
    const MVNPtr<IPayloadSpecification> four = strikes->GetItem(1);
    // Both task 4 payloads are removed, light first (item 2), then four (item 1).
    ASSERT_TRUE(skarn->RemoveCustomPayload(Task(4).get(), light.get()));
    ASSERT_TRUE(skarn->RemoveCustomPayload(Task(4).get(), four.get()));
    text = Text();
    EXPECT_EQ(text.find(R"(<Task ID="4">)"), std::string::npos);
    // The skarn plane stays because its task 99 element is still there.
    EXPECT_NE(text.find(R"(<Plane CLSID="{skarn}"><Task ID="99">)"), std::string::npos)
        << "a plane with a task left stays: " << text;
}

TEST_F(CustomDataTest, RemovingWhatTheFileDoesNotHoldChangesNothing)
{
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    const std::string before = Text();
    const MVNPtr<IPlaneSpecification> skarn = Plane("{skarn}");
    const MVNPtr<IPayloadSpecification> intercept = skarn->GetCustomPayloads(Task(1).get())->GetItem(1);

    // Each call is refused: a null task, a null payload, the wrong task, the wrong plane, and a
    // payload that was never stored.
    EXPECT_FALSE(skarn->RemoveCustomPayload(nullptr, intercept.get()));
    EXPECT_FALSE(skarn->RemoveCustomPayload(Task(1).get(), nullptr));
    EXPECT_FALSE(skarn->RemoveCustomPayload(Task(4).get(), intercept.get())) << "filed under another task";
    EXPECT_FALSE(Plane("{orlet}")->RemoveCustomPayload(Task(1).get(), intercept.get()));
    EXPECT_FALSE(skarn->RemoveCustomPayload(Task(1).get(), Payload("{other}", "Other").get()));
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(Payloads("{skarn}", 1), Strings{"Two LM-3"});

    // The file is overwritten without a reload. The writer reads the file again, finds no Planes
    // element and refuses, and memory keeps the intercept payload.
    TemporaryFolder::Write(file, "<MECustom/>");
    EXPECT_FALSE(skarn->RemoveCustomPayload(Task(1).get(), intercept.get())) << "no Planes element";
    EXPECT_EQ(Text(), "<MECustom/>");
    EXPECT_EQ(Payloads("{skarn}", 1), Strings{"Two LM-3"});
}

TEST_F(CustomDataTest, WithoutTheCollectingTaskNoPayloadIsReadOrWritten)
{
    LoadHandBook("handbook_without_collecting_task.xml");
    // The load succeeds because the file has Planes, but with a handbook that lacks the collecting
    // task, no payload is read for any task.
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample())) << "the Planes element is there";
    EXPECT_EQ(Payloads("{skarn}", 1), Strings{});
    EXPECT_EQ(Payloads("{skarn}", 4), Strings{});

    const std::string before = Text();
    const MVNPtr<IPlaneSpecification> skarn = Plane("{skarn}");
    const auto payload = Payload("{p-intercept}", "Two LM-3");
    // Saving and removing are both refused, and the file text stays as it was.
    EXPECT_FALSE(skarn->SaveCustomPayload(Task(1).get(), payload.get()));
    EXPECT_FALSE(skarn->RemoveCustomPayload(Task(1).get(), payload.get()));
    EXPECT_EQ(Text(), before);
    EXPECT_FALSE(skarn->IsCustomPayload(payload.get()));
}

TEST_F(CustomDataTest, NullArgumentsAreRefused)
{
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    const std::string before = Text();
    const MVNPtr<IPlaneSpecification> skarn = Plane("{skarn}");
    // Null arguments are refused without touching the file. GetCustomPayloads returns an empty
    // pointer rather than an empty list.
    EXPECT_FALSE(skarn->SaveCustomPayload(nullptr, Payload("{p}", "P").get()));
    EXPECT_FALSE(skarn->SaveCustomPayload(Task(1).get(), nullptr));
    EXPECT_FALSE(skarn->GetCustomPayloads(nullptr));
    EXPECT_FALSE(skarn->IsCustomPayload(nullptr));
    EXPECT_EQ(Text(), before);
}

// Text an XML document cannot carry (a control character, bytes that are no
// UTF-8) makes a writer fail as a file that does not load does: the file and
// the lists in memory stay as they were.
TEST_F(CustomDataTest, TextTheFileCannotHoldIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    const std::string before = Text();
    const MVNPtr<IPlaneSpecification> skarn = Plane("{skarn}");
    // Each case carries exactly one piece of text the file cannot hold, in the name, the payload
    // CLSID or the launcher CLSID.
    const struct {
        const char* clsid;
        const char* name;
        const char* launcher;
    } cases[] = {
        {"{p-new}", "Day \x01 one", "{lm5}"},
        {"{p-new}", "caf\xe9", "{lm5}"},
        {"{p-\x1b}", "New", "{lm5}"},
        {"{p-strike}", "\xef\xbf\xbe", "{lm5}"},  // the CLSID of a stored payload: nothing is taken out
        {"{p-new}", "New", "{lm\x0b}"},
    };
    for (const auto& c : cases) {
        const auto payload = Payload(c.clsid, c.name, {{3, "{lm5}"}});
        // A fresh launcher with the case's CLSID replaces the {lm5} one, so the bad text reaches
        // the item's LauncherCLSID attribute.
        MVNPtr<ILauncherSpecification> launcher(CreateLauncherSpecification(), adopt);
        launcher->CLSID = c.launcher;
        payload->GetItems()->GetItem(1)->Launcher = launcher;
        EXPECT_FALSE(skarn->SaveCustomPayload(Task(4).get(), payload.get())) << c.name;
        EXPECT_FALSE(skarn->IsCustomPayload(payload.get())) << c.name;
    }
    EXPECT_EQ(Text(), before);
    // No temporary file is left beside the data file after a refused write.
    EXPECT_EQ(folder.Names(), Strings{"MECustom.xml"});
    EXPECT_EQ(Payloads("{skarn}", 4), (Strings{"Four LM-5", "Light"}));
    EXPECT_EQ(Payloads("{skarn}", 15), (Strings{"Two LM-3", "Four LM-5", "Light"}));

    // The countries' writer alike.
    const MVNPtr<ICountrySpecifications> countries = service->GetCountrySpecifications();
    const std::string name = countries->GetItem(1)->Name;
    countries->GetItem(1)->Name = "Land \x01";
    // The country writer refuses such a name the same way, and the file keeps its former text.
    EXPECT_FALSE(data->SetAllies(countries.get()));
    countries->GetItem(1)->Name = name;
    EXPECT_EQ(Text(), before);
}

// A file that is there but is no custom data of ours is the user's: it is
// never written over, and each writer says it failed.
class DamagedCustomDataTest : public CustomDataTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedCustomDataTest, IsLeftByteIdenticalAndEveryWriterFails)
{
    // Because the parameter passes through const char*, it ends at its first zero byte. The fourth
    // file therefore holds only the bytes before that zero.
    const std::string damaged = GetParam();
    TemporaryFolder::Write(file, damaged);
    // A damaged file loads as false, like a missing one, but unlike a missing one it is never
    // written over.
    EXPECT_FALSE(data->LoadCustomData(file));
    EXPECT_EQ(data->GetAllies()->GetCount(), 0);

    const MVNPtr<IPlaneSpecification> skarn = Plane("{skarn}");
    const auto payload = Payload("{p}", "P", {{1, "{lm3}"}});
    EXPECT_FALSE(data->SetAllies(service->GetCountrySpecifications().get()));
    EXPECT_FALSE(data->SetEnemies(service->GetCountrySpecifications().get()));
    EXPECT_FALSE(skarn->SaveCustomPayload(Task(1).get(), payload.get()));
    EXPECT_FALSE(skarn->RemoveCustomPayload(Task(1).get(), payload.get()));
    // Since the save failed, memory holds no trace of the payload.
    EXPECT_FALSE(skarn->IsCustomPayload(payload.get())) << "memory follows the file";
    EXPECT_EQ(Text(), damaged);
    EXPECT_EQ(folder.Names(), Strings{"MECustom.xml"}) << "no file left beside it";
}

// The files are an unclosed Plane element, a document cut short, an empty file, bytes that do not
// parse, and a root other than MECustom.
INSTANTIATE_TEST_SUITE_P(Files, DamagedCustomDataTest,
                         ::testing::Values("<MECustom><Planes><Plane CLSID=\"{skarn}\"></Planes></MECustom>",
                                           "<MECustom><Planes>", "", "\xff\xfe<\x00",
                                           "<Settings><Planes/></Settings>"));

// A save that fails anywhere before its rename leaves the file as it was, and
// the writer reports it.
class FailingSaveTest : public CustomDataTest,
                        public ::testing::WithParamInterface<FailingFileSystem::Call> {};

// For each failing file call, each of the four writers is run once against a file system made to
// fail that call.
TEST_P(FailingSaveTest, IsReportedAndChangesNothing)
{
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    const std::string before = Text();
    const MVNPtr<IPlaneSpecification> skarn = Plane("{skarn}");
    const MVNPtr<IPayloadSpecification> light = skarn->GetCustomPayloads(Task(4).get())->GetItem(2);
    const auto added = Payload("{p-new}", "New", {{3, "{lm5}"}});
    const MVNPtr<ICountrySpecifications> countries = service->GetCountrySpecifications();

    for (int writer = 0; writer < 4; ++writer) {
        // A new failing file system is made for each writer. ScopedFileSystem puts back the usual
        // one when the pass ends.
        FailingFileSystem failing(GetParam(), 1);
        ScopedFileSystem scoped(failing);
        switch (writer) {
        case 0:
            EXPECT_FALSE(data->SetAllies(countries.get()));
            break;
        case 1:
            EXPECT_FALSE(data->SetEnemies(countries.get()));
            break;
        case 2:
            EXPECT_FALSE(skarn->SaveCustomPayload(Task(4).get(), added.get()));
            break;
        case 3:
            EXPECT_FALSE(skarn->RemoveCustomPayload(Task(4).get(), light.get()));
            break;
        }
        // Fired shows the chosen call was reached, so the failure happened inside the save path
        // rather than being skipped.
        EXPECT_TRUE(failing.Fired()) << writer;
        EXPECT_EQ(Text(), before) << writer;
        EXPECT_EQ(folder.Names(), Strings{"MECustom.xml"}) << writer;
    }
    // The removal and the addition both failed, so the lists in memory still match the file.
    EXPECT_EQ(Payloads("{skarn}", 4), (Strings{"Four LM-5", "Light"})) << "memory follows the file";
    EXPECT_EQ(Payloads("{skarn}", 15), (Strings{"Two LM-3", "Four LM-5", "Light"}));
}

INSTANTIATE_TEST_SUITE_P(Calls, FailingSaveTest,
                         ::testing::Values(FailingFileSystem::Call::CreateNew, FailingFileSystem::Call::Write,
                                           FailingFileSystem::Call::Sync, FailingFileSystem::Call::Rename));

TEST_F(CustomDataTest, AnUnreadableFileCountsAsDamagedNotMissing)
{
    ASSERT_TRUE(data->LoadCustomData(CopyOfSample()));
    const std::string before = Text();
    // A writer reads the file again before changing it, and a failed read is treated as a damaged
    // file. The writer refuses instead of making a new file.
    FailingFileSystem failing(FailingFileSystem::Call::ReadWhole, 1);
    ScopedFileSystem scoped(failing);
    EXPECT_FALSE(Plane("{skarn}")->SaveCustomPayload(Task(1).get(), Payload("{p}", "P").get()));
    EXPECT_EQ(Text(), before);
}

TEST_F(CustomDataTest, TheProcessHasOneUntilItIsReleased)
{
    EXPECT_EQ(GetApplicationCustomData(), data);
    // After the release, the next Get makes a new object. The old one keeps the reference from its
    // creation until ReleaseEveryApplicationCustomData drops it.
    ReleaseApplicationCustomData();
    const MVNPtr<IApplicationCustomData> next = GetApplicationCustomData();
    EXPECT_NE(next, data);
    EXPECT_EQ(GetApplicationCustomData(), next);
    EXPECT_EQ(data->GetRef(), 2) << "this test and the former one's creation hold it";
    ReleaseEveryApplicationCustomData();
    EXPECT_EQ(data->GetRef(), 1);
}

}  // namespace
}  // namespace mervane::testing
