// enspool: builds a campaign file from a series of mission files
// base_1.mis, base_2.mis, ... and the title and description text files.

#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

#include "mervane/interfaces.h"
#include "mervane/platform/com_error.h"
#include "mervane/platform/file_content.h"
#include "mervane/xml/xml_parser.h"
#include "tools/handbook_files.h"

namespace mervane::tools {
namespace {

// Kept for the whole run and released by the process's own exit.
MVNPtr<IApplication> application;

// A title keeps at most this many characters of its line.
constexpr std::size_t kTitleLength = 4999;

void PrintUsage()
{
    std::cout << "\tUsage: enspool.exe \"base\"" << std::endl
              << "\t\tget all files base_1.mis base_2.mis ... base_N.mis" << std::endl
              << "\t\tand make base.cmp" << std::endl;
}

// Text up to the first NUL byte.
std::string UpToNul(std::string text)
{
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

// A text file as the library reads its own: empty when it is missing, no
// regular file (a pipe or a device is neither waited for nor read) or larger
// than the library reads.
std::string ReadText(const std::string& path)
{
    std::string bytes;
    ReadFileContent(path, bytes);  // leaves it empty when it fails
    return bytes;
}

// The whole file as bytes; line ends stay as they are.
std::string ReadDescription(const std::string& path)
{
    return UpToNul(ReadText(path));
}

// The first line as a text-mode read gives it: without its line end ("\n",
// or "\r\n" as written elsewhere), at most kTitleLength characters, up to
// a NUL byte.
std::string ReadTitle(const std::string& path)
{
    std::string line = ReadText(path);
    const std::size_t end = line.find('\n');
    const bool ended = end != std::string::npos;
    if (ended)
        line.resize(end);
    if (ended && !line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > kTitleLength)
        line.resize(kTitleLength);
    return UpToNul(std::move(line));
}

// Whether a campaign file can carry `text`. A save fails on text that XML
// cannot hold as it does on a full disk; the message tells them apart.
bool CanStore(const std::string& text)
{
    try {
        XMLparser parser;
        parser.create("Text").set_attr("Text", text);
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

int BuildCampaign(int argc, char** argv)
{
    if (argc != 2) {
        PrintUsage();
        return 0;
    }

    application = CreateApplication();
    if (!LoadHandBookFiles(application.get()))
        return -1;
    const std::string base = argv[1];
    const MVNPtr<ICampaign> campaign = application->CreateCampaign();

    // The series ends at the first mission that is missing or does not load;
    // whatever was read before it makes the campaign.
    std::int32_t next = 1;
    try {
        for (;;) {
            const std::string path = base + "_" + std::to_string(next) + ".mis";
            const MVNPtr<IMission> mission = application->GetMissionFileSerializer()->LoadMission(path);
            if (!mission)
                break;
            campaign->CreateStage()->SetMission(mission.get());
            ++next;
        }
    } catch (...) {
    }

    campaign->ResultDescription = ReadDescription(base + "_descr.txt");
    campaign->Title = ReadTitle(base + "_title.txt");

    if (next > 1) {
        const std::string path = base + ".cmp";
        if (!application->GetCampaignFileSerializer()->SaveCampaign(path, campaign.get())) {
            if (CanStore(campaign->Title) && CanStore(campaign->ResultDescription))
                std::cout << "Cannot write " << path << std::endl;
            else
                std::cout << "Cannot store the title or description in " << path << std::endl;
            return -1;
        }
    }
    return 0;
}

}  // namespace
}  // namespace mervane::tools

int main(int argc, char** argv)
{
    try {
        return mervane::tools::BuildCampaign(argc, argv);
    } catch (const std::exception& error) {
        std::cout << "enspool failed: " << error.what() << std::endl;
    } catch (...) {
        std::cout << "enspool failed" << std::endl;
    }
    return -1;
}
