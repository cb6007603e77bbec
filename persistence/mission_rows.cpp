/*
 * Registers the write, create and fill steps that store missions, campaigns and stages as rows of
 * the object table. Writing a row stores its plain attributes and turns each referenced object
 * into an ID through WriteRef. Reading first creates the object and then fills it by resolving
 * those IDs through the context. Creating a mission hands its registry to the context, and
 * creating a campaign hands over its boss info, before their other rows are filled. A stage's
 * world streams are stored as separate stream entries and referred to by ID.
 */
#include "mission/campaign.h"
#include "mission/mission.h"
#include "persistence/context.h"
#include "persistence/row_support.h"
#include "persistence/password_scramble.h"
#include "persistence/row_table.h"
#include "xml/element_walk.h"

namespace mervane {

// The same call both scrambles and unscrambles, because XOR with 0x01 undoes itself: 0x61 is
// stored as 0x60 and read back as 0x61. The output is cleared first, so empty text leaves it
// empty.
bool ScramblePassword(std::string_view text, std::string* out)
{
    if (!out)
        return false;
    out->clear();
    for (char c : text) {
        if (c == '\0')
            break;
        out->push_back(static_cast<char>(c ^ 0x01));
    }
    return true;
}

namespace {

// Written, never read.
constexpr const char* kVersion = "0.96";

bool WriteMission(CPersistenceContext& context, IMission& mission, std::uint32_t id)
{
    const bool readOnly = mission.IsReadOnly();
    // The referenced objects are written first, so each ID is known when the chained attributes
    // below are set.
    const std::uint32_t options = WriteRef(context, mission.MissionOptions);
    const std::uint32_t goal = WriteRef(context, mission.MissionGoal);
    const std::uint32_t meteo = WriteRef(context, mission.Meteo);
    const std::uint32_t blue = WriteRef(context, mission.GetBlueCoalition());
    const std::uint32_t red = WriteRef(context, mission.GetRedCoalition());
    std::string scrambled;
    // Only the scrambled form is stored, under "CS".
    ScramblePassword(mission.GetPassword(), &scrambled);
    // LastMissionID comes from the mission's registry, which CreateMission restores before any
    // other row is read.
    context.Parser()
        .set_attr("ID", id)
        .set_attr("version", kVersion)
        .set_attr("Title", mission.Title)
        .set_attr("Description", mission.Description)
        .set_attr("StartTime", mission.StartTime)
        .set_attr("RedCoalitionID", red)
        .set_attr("BlueCoalitionID", blue)
        .set_attr("MeteoID", meteo)
        .set_attr("MissionGoalID", goal)
        .set_attr("MissionOptionsID", options)
        .set_attr("ReadOnly", readOnly)
        .set_attr("MapPositionLeft", mission.MapPositionLeft)
        .set_attr("MapPositionTop", mission.MapPositionTop)
        .set_attr("MapPositionRight", mission.MapPositionRight)
        .set_attr("MapPositionBottom", mission.MapPositionBottom)
        .set_attr("CS", scrambled)
        .set_attr("LastMissionID", mission.GetRuntimeBossInfo()->LastMissionID);
    return true;
}

MVNPtr<IMission> CreateMission(CPersistenceContext& context, std::uint32_t)
{
    auto mission = MakeInstance<CMission>();
    // Every later row binds what it makes to this registry, and the units
    // restore their IDs into it: the counter comes first.
    MVNPtr<IRuntimeBossInfo> registry = mission->GetRuntimeBossInfo();
    context.SetMissionRegistry(registry.get());
    context.Parser().get_attr("LastMissionID", registry->LastMissionID);
    return mission;
}

// The side number overrides whatever the coalition stored: red gets 1 and blue gets 2. A failed or
// absent read returns null.
MVNPtr<ICoalition> ReadSide(CPersistenceContext& context, const char* name, std::int32_t side)
{
    MVNPtr<ICoalition> coalition;
    if (context.ReadById(ReadId(context.Parser(), name), coalition) && coalition)
        coalition->WorldTypeID = side;
    return coalition;
}

bool FillMission(CPersistenceContext& context, IMission& mission, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    // Each reference below is assigned only when it reads back non-null, so an absent one leaves
    // the mission's own object in place.
    parser.get_attr("StartTime", mission.StartTime);
    mission.Title = parser.get_attr_str("Title");
    mission.Description = parser.get_attr_str("Description");
    if (MVNPtr<ICoalition> red = ReadSide(context, "RedCoalitionID", 1))
        mission.SetRedCoalition(red.get());
    if (MVNPtr<ICoalition> blue = ReadSide(context, "BlueCoalitionID", 2))
        mission.SetBlueCoalition(blue.get());
    MVNPtr<IMeteo> meteo;
    if (context.ReadById(ReadId(parser, "MeteoID"), meteo) && meteo)
        mission.Meteo = meteo;
    MVNPtr<IMissionGoal> goal;
    if (context.ReadById(ReadId(parser, "MissionGoalID"), goal) && goal)
        mission.MissionGoal = goal;
    MVNPtr<IMissionOptions> options;
    if (context.ReadById(ReadId(parser, "MissionOptionsID"), options) && options)
        mission.MissionOptions = options;
    bool readOnly = false;
    parser.get_attr("ReadOnly", readOnly);
    // Read-only is set through the service interface; when the attribute is absent it reads as
    // false.
    MVNPtr<IReadOnlyService>(&mission)->SetReadOnly(readOnly);
    parser.get_attr("MapPositionLeft", mission.MapPositionLeft)
        .get_attr("MapPositionTop", mission.MapPositionTop)
        .get_attr("MapPositionRight", mission.MapPositionRight)
        .get_attr("MapPositionBottom", mission.MapPositionBottom);
    // Always, an empty password included: a loaded mission starts locked.
    // CreateMission made it.
    std::string password;
    ScramblePassword(parser.get_attr_str("CS"), &password);
    static_cast<CMission&>(mission).RestorePassword(std::move(password));
    return true;
}

bool WriteCampaign(CPersistenceContext& context, ICampaign& campaign, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    parser.set_attr("version", kVersion)
        .set_attr("Description", campaign.Description)
        .set_attr("ResultDescription", campaign.ResultDescription)
        .set_attr("Title", campaign.Title);
    MVNPtr<IStages> stages = campaign.GetStages();
    const std::int32_t count = stages->GetCount();
    // Stages are numbered from 1. Each becomes a Stage child holding only the stage's row ID, in
    // list order.
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::uint32_t id = WriteRef(context, stages->GetItem(i));
        // pop returns the parser to the campaign element before the next stage is written.
        parser.create("Stage").set_attr("ID", id).pop();
    }
    return true;
}

MVNPtr<ICampaign> CreateCampaign(CPersistenceContext& context, std::uint32_t)
{
    auto campaign = MakeInstance<CCampaign>();
    context.SetCampaignBossInfo(campaign->GetCampaignBossInfo().get());
    return campaign;
}

bool FillCampaign(CPersistenceContext& context, ICampaign& campaign, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    campaign.Title = parser.get_attr_str("Title");
    campaign.Description = parser.get_attr_str("Description");
    campaign.ResultDescription = parser.get_attr_str("ResultDescription");
    std::vector<std::uint32_t> ids;
    // All stage IDs are collected in one pass before any stage is read. A stage that does not read
    // back is skipped, and the rest keep their order.
    ForEachChild(parser, "Stage", [&] { ids.push_back(ReadId(parser, "ID")); });
    for (std::uint32_t id : ids) {
        MVNPtr<IStage> stage;
        if (context.ReadById(id, stage) && stage)
            campaign.AddStage(stage.get());
    }
    return true;
}

// A stage without the stream service throws, which fails the whole write or read it belongs to.
MVNPtr<IStageStreamService> StreamsOf(IStage& stage)
{
    MVNPtr<IStageStreamService> streams(&stage);
    if (!streams)
        throw _com_error(1);
    return streams;
}

// A stream that cannot be copied fails the save: the stage would otherwise
// lose its world state without a word.
void WriteStream(CPersistenceContext& context, const MVNPtr<Stream>& stream, const char* name)
{
    // A stage without this stream stores no attribute. That reads back as ID 0, which FillStage
    // skips.
    if (!stream)
        return;
    std::uint32_t id = 0;
    if (!context.WriteStreamOnce(stream.get(), id))
        throw _com_error(1);
    context.Parser().set_attr(name, id);
}

bool WriteStage(CPersistenceContext& context, IStage& stage, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    parser.set_attr("IsSave", stage.IsSave);
    const MVNPtr<IStageStreamService> streams = StreamsOf(stage);
    // adopt takes over the returned reference, so it is released when the write ends.
    const MVNPtr<Stream> startUp(streams->GetStartUpWorldStream(), adopt);
    const MVNPtr<Stream> final(streams->GetFinalWorldStream(), adopt);
    // The stage's mission is written as its own row and referred to here by ID.
    parser.set_attr("MissionID", WriteRef(context, stage.GetMission()));
    WriteStream(context, startUp, "StartUpWorldStreamID");
    WriteStream(context, final, "FinalWorldStreamID");
    return true;
}

MVNPtr<IStage> CreateStage(CPersistenceContext&, std::uint32_t) { return MakeInstance<CStage>(); }

bool FillStage(CPersistenceContext& context, IStage& stage, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    try {
        // The mission is linked before the streams are read, so a throw while reading them reaches
        // the catch below with the link already made.
        parser.get_attr("IsSave", stage.IsSave);
        MVNPtr<IMission> mission;
        if (context.ReadById(ReadId(parser, "MissionID"), mission) && mission)
            stage.SetMission(mission.get());
        const MVNPtr<IStageStreamService> streams = StreamsOf(stage);
        // An ID of 0 means no stream was stored. A stream that does not read back leaves the
        // stage's stream as it was.
        if (const std::uint32_t id = ReadId(parser, "StartUpWorldStreamID")) {
            MVNPtr<Stream> stream;
            context.ReadStreamById(id, stream);
            if (stream)
                streams->SetStartUpWorldStream(stream.get());
        }
        if (const std::uint32_t id = ReadId(parser, "FinalWorldStreamID")) {
            MVNPtr<Stream> stream;
            context.ReadStreamById(id, stream);
            if (stream)
                streams->SetFinalWorldStream(stream.get());
        }
    } catch (...) {
        // The stage and its mission hold each other until unlinked.
        UnlinkMission(&stage);
        // Rethrown after unlinking, so the load still fails.
        throw;
    }
    return true;
}

}  // namespace

void RegisterMissionRows(RowRegistry& rows)
{
    // Missions, campaigns and stages each get all three steps: write, create and fill.
    rows.Add<IMission>(WriteMission, CreateMission, FillMission);
    rows.Add<ICampaign>(WriteCampaign, CreateCampaign, FillCampaign);
    rows.Add<IStage>(WriteStage, CreateStage, FillStage);
}

}  // namespace mervane
