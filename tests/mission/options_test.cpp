/*
 * Tests the mission options and their parts: the defaults, clamping of the two percentage settings
 * to 0 to 100, the device-failure list keyed by exact name, and the player options' Clone, CopyTo
 * and Reset. It also tests the hand-over that SetPlayerOptions performs. Objects are made directly
 * with MakeInstance, without the mission fixture or handbook, so each test checks one class on its
 * own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "mission/options.h"

namespace mervane {
namespace {

TEST(MissionOptionsTest, NewOptionsCarryTheDefaults)
{
    const auto options = MakeInstance<CMissionOptions>();
    EXPECT_EQ(options->UserID, 0);
    EXPECT_EQ(options->WorldDensity, 2);
    // Missile effectiveness defaults to 50 and failure probability to 100; both are percentages
    // whose clamping is tested next.
    EXPECT_EQ(options->GetMissilesEffectiveness(), 50);
    ASSERT_TRUE(options->MissionFailures);
    EXPECT_EQ(options->MissionFailures->GetProbability(), 100);
    EXPECT_EQ(options->MissionFailures->DeviceFailurePeriods->GetCount(), 0);
    const MVNPtr<IPlayerOptions> player = options->GetPlayerOptions();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->ExternalView);
    EXPECT_TRUE(player->AwacsView);
    EXPECT_EQ(player->AwacsViewFilter, 65535);
}

TEST(MissionOptionsTest, PercentagesAreClampedToTheirRange)
{
    const auto options = MakeInstance<CMissionOptions>();
    const auto failures = MakeInstance<CMissionFailures>();
    // Each pair is a given value and the value that both setters store and return; even the int32
    // extremes must land on 0 and 100.
    const struct {
        std::int32_t given;
        std::int32_t stored;
    } cases[] = {{150, 100}, {101, 100}, {100, 100}, {50, 50}, {0, 0}, {-5, 0},
                 {std::numeric_limits<std::int32_t>::min(), 0}, {std::numeric_limits<std::int32_t>::max(), 100}};
    for (const auto& c : cases) {
        // The setters return the clamped value, not their argument.
        EXPECT_EQ(options->SetMissilesEffectiveness(c.given), c.stored) << c.given;
        EXPECT_EQ(options->GetMissilesEffectiveness(), c.stored) << c.given;
        EXPECT_EQ(failures->SetProbability(c.given), c.stored) << c.given;
        EXPECT_EQ(failures->GetProbability(), c.stored) << c.given;
    }
}

TEST(MissionFailuresTest, OneEntryPerExactDeviceName)
{
    const auto failures = MakeInstance<CMissionFailures>();
    // A new failure spans From 0 to To -1, and the period object itself is returned so callers
    // edit it in place.
    const MVNPtr<ITimePeriod> first = failures->AddFailure("Radar");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->From, 0.0);
    EXPECT_EQ(first->To, -1.0);
    first->From = 60.0;
    first->To = 120.0;

    // Adding the same name again returns the existing, already edited period; names are
    // case-sensitive, so the lowercase variant adds a second entry.
    EXPECT_EQ(failures->AddFailure("Radar"), first);
    EXPECT_EQ(failures->DeviceFailurePeriods->GetCount(), 1);
    EXPECT_NE(failures->AddFailure("radar"), first);
    EXPECT_EQ(failures->DeviceFailurePeriods->GetCount(), 2);

    const MVNPtr<IDeviceFailurePeriod> found = failures->DeviceFailurePeriods->Find("Radar");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Period, first);
    EXPECT_FALSE(failures->DeviceFailurePeriods->Find("Hydraulics"));
}

TEST(MissionFailuresTest, ResetEmptiesTheListAndRestoresCertainFailure)
{
    const auto options = MakeInstance<CMissionOptions>();
    const MVNPtr<IMissionFailures> failures = options->MissionFailures;
    failures->AddFailure("Radar");
    failures->AddFailure("Engine");
    failures->SetProbability(30);

    // ResetFailures, called on the options, empties the list and sets the probability back from 30
    // to 100.
    EXPECT_TRUE(options->ResetFailures());
    EXPECT_EQ(failures->DeviceFailurePeriods->GetCount(), 0);
    EXPECT_EQ(failures->GetProbability(), 100);
}

TEST(MissionFailuresTest, ANewEntryIsAnUnknownDeviceWithAnOpenPeriod)
{
    const auto entry = MakeInstance<CDeviceFailurePeriod>();
    EXPECT_EQ(entry->DeviceName, "Unknown Device");
    ASSERT_TRUE(entry->Period);
    EXPECT_EQ(entry->Period->From, 0.0);
    EXPECT_EQ(entry->Period->To, -1.0);
}

void SwitchEverythingOn(IPlayerOptions& options)
{
    // Turns on every boolean flag and sets both numbers to values other than the defaults (65535
    // and 0), so a copy or reset shows up in each field.
    for (bool* flag : {&options.Immortal, &options.CrashRecovery, &options.CivTraffic, &options.UnlimitedFuel,
                       &options.UnlimitedWeapons, &options.EasyFlight, &options.EasyRadar, &options.RadioAssist,
                       &options.ExternalLabels, &options.ExternalView, &options.AwacsView,
                       &options.AircraftSwitching, &options.AutoTalvex, &options.AdvancedFlightModel,
                       &options.PadLock, &options.MiniHUD})
        *flag = true;
    options.AwacsViewFilter = 7;
    options.GEffects = 3;
}

TEST(PlayerOptionsTest, CloneGivesDefaultsNotACopy)
{
    const auto options = MakeInstance<CPlayerOptions>();
    SwitchEverythingOn(*options);
    // Clone returns a new object holding defaults, whatever the source holds: flags off except
    // ExternalView and AwacsView, filter 65535 and GEffects 0.
    const MVNPtr<IPlayerOptions> clone = options->Clone();
    ASSERT_TRUE(clone);
    EXPECT_NE(clone, MVNPtr<IPlayerOptions>(options));
    EXPECT_FALSE(clone->Immortal);
    EXPECT_FALSE(clone->MiniHUD);
    EXPECT_FALSE(clone->PadLock);
    EXPECT_TRUE(clone->ExternalView);
    EXPECT_TRUE(clone->AwacsView);
    EXPECT_EQ(clone->AwacsViewFilter, 65535);
    EXPECT_EQ(clone->GEffects, 0);
}

TEST(PlayerOptionsTest, CopyToCopiesEveryValue)
{
    const auto source = MakeInstance<CPlayerOptions>();
    SwitchEverythingOn(*source);
    // One flag is switched back off so the test proves CopyTo copies false values as well as true
    // ones.
    source->ExternalView = false;
    const auto target = MakeInstance<CPlayerOptions>();
    // CopyTo refuses a null target.
    EXPECT_FALSE(source->CopyTo(nullptr));
    EXPECT_TRUE(source->CopyTo(target.get()));
    EXPECT_TRUE(target->Immortal);
    EXPECT_TRUE(target->MiniHUD);
    EXPECT_TRUE(target->AdvancedFlightModel);
    EXPECT_FALSE(target->ExternalView);
    EXPECT_EQ(target->AwacsViewFilter, 7);
    EXPECT_EQ(target->GEffects, 3);
    // Reset brings the target back to its defaults, turning Immortal off and ExternalView on.
    EXPECT_TRUE(target->Reset());
    EXPECT_FALSE(target->Immortal);
    EXPECT_TRUE(target->ExternalView);
}

TEST(PlayerOptionsTest, SettingOptionsHandsTheValuesToTheObjectHeldBefore)
{
    const auto options = MakeInstance<CMissionOptions>();
    const MVNPtr<IPlayerOptions> before = options->GetPlayerOptions();
    const auto given = MakeInstance<CPlayerOptions>();
    given->Immortal = true;
    given->GEffects = 2;

    // SetPlayerOptions stores the given object and also copies its values into the object held
    // before, here Immortal and GEffects 2.
    options->SetPlayerOptions(given.get());
    EXPECT_EQ(options->GetPlayerOptions(), MVNPtr<IPlayerOptions>(given));
    EXPECT_TRUE(before->Immortal);
    EXPECT_EQ(before->GEffects, 2);

    // A null argument is ignored, and the object given before stays in place.
    options->SetPlayerOptions(nullptr);
    EXPECT_EQ(options->GetPlayerOptions(), MVNPtr<IPlayerOptions>(given));
}

}  // namespace
}  // namespace mervane
