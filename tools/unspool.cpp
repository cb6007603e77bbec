// unspool: splits a campaign file into one mission file per stage and two
// text files with the campaign's title and result description.

#include <cstdint>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "mervane/interfaces.h"
#include "mervane/platform/file_content.h"
#include "tools/handbook_files.h"

namespace mervane::tools {
namespace {

// Kept for the whole run and released by the process's own exit.
MVNPtr<IApplication> application;

void PrintUsage()
{
    std::cout << "\t Usage: unspool.exe \"campaign file\"" << std::endl;
}

// The campaign file's name without its first ".cmp". Only the file name is
// looked at: a folder whose name holds ".cmp" keeps it, so the missions land
// beside the campaign.
std::string BaseName(std::string name)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t at = name.find(".cmp", start);
    if (at != std::string::npos)
        name.erase(at, 4);
    return name;
}

int SplitCampaign(int argc, char** argv)
{
    if (argc != 2) {
        PrintUsage();
        return 0;
    }
    const std::string name = argv[1];

    application = CreateApplication();
    if (!LoadHandBookFiles(application.get()))
        return -1;

    const MVNPtr<ICampaign> campaign = application->GetCampaignFileSerializer()->LoadCampaign(name);
    if (!campaign) {
        std::cout << "Cannot load campaign " << name << std::endl;
        return -1;
    }
    if (campaign->GetStages()->GetCount() < 1) {
        std::cout << "Campaign " << name << " has no stages" << std::endl;
        return -1;
    }

    // Only the first stage's mission is asked; a campaign is locked as a whole.
    const MVNPtr<IMission> first = campaign->GetStages()->GetItem(1)->GetMission();
    if (first && !first->GetPassword().empty()) {
        std::cout << "Campaign is protected by password!" << std::endl;
        return -1;
    }

    const std::string base = BaseName(name);
    std::vector<std::string> failed;
    for (std::int32_t i = 1; i <= campaign->GetStages()->GetCount(); ++i) {
        const MVNPtr<IMission> mission = campaign->GetStages()->GetItem(i)->GetMission();
        const std::string path = base + "_" + std::to_string(i) + ".mis";
        if (!mission || !application->GetMissionFileSerializer()->SaveMission(path, mission.get()))
            failed.push_back(path);
    }
    const std::string title = base + "_title.txt";
    if (!ReplaceFileContent(title, campaign->Title))
        failed.push_back(title);
    const std::string description = base + "_descr.txt";
    if (!ReplaceFileContent(description, campaign->ResultDescription))
        failed.push_back(description);

    for (const std::string& path : failed)
        std::cout << "Cannot write " << path << std::endl;
    return failed.empty() ? 0 : -1;
}

}  // namespace
}  // namespace mervane::tools

int main(int argc, char** argv)
{
    try {
        return mervane::tools::SplitCampaign(argc, argv);
    } catch (const std::exception& error) {
        std::cout << "unspool failed: " << error.what() << std::endl;
    } catch (...) {
        std::cout << "unspool failed" << std::endl;
    }
    return -1;
}
