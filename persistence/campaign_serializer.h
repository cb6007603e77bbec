#pragma once

#include <memory>
#include <string>

#include "mervane/interfaces.h"
#include "mervane/persistence/interfaces.h"

namespace mervane {

class XmlDocument;
struct CompoundElement;

// Campaign files: the stream "Talvex_Campaign" with the campaign document,
// the empty storage "Talvex_World_States" that marks the file, and one
// stream per distinct world-state stream, named by its ID. A load or save
// empties the document as it returns.
class CCampaignStateSerializer : public ICampaignFileSerializer, public ICampaignFileSerializerEx {
public:
    ~CCampaignStateSerializer() override;

    bool FinalConstruct() override;

    MVNPtr<ICampaign> LoadCampaign(std::string name) override;
    bool SaveCampaign(std::string name, ICampaign* campaign) override;
    bool IsCampaignFile(std::string name) override;
    bool UpdateCampaignFile(std::string name, ICampaign* campaign) override;

private:
    MVNPtr<ICampaign> ReadCampaignStorage(CompoundElement& storage);
    MVNPtr<ICampaign> ReadCampaignDocument(CompoundElement& storage);
    // Puts the campaign's elements into `storage`, replacing those of the
    // same names.
    void WriteCampaignStorage(ICampaign* campaign, CompoundElement& storage);
    void WriteCampaignDocument(ICampaign* campaign, CompoundElement& storage);

    std::shared_ptr<XmlDocument> document_;
};

}  // namespace mervane
