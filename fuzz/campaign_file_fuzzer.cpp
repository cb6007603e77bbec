// Loads arbitrary bytes as a campaign file, and as the campaign document of a
// campaign file otherwise whole. A damaged input gives an empty campaign and
// IsCampaignFile's false; anything that escapes, any crash, hang, leak or
// sanitizer report is a fault. (Saving back is the mission fuzzer's part:
// a file save syncs to disk, too slow for a run per input.)
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "handbook/service.h"
#include "mission/campaign.h"
#include "persistence/campaign_serializer.h"
#include "platform/compound_file.h"

namespace {

using namespace mervane;

using fuzz::AsFile;
using fuzz::Require;

CCampaignStateSerializer& Serializer()
{
    static const MVNPtr<CCampaignStateSerializer> serializer = [] {
        if (const char* handbook = std::getenv("MERVANE_FUZZ_HANDBOOK"))
            GetWorldService()->LoadHandBook(handbook);
        return MakeInstance<CCampaignStateSerializer>();
    }();
    return *serializer;
}

void Load(const std::string& file)
{
    const bool marked = Serializer().IsCampaignFile(file);
    MVNPtr<ICampaign> campaign = Serializer().LoadCampaign(file);
    Require(marked || !campaign, "a campaign loaded from a file that is no campaign file");
    if (campaign) {
        const MVNPtr<IStages> stages = campaign->GetStages();
        for (std::int32_t i = 1; i <= stages->GetCount(); ++i)
            Require(static_cast<bool>(stages->GetItem(i)->GetMission()), "a loaded stage without a mission");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Load(AsFile(data, size));

    // The same bytes as the document of an otherwise sound campaign file.
    CompoundElement root = CompoundElement::Storage("");
    root.Put(CompoundElement::Stream("Talvex_Campaign", std::string(reinterpret_cast<const char*>(data), size)));
    root.Put(CompoundElement::Storage("Talvex_World_States"));
    root.Put(CompoundElement::Stream("1", "world state"));
    std::string file;
    Require(static_cast<bool>(WriteCompoundBytes(root, file)), "cannot wrap the input");
    Load(AsFile(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    return 0;
}
