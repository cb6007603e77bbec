/*
 * Reads and writes campaigns as compound files. A load reads the file's element tree, checks that
 * it holds the campaign stream and the world-state storage, parses that stream into the shared XML
 * document and reads the campaign through a persistence context over the root storage. A save runs
 * the other way: a fresh or existing root storage receives the world-state storage, the context
 * writes the campaign and puts its world-state streams into the root, and the document's text goes
 * in as the campaign stream. Each public call holds a reference to the serializer while it runs
 * and turns a _com_error into an empty result or false.
 */
#include "persistence/campaign_serializer.h"

#include <cerrno>

#include "mervane/platform/com_error.h"
#include "persistence/context.h"
#include "persistence/document_release.h"
#include "platform/compound_file.h"
#include "platform/xml_document.h"
#include "xml/element_walk.h"

namespace mervane {

namespace {

constexpr const char* kCampaignStream = "Talvex_Campaign";
constexpr const char* kWorldStates = "Talvex_World_States";

// Only objects that keep attributes get "fileName"; any other campaign is left as it is.
void RecordFileName(IShared* object, const std::string& name)
{
    if (auto* keeper = dynamic_cast<IAttributesKeeper*>(object))
        keeper->SetAttribute("fileName", name);
}

// Either element missing, or of the other kind (a storage where the stream belongs, say), means
// the file is no campaign.
bool IsCampaignStorage(const CompoundElement& root)
{
    const CompoundElement* stream = root.Child(kCampaignStream);
    const CompoundElement* states = root.Child(kWorldStates);
    return stream && !stream->is_storage && states && states->is_storage;
}

}  // namespace

CCampaignStateSerializer::~CCampaignStateSerializer() = default;

bool CCampaignStateSerializer::FinalConstruct()
{
    document_ = std::make_shared<XmlDocument>();
    return true;
}

MVNPtr<ICampaign> CCampaignStateSerializer::ReadCampaignStorage(CompoundElement& storage)
{
    if (!IsCampaignStorage(storage) || !document_)
        return {};
    // From here on every return, a failed parse included, leaves the document empty.
    const DocumentRelease release(document_);
    if (!document_->LoadBuffer(storage.Child(kCampaignStream)->bytes))
        return {};
    return ReadCampaignDocument(storage);
}

MVNPtr<ICampaign> CCampaignStateSerializer::ReadCampaignDocument(CompoundElement& storage)
{
    XMLparser parser(document_);
    if (!EnterChild(parser, kCampaignStream))
        return {};
    // A missing "CampaignID" leaves 0, which ReadRoot reads as nothing, so the load gives an empty
    // campaign.
    std::int32_t id = 0;
    parser.get_attr("CampaignID", id);
    if (!EnterChild(parser, "Objects"))
        return {};
    CPersistenceContext context(&storage, parser, parser.get_curr_node());
    MVNPtr<ICampaign> campaign;
    // Stages count from 1, and each mission hears OnLoaded only once the whole campaign has been
    // read.
    if (context.ReadRoot(static_cast<std::uint32_t>(id), campaign)) {
        const std::int32_t count = campaign->GetStages()->GetCount();
        for (std::int32_t i = 1; i <= count; ++i)
            campaign->GetStages()->GetItem(i)->GetMission()->OnLoaded();
    }
    return campaign;
}

void CCampaignStateSerializer::WriteCampaignDocument(ICampaign* campaign, CompoundElement& storage)
{
    XMLparser parser(document_);
    // The context is rooted at "Objects"; the campaign's ID is known only once its item is
    // written, so it is set on the campaign element afterwards.
    parser.create(kCampaignStream).create("Objects");
    CPersistenceContext context(&storage, parser, parser.get_curr_node());
    std::uint32_t id = 0;
    context.WriteOnce(MVNPtr<ICampaign>(campaign), id);
    parser.pop().set_attr("CampaignID", id);
}

void CCampaignStateSerializer::WriteCampaignStorage(ICampaign* campaign, CompoundElement& storage)
{
    // Public callers catch this and answer false.
    if (!campaign || !document_)
        throw _com_error(1);
    const DocumentRelease release(document_);
    storage.Put(CompoundElement::Storage(kWorldStates));
    // The world-state streams go into the storage while the stages are written.
    WriteCampaignDocument(campaign, storage);
    storage.Put(CompoundElement::Stream(kCampaignStream, document_->SaveBuffer()));
}

MVNPtr<ICampaign> CCampaignStateSerializer::LoadCampaign(std::string name)
{
    // Keeps the serializer alive until the call returns.
    const MVNPtr<CCampaignStateSerializer> self(this);
    try {
        CompoundElement root;
        if (!ReadCompoundFile(name, root))
            return {};
        MVNPtr<ICampaign> campaign = ReadCampaignStorage(root);
        if (campaign)
            RecordFileName(campaign.get(), name);
        return campaign;
    } catch (const _com_error&) {
        return {};
    }
}

bool CCampaignStateSerializer::SaveCampaign(std::string name, ICampaign* campaign)
{
    const MVNPtr<CCampaignStateSerializer> self(this);
    // Keeps the campaign alive for the length of the save.
    const MVNPtr<ICampaign> hold(campaign);
    if (!campaign)
        return false;
    try {
        CompoundElement root = CompoundElement::Storage("");
        WriteCampaignStorage(campaign, root);
        if (!WriteCompoundFile(name, root))
            return false;
        RecordFileName(campaign, name);
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

bool CCampaignStateSerializer::UpdateCampaignFile(std::string name, ICampaign* campaign)
{
    const MVNPtr<CCampaignStateSerializer> self(this);
    const MVNPtr<ICampaign> hold(campaign);
    if (!campaign)
        return false;
    try {
        // Only a missing file is made anew; anything else that is not a
        // readable compound file stays as it is.
        CompoundElement root;
        // A missing file starts from an empty root storage; a file that exists but cannot be read
        // is left untouched and the call answers false.
        if (StorageResult read = ReadCompoundFile(name, root); !read) {
            if (read.system_error != ENOENT)
                return false;
            root = CompoundElement::Storage("");
        }
        WriteCampaignStorage(campaign, root);
        return static_cast<bool>(WriteCompoundFile(name, root));
    } catch (const _com_error&) {
        return false;
    }
}

bool CCampaignStateSerializer::IsCampaignFile(std::string name)
{
    const MVNPtr<CCampaignStateSerializer> self(this);
    CompoundElement root;
    // A file that cannot be read is simply no campaign file.
    return ReadCompoundFile(name, root) && IsCampaignStorage(root);
}

}  // namespace mervane
