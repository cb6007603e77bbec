// enspool: builds a campaign file from a series of mission files
// base_1.mis, base_2.mis, ... and the title and description text files.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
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

// The whole file as bytes, read as the library reads its own files: empty
// when it is missing, no regular file (a pipe or a device is neither waited
// for nor read) or larger than the library reads. Line ends stay as they are.
std::string ReadDescription(const std::string& path)
{
    std::string bytes;
    ReadFileContent(path, bytes);  // leaves it empty when it fails
    return UpToNul(std::move(bytes));
}

// At most the first `size` bytes of a file, however large it is: empty when it
// is missing, cannot be read or is no regular file. Only a regular file is
// opened: opening a pipe would release a writer that waits for a reader.
std::string ReadStart(const std::string& path, std::size_t size)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return {};
    std::string bytes;
    // The name may lead elsewhere since it was looked at.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.resize(size);
        std::size_t filled = 0;
        while (filled < size) {
            const ssize_t n = ::read(fd, bytes.data() + filled, size - filled);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                filled = 0;  // as a file that does not open
            if (n <= 0)
                break;
            filled += static_cast<std::size_t>(n);
        }
        bytes.resize(filled);
    }
    ::close(fd);
    return bytes;
}

// The first line as a text-mode read gives it: without its line end ("\n",
// or "\r\n" as written elsewhere), at most kTitleLength characters, up to
// a NUL byte. What follows the longest line that is kept and its line end
// is never read.
std::string ReadTitle(const std::string& path)
{
    std::string line = ReadStart(path, kTitleLength + 2);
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
