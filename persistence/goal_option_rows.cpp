/*
 * Supplies the save and load handlers for mission goals, victory conditions, mission options,
 * mission failures and player options, and registers them in a RowRegistry. Each writer sets
 * attributes on the element the context's parser is positioned at, and stores linked objects as
 * separate rows through WriteRef, keeping only the returned ID. Loading runs a create handler and
 * then, when one is registered, a fill handler. The fill handler turns stored IDs back into
 * objects with context.ReadById. Failures and player options have no references, so their create
 * handlers read the whole row and they register no fill step.
 */
#include "mission/goal.h"
#include "mission/options.h"
#include "persistence/context.h"
#include "persistence/row_support.h"
#include "persistence/row_table.h"
#include "xml/element_walk.h"

namespace mervane {

namespace {

// Objects that implement IMissionElementService get the context's mission registry. Any other
// object is left unchanged.
void BindToMission(CPersistenceContext& context, IShared* object)
{
    if (auto* element = dynamic_cast<IMissionElementService*>(object))
        element->SetRuntimeBossInfo(context.MissionRegistry());
}

// Each victory condition becomes its own row; the goal keeps only a VictoryCondition child per
// condition, holding that row's ID. The loop runs from 1 through GetCount, so a count of 0 writes
// no children.
bool WriteGoal(CPersistenceContext& context, IMissionGoal& goal, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    parser.set_attr("Description", goal.Description).set_attr("Captured", goal.Captured);
    MVNPtr<IVictoryConditions> conditions = goal.GetVictoryConditions();
    const std::int32_t count = conditions->GetCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::uint32_t id = WriteRef(context, conditions->GetItem(i));
        parser.create("VictoryCondition").set_attr("ID", id).pop();
    }
    return true;
}

MVNPtr<IMissionGoal> CreateGoal(CPersistenceContext& context, std::uint32_t)
{
    // The new goal is bound to the mission here, while its description, flag and conditions are
    // filled later by FillGoal.
    auto goal = MakeInstance<CMissionGoal>();
    BindToMission(context, goal.get());
    return goal;
}

bool FillGoal(CPersistenceContext& context, IMissionGoal& goal, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    goal.Description = parser.get_attr_str("Description");
    parser.get_attr("Captured", goal.Captured);
    // All IDs are collected during the child walk and resolved only after it ends, so no
    // referenced row is read while ForEachChild is still walking the parser.
    std::vector<std::uint32_t> ids;
    ForEachChild(parser, "VictoryCondition", [&] { ids.push_back(ReadId(parser, "ID")); });
    for (std::uint32_t id : ids) {
        MVNPtr<IVictoryCondition> condition;
        // An ID that does not read back, or reads back as null, is skipped, and the goal keeps the
        // conditions that did resolve.
        if (context.ReadById(id, condition) && condition)
            goal.InsertVictoryCondition(condition.get());
    }
    return true;
}

bool WriteCondition(CPersistenceContext& context, IVictoryCondition& condition, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // The target is written as its own row, and only its ID is stored on the condition.
    parser.set_attr("TargetInfoID", WriteRef(context, condition.GetTargetInfo()));
    // A condition without a target cannot be stored.
    if (condition.GetTargetInfo()->Action == 2)
        parser.set_attr("Status", condition.Status);
    return true;
}

MVNPtr<IVictoryCondition> CreateCondition(CPersistenceContext& context, std::uint32_t)
{
    auto condition = MakeInstance<CVictoryCondition>();
    BindToMission(context, condition.get());
    return condition;
}

// A condition without a target could never be saved again: it is dropped.
bool FillCondition(CPersistenceContext& context, IVictoryCondition& condition, std::uint32_t id)
{
    XMLparser& parser = context.Parser();
    const std::uint32_t targetId = ReadId(parser, "TargetInfoID");
    MVNPtr<ITargetInfo> target;
    if (!context.ReadById(targetId, target) || !target) {
        ReportRead("VictoryCondition " + std::to_string(id) + ": TargetInfoID=\"" + std::to_string(targetId) +
                   "\" names no target that reads back; the condition is dropped");
        return false;
    }
    condition.SetTargetInfo(target.get());
    // Status is written only for some targets, so when the attribute is absent condition.Status
    // keeps the value it already had.
    if (parser.is_attr_exist("Status"))
        parser.get_attr("Status", condition.Status);
    return true;
}

bool WriteMissionOptions(CPersistenceContext& context, IMissionOptions& options, std::uint32_t)
{
    MVNPtr<IPlayerOptions> player = options.GetPlayerOptions();
    // Both linked objects are written as rows before the attributes are set, because the
    // attributes need their IDs.
    const std::uint32_t failures = WriteRef(context, options.MissionFailures);
    const std::uint32_t playerId = WriteRef(context, player);
    context.Parser()
        .set_attr("MissilesEffectiveness", options.GetMissilesEffectiveness())
        .set_attr("WorldDensity", options.WorldDensity)
        .set_attr("UserID", options.UserID)
        .set_attr("PlayerOptionsID", playerId)
        .set_attr("MissionFailuresID", failures);
    return true;
}

MVNPtr<IMissionOptions> CreateMissionOptions(CPersistenceContext&, std::uint32_t)
{
    return MakeInstance<CMissionOptions>();
}

bool FillMissionOptions(CPersistenceContext& context, IMissionOptions& options, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // The value passes through a local because it is applied with SetMissilesEffectiveness rather
    // than assigned to a field.
    std::int32_t effectiveness = 0;
    parser.get_attr("MissilesEffectiveness", effectiveness);
    options.SetMissilesEffectiveness(effectiveness);
    parser.get_attr("WorldDensity", options.WorldDensity).get_attr("UserID", options.UserID);
    MVNPtr<IPlayerOptions> player;
    // When the ID does not resolve, the player options the object already had are kept. The same
    // holds for failures below.
    if (context.ReadById(ReadId(parser, "PlayerOptionsID"), player) && player)
        options.SetPlayerOptions(player.get());
    MVNPtr<IMissionFailures> failures;
    if (context.ReadById(ReadId(parser, "MissionFailuresID"), failures) && failures)
        options.MissionFailures = failures;
    return true;
}

// Every period is written inline as a child element holding the device name and the From and To
// bounds, so this row references no other rows.
bool WriteFailures(CPersistenceContext& context, IMissionFailures& failures, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    parser.set_attr("Probability", failures.GetProbability());
    MVNPtr<IDeviceFailurePeriods> periods = failures.DeviceFailurePeriods;
    const std::int32_t count = periods->GetCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        MVNPtr<IDeviceFailurePeriod> period = periods->GetItem(i);
        parser.create("DeviceFailurePeriod")
            .set_attr("DeviceName", period->DeviceName)
            .set_attr("FailureFrom", period->Period->From)
            .set_attr("FailureTo", period->Period->To)
            .pop();
    }
    return true;
}

MVNPtr<IMissionFailures> CreateFailures(CPersistenceContext& context, std::uint32_t)
{
    // No fill handler is registered for failures, so the probability and every period must be read
    // here.
    auto failures = MakeInstance<CMissionFailures>();
    std::int32_t probability = 0;
    context.Parser().get_attr("Probability", probability);
    failures->SetProbability(probability);
    // A fresh collection is assigned before the walk, and each DeviceFailurePeriod child is
    // appended in document order.
    failures->DeviceFailurePeriods = MakeInstance<CDeviceFailurePeriods>();
    XMLparser& parser = context.Parser();
    ForEachChild(parser, "DeviceFailurePeriod", [&] {
        auto period = MakeInstance<CDeviceFailurePeriod>();
        period->DeviceName = parser.get_attr_str("DeviceName");
        double from = 0.0, to = 0.0;
        parser.get_attr("FailureFrom", from).get_attr("FailureTo", to);
        period->Period->From = from;
        period->Period->To = to;
        failures->DeviceFailurePeriods->Add(period.get());
    });
    return failures;
}

// Each name serves as both the XML attribute name and the member name. The writer and reader
// expand this one list, so a flag added here is saved and loaded alike.
#define MERVANE_PLAYER_FLAGS(X)                                                                              \
    X(Immortal) X(CrashRecovery) X(CivTraffic) X(UnlimitedFuel) X(UnlimitedWeapons) X(EasyFlight) X(EasyRadar) \
        X(RadioAssist) X(ExternalLabels) X(ExternalView) X(AwacsView) X(AircraftSwitching) X(AutoTalvex)        \
            X(AdvancedFlightModel) X(PadLock) X(MiniHUD)

bool WritePlayerOptions(CPersistenceContext& context, IPlayerOptions& options, std::uint32_t)
{
    XMLparser& parser = context.Parser();
#define MERVANE_WRITE_FLAG(name) parser.set_attr(#name, options.name);
    MERVANE_PLAYER_FLAGS(MERVANE_WRITE_FLAG)
#undef MERVANE_WRITE_FLAG
    parser.set_attr("GEffects", options.GEffects).set_attr("AwacsViewFilter", options.AwacsViewFilter);
    return true;
}

MVNPtr<IPlayerOptions> CreatePlayerOptions(CPersistenceContext& context, std::uint32_t)
{
    auto options = MakeInstance<CPlayerOptions>();
    XMLparser& parser = context.Parser();
#define MERVANE_READ_FLAG(name) parser.get_attr(#name, options->name);
    MERVANE_PLAYER_FLAGS(MERVANE_READ_FLAG)
#undef MERVANE_READ_FLAG
    parser.get_attr("GEffects", options->GEffects).get_attr("AwacsViewFilter", options->AwacsViewFilter);
    return options;
}

#undef MERVANE_PLAYER_FLAGS

}  // namespace

// Goals, conditions and mission options register write, create and fill handlers. Failures and
// player options register only write and create, since they are read whole at creation.
void RegisterGoalAndOptionRows(RowRegistry& rows)
{
    rows.Add<IMissionGoal>(WriteGoal, CreateGoal, FillGoal);
    rows.Add<IVictoryCondition>(WriteCondition, CreateCondition, FillCondition);
    rows.Add<IMissionOptions>(WriteMissionOptions, CreateMissionOptions, FillMissionOptions);
    rows.Add<IMissionFailures>(WriteFailures, CreateFailures);
    rows.Add<IPlayerOptions>(WritePlayerOptions, CreatePlayerOptions);
}

}  // namespace mervane
