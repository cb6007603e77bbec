// Makes and inspects the files the console programs read and write, through
// the installed interface only, so the end-to-end tests need no sample files
// and check the programs' results independently of the programs.
//   campaign_probe mission OUT.mis TITLE
//   campaign_probe campaign OUT.cmp [--password P] [--title T] [--result R] [MISSION.mis ...]
//   campaign_probe show FILE.cmp      (stage missions and texts, each in hex)
//   campaign_probe show-mission FILE.mis
// Loads "MEInit.xml" from the current folder. Exit 0 on success, 1 otherwise.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "mervane/interfaces.h"

namespace mervane {
namespace {

// Each byte becomes two lowercase hex digits, high nibble first, so "A" (0x41) gives "41". Empty
// text prints "-" so that every field on an output line stays one separate token.
std::string Hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : text) {
        // The high nibble of an unsigned char is always 0..15, so it always indexes one of the
        // sixteen digits.
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out.empty() ? "-" : out;
}

int MakeMission(IApplication* application, const std::string& path, const std::string& title)
{
    const MVNPtr<IMission> mission = application->CreateMission();
    mission->Title = title;
    return application->GetMissionFileSerializer()->SaveMission(path, mission.get()) ? 0 : 1;
}

int MakeCampaign(IApplication* application, const std::vector<std::string>& args)
{
    const MVNPtr<ICampaign> campaign = application->CreateCampaign();
    std::string password;
    bool locked = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option takes its value only when one follows it. A trailing "--password" with nothing
        // after it falls through to the mission branch and fails to load as a file.
        if (i + 1 < args.size() && arg == "--password") {
            password = args[++i];
            locked = true;
        } else if (i + 1 < args.size() && arg == "--title") {
            campaign->Title = args[++i];
        } else if (i + 1 < args.size() && arg == "--result") {
            campaign->ResultDescription = args[++i];
        } else {
            const MVNPtr<IMission> mission = application->GetMissionFileSerializer()->LoadMission(arg);
            if (!mission) {
                std::cerr << "cannot load " << arg << '\n';
                return 1;
            }
            // Each mission path becomes a new stage in the order given on the command line, so the
            // stage order in the file follows the arguments.
            campaign->CreateStage()->SetMission(mission.get());
        }
    }
    // The password goes only on the first stage's mission, and only after every stage exists. With
    // no mission paths, the password is dropped. Stages are counted from 1, as ShowCampaign's loop
    // also counts them.
    if (locked && campaign->GetStages()->GetCount() > 0)
        campaign->GetStages()->GetItem(1)->GetMission()->SetPassword(password);
    // args[0] always exists because Run passes this command only when it has at least two
    // arguments, so the sub-vector keeps one or more.
    return application->GetCampaignFileSerializer()->SaveCampaign(args[0], campaign.get()) ? 0 : 1;
}

int ShowCampaign(IApplication* application, const std::string& path)
{
    const MVNPtr<ICampaign> campaign = application->GetCampaignFileSerializer()->LoadCampaign(path);
    if (!campaign)
        return 1;
    const MVNPtr<IStages> stages = campaign->GetStages();
    std::cout << "stages " << stages->GetCount() << '\n';
    // Stage indices run from 1 to GetCount inclusive.
    for (std::int32_t i = 1; i <= stages->GetCount(); ++i) {
        const MVNPtr<IMission> mission = stages->GetItem(i)->GetMission();
        // Titles and passwords are printed in hex, so texts with spaces or any other bytes still
        // compare exactly, line by line.
        std::cout << "mission " << Hex(mission->Title) << ' ' << Hex(mission->GetPassword()) << '\n';
    }
    std::cout << "title " << Hex(campaign->Title) << '\n'
              << "description " << Hex(campaign->Description) << '\n'
              << "result " << Hex(campaign->ResultDescription) << '\n';
    return 0;
}

int ShowMission(IApplication* application, const std::string& path)
{
    const MVNPtr<IMission> mission = application->GetMissionFileSerializer()->LoadMission(path);
    if (!mission)
        return 1;
    std::cout << "mission " << Hex(mission->Title) << ' ' << Hex(mission->GetPassword()) << '\n';
    return 0;
}

int Run(const std::vector<std::string>& args)
{
    // A command and at least one argument are needed. Anything shorter fails before any
    // application is created.
    if (args.size() < 2)
        return 1;
    const MVNPtr<IApplication> application = CreateApplication();
    // The handbook is loaded from the current folder before any command runs, and its result is
    // not checked.
    application->GetWLService()->LoadHandBook("MEInit.xml");
    const std::string& command = args[0];
    // "mission" needs exactly a path and a title. Any other count falls through to the final
    // failure.
    if (command == "mission" && args.size() == 3)
        return MakeMission(application.get(), args[1], args[2]);
    if (command == "campaign")
        return MakeCampaign(application.get(), std::vector<std::string>(args.begin() + 1, args.end()));
    if (command == "show" && args.size() == 2)
        return ShowCampaign(application.get(), args[1]);
    if (command == "show-mission" && args.size() == 2)
        return ShowMission(application.get(), args[1]);
    return 1;
}

}  // namespace
}  // namespace mervane

int main(int argc, char** argv)
{
    // An exception from any command is reported on stderr and ends in exit status 1, like any
    // other failure.
    try {
        return mervane::Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "campaign_probe: " << error.what() << '\n';
    }
    return 1;
}
