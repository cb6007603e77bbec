/*
 * Reads and writes missions, and single option or IMeteo objects, as XML documents built in the
 * one shared document_ member. File operations go through a compound file whose mission stream
 * holds the document bytes, while stream operations read or write those bytes directly. Each
 * public method holds a reference to itself and to its arguments, turns a _com_error into a failed
 * result, and builds its document inside a release guard that lasts until the method returns.
 * Reading runs from bytes to document, parser, persistence context and mission object, and writing
 * runs the other way.
 */
#include "persistence/mission_persistor.h"

#include <algorithm>

#include "mervane/platform/com_error.h"
#include "persistence/context.h"
#include "persistence/document_release.h"
#include "platform/compound_file.h"
#include "platform/xml_document.h"
#include "xml/element_walk.h"

namespace mervane {

namespace {

// Tried first on load, and the only name a save writes.
constexpr const char* kMissionStream = "Talvex_Mission";
// The older layout's name, still read.
constexpr const char* kOldMissionStream = "Mission";

// An object without the attributes interface is left untouched; the name is stored under
// "fileName".
void RecordFileName(IShared* object, const std::string& name)
{
    if (auto* keeper = dynamic_cast<IAttributesKeeper*>(object))
        keeper->SetAttribute("fileName", name);
}

// While a mission file is written the mission counts as unplayed and its goal
// as not captured; both come back whatever the save does.
class CleanSaveScope {
public:
    // The goal pointer is fetched once here, so the destructor restores the flag on this same goal
    // even if the mission's goal is replaced during the save.
    explicit CleanSaveScope(IMission& mission) : mission_(mission), goal_(mission.MissionGoal)
    {
        captured_ = goal_->Captured;
        goal_->Captured = false;
        mission_.CleanSave = true;
    }
    CleanSaveScope(const CleanSaveScope&) = delete;
    CleanSaveScope& operator=(const CleanSaveScope&) = delete;
    // Runs both on a normal exit and when MissionBytes throws, so a failed save still leaves the
    // mission's flags as they were.
    ~CleanSaveScope()
    {
        mission_.CleanSave = false;
        goal_->Captured = captured_;
    }

private:
    IMission& mission_;
    MVNPtr<IMissionGoal> goal_;
    bool captured_ = false;
};

// Kind 1 is player options, 2 mission options and 3 the IMeteo object. Any other kind gives null,
// which both object-stream methods treat as failure, so their default branches only ever see kind
// 3.
const char* RootAttributeOf(int kind)
{
    switch (kind) {
    case 1:
        return "PlayerOptionsID";
    case 2:
        return "MissionOptionsID";
    case 3:
        return "MeteoOptionsID";
    default:
        return nullptr;
    }
}

}  // namespace

// Reads into the string itself rather than through a block on the stack:
// the host's thread may have little stack.
bool ReadRest(Stream& stream, std::string& bytes)
{
    bytes.clear();
    std::size_t used = 0;
    // Grows the buffer whenever it is full. With nothing read yet it starts at 65536 bytes; once
    // those 65536 are filled it doubles to 131072, and each Read fills the spare tail. A read of
    // zero bytes ends the loop, and a failed read returns false with the string still at its
    // buffer size.
    while (true) {
        if (used == bytes.size())
            bytes.resize(std::max(2 * used, std::size_t{1} << 16));
        std::size_t read = 0;
        if (!stream.Read(bytes.data() + used, bytes.size() - used, &read))
            return false;
        if (read == 0)
            break;
        // Clamped so that a stream reporting more than it was asked for cannot push used past the
        // end of the buffer.
        used += std::min(read, bytes.size() - used);
    }
    // Trims the spare tail so the string holds only the bytes actually read.
    bytes.resize(used);
    return true;
}

bool WriteAll(Stream& stream, const std::string& bytes)
{
    std::size_t written = 0;
    // A short write counts as failure, just as a failed call does.
    return stream.Write(bytes.data(), bytes.size(), &written) && written == bytes.size();
}

CMissionPersistor::~CMissionPersistor() = default;

bool CMissionPersistor::FinalConstruct()
{
    // Every operation works in this one document. If it is absent, loads return no mission and
    // saves fail.
    document_ = std::make_shared<XmlDocument>();
    return true;
}

MVNPtr<IMission> CMissionPersistor::ReadMissionDocument(CompoundElement* storage)
{
    // The parser starts at the document root. The mission element carries the MissionID attribute,
    // and its Objects child holds the object table.
    XMLparser parser(document_);
    if (!EnterChild(parser, kMissionStream))
        return {};
    // An absent MissionID leaves 0, which is then looked up as the root's ID.
    std::int32_t id = 0;
    parser.get_attr("MissionID", id);
    if (!EnterChild(parser, "Objects"))
        return {};
    // storage is the file's root for file loads, or null for loads from a stream.
    CPersistenceContext context(storage, parser, parser.get_curr_node());
    MVNPtr<IMission> mission;
    if (!context.ReadRoot(static_cast<std::uint32_t>(id), mission))
        return {};
    // Called only after the whole table has been read into the mission.
    mission->OnLoaded();
    return mission;
}

void CMissionPersistor::WriteMissionDocument(IMission* mission, CompoundElement* storage)
{
    XMLparser parser(document_);
    // Creates the mission element and its Objects child, and leaves the parser on Objects for the
    // context to fill.
    parser.create(kMissionStream).create("Objects");
    CPersistenceContext context(storage, parser, parser.get_curr_node());
    std::uint32_t id = 0;
    // On success the parser steps back up to the mission element to record the root's ID. On
    // failure no MissionID is set, yet the bytes are still produced.
    if (context.WriteOnce(MVNPtr<IMission>(mission), id))
        parser.pop().set_attr("MissionID", id);
}

MVNPtr<IMission> CMissionPersistor::LoadMissionBytes(const std::string& bytes, CompoundElement* storage)
{
    const DocumentRelease release(document_);
    // A missing document or bytes that do not parse give no mission.
    if (!document_ || !document_->LoadBuffer(bytes))
        return {};
    return ReadMissionDocument(storage);
}

std::string CMissionPersistor::MissionBytes(IMission* mission, CompoundElement* storage)
{
    const DocumentRelease release(document_);
    // Unlike the load path, a missing document throws here; each public caller turns that into
    // false.
    if (!document_)
        throw _com_error(1);
    WriteMissionDocument(mission, storage);
    return document_->SaveBuffer();
}

MVNPtr<IMission> CMissionPersistor::LoadMission(std::string name)
{
    // Keeps this object alive for the whole call, even if the caller drops its last reference in
    // the meantime.
    const MVNPtr<CMissionPersistor> self(this);
    try {
        CompoundElement root;
        if (!ReadCompoundFile(name, root))
            return {};
        const CompoundElement* stream = root.Child(kMissionStream);
        // A storage element under the current name is treated like a missing stream, so the older
        // name is tried next.
        if (!stream || stream->is_storage)
            stream = root.Child(kOldMissionStream);
        if (!stream || stream->is_storage)
            return {};
        // The root is passed so the context can reach the file's other elements while the mission
        // is read.
        MVNPtr<IMission> mission = LoadMissionBytes(stream->bytes, &root);
        // The file name is recorded only after a successful load.
        if (mission)
            RecordFileName(mission.get(), name);
        return mission;
    } catch (const _com_error&) {
        return {};
    }
}

bool CMissionPersistor::SaveMission(std::string name, IMission* mission)
{
    const MVNPtr<CMissionPersistor> self(this);
    const MVNPtr<IMission> hold(mission);
    if (!mission)
        return false;
    try {
        // The whole file is made in memory and only then replaces the old
        // one, so a failure anywhere leaves the old file as it was.
        CompoundElement root = CompoundElement::Storage("");
        {
            // MissionBytes receives root as its storage and runs before the mission stream is put
            // in. The scope ends before the file is written, so the played state and goal capture
            // are already restored by then.
            CleanSaveScope clean(*mission);
            root.Put(CompoundElement::Stream(kMissionStream, MissionBytes(mission, &root)));
        }
        if (!WriteCompoundFile(name, root))
            return false;
        // Recorded only after the file has been written.
        RecordFileName(mission, name);
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

MVNPtr<IMission> CMissionPersistor::ReadMissionStream(Stream* stream)
{
    const MVNPtr<CMissionPersistor> self(this);
    const MVNPtr<Stream> hold(stream);
    if (!stream)
        return {};
    try {
        std::string bytes;
        if (!ReadRest(*stream, bytes))
            return {};
        // No storage is given, because a mission read from a bare stream has no compound file
        // behind it.
        return LoadMissionBytes(bytes, nullptr);
    } catch (const _com_error&) {
        return {};
    }
}

bool CMissionPersistor::WriteMissionStream(Stream* stream, IMission* mission)
{
    const MVNPtr<CMissionPersistor> self(this);
    const MVNPtr<Stream> holdStream(stream);
    const MVNPtr<IMission> hold(mission);
    if (!stream || !mission)
        return false;
    try {
        // Written without a clean-save scope and with no storage, so the mission's played state
        // and goal capture go in as they stand.
        return WriteAll(*stream, MissionBytes(mission, nullptr));
    } catch (const _com_error&) {
        return false;
    }
}

bool CMissionPersistor::UpdateMissionFile(std::string name, IMission* mission)
{
    const MVNPtr<CMissionPersistor> self(this);
    const MVNPtr<IMission> hold(mission);
    if (!mission)
        return false;
    try {
        // There is no CleanSaveScope here either, and no storage. Only the mission stream is
        // handed to ReplaceCompoundElement under the file's name.
        std::string bytes = MissionBytes(mission, nullptr);
        return static_cast<bool>(
            ReplaceCompoundElement(name, {}, CompoundElement::Stream(kMissionStream, std::move(bytes))));
    } catch (const _com_error&) {
        return false;
    }
}

bool CMissionPersistor::WriteObjectStream(Stream* stream, int kind, IShared* object)
{
    const MVNPtr<CMissionPersistor> self(this);
    const MVNPtr<Stream> holdStream(stream);
    const MVNPtr<IShared> hold(object);
    const char* rootAttribute = RootAttributeOf(kind);
    // Checked before the guard is taken, so a rejected call never touches the document.
    if (!object || !stream || !rootAttribute || !document_)
        return false;
    try {
        const DocumentRelease release(document_);
        XMLparser parser(document_);
        // The single root element. The written object's ID becomes its attribute, under the name
        // RootAttributeOf chose.
        parser.create("Talvex_Objects");
        CPersistenceContext context(nullptr, parser, parser.get_curr_node());
        std::uint32_t id = 0;
        bool written = false;
        switch (kind) {
        case 1:
            written = context.WriteOnce(MVNPtr<IPlayerOptions>(object), id);
            break;
        case 2:
            written = context.WriteOnce(MVNPtr<IMissionOptions>(object), id);
            break;
        default:
            written = context.WriteOnce(MVNPtr<IMeteo>(object), id);
            break;
        }
        if (!written)
            return false;
        // Set after WriteOnce, because the ID is known only then; the parser is still on the root
        // element.
        parser.set_attr(rootAttribute, id);
        return WriteAll(*stream, document_->SaveBuffer());
    } catch (const _com_error&) {
        return false;
    }
}

bool CMissionPersistor::ReadObjectStream(Stream* stream, int kind, IShared** object)
{
    const MVNPtr<CMissionPersistor> self(this);
    const MVNPtr<Stream> hold(stream);
    if (!object || !stream)
        return false;
    *object = nullptr;
    const char* rootAttribute = RootAttributeOf(kind);
    if (!rootAttribute || !document_)
        return false;
    try {
        const DocumentRelease release(document_);
        std::string bytes;
        if (!ReadRest(*stream, bytes) || !document_->LoadBuffer(bytes))
            return false;
        XMLparser parser(document_);
        if (!EnterChild(parser, "Talvex_Objects"))
            return false;
        CPersistenceContext context(nullptr, parser, parser.get_curr_node());
        std::int32_t raw = 0;
        // A missing attribute leaves 0. The value is read signed and then cast, so a stored -1
        // becomes 4294967295.
        parser.get_attr(rootAttribute, raw);
        const auto id = static_cast<std::uint32_t>(raw);
        MVNPtr<IShared> read;
        switch (kind) {
        case 1: {
            MVNPtr<IPlayerOptions> options;
            context.ReadById(id, options);
            read = options;
            break;
        }
        case 2: {
            MVNPtr<IMissionOptions> options;
            context.ReadById(id, options);
            read = options;
            break;
        }
        default: {
            MVNPtr<IMeteo> meteo;
            context.ReadById(id, meteo);
            read = meteo;
            break;
        }
        }
        // A failed or absent row leaves read null, and the call returns false with *object still
        // null.
        if (!read)
            return false;
        // Hands the caller one reference through the output.
        read.CopyTo(object);
        return true;
    } catch (const _com_error&) {
        *object = nullptr;
        return false;
    }
}

}  // namespace mervane
