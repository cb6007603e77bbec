/*
 * Keeps the user's custom data in memory and mirrors each change into one XML file rooted at
 * "MECustom". LoadCustomData records the file name and reads the default mission options, the
 * allied and enemy countries and each plane's payloads per task. The setters and the payload save
 * and remove calls then write through to that file, and payload changes reach memory only once the
 * file is saved. Every write reopens and reparses the file, edits the parsed document through an
 * XMLparser cursor and saves the whole document. One instance serves the process, created through
 * a ProcessWide holder that applications join and leave.
 */
#include "application/custom_data.h"

#include <cerrno>
#include <memory>
#include <string_view>

#include "core/process_wide.h"
#include "forces/custom_plane_data.h"
#include "handbook/country_specification.h"
#include "handbook/payload_specification.h"
#include "handbook/service.h"
#include "handbook/user_custom_payloads.h"
#include "mervane/platform/com_error.h"
#include "mervane/platform/debug_output.h"
#include "persistence/context.h"
#include "platform/file_system.h"
#include "platform/xml_document.h"
#include "xml/attribute_text.h"
#include "xml/element_walk.h"

namespace mervane {

namespace {

// The document element a file must have for Open to accept it, and the root that is created for a
// missing file.
constexpr const char* kRoot = "MECustom";
// Custom payloads are filed twice in memory: under their own task and under
// this task of the aircraft tasks, which gathers them all.
constexpr std::int32_t kAircraftTaskCategory = 2;
constexpr std::int32_t kCollectingTaskId = 15;

// A function-local static, so the holder is made on first use by whichever function here runs
// first.
ProcessWide<IApplicationCustomData>& Instances()
{
    static ProcessWide<IApplicationCustomData>& instances = ProcessWide<IApplicationCustomData>::Make();
    return instances;
}

// Loaded means the file parsed and has the expected root. Missing means no name was given or the
// file does not exist. Unusable covers every other case, and the writers leave such a file
// untouched.
enum class FileState { Loaded, Missing, Unusable };

// Reads the custom data file. Only a missing file may be made anew: one that
// cannot be read, does not parse or holds some other document stays as the
// user has it.
FileState Open(const std::string& file, XmlDocument& document)
{
    // An empty name is treated like a file that does not exist, so readers fall back to their
    // defaults.
    if (file.empty())
        return FileState::Missing;
    std::string bytes;
    // Only ENOENT counts as missing; any other read error, such as a permission error, makes the
    // file Unusable.
    if (const int error = ReadWholeFile(file, bytes); error != 0)
        return error == ENOENT ? FileState::Missing : FileState::Unusable;
    if (!document.LoadBuffer(bytes) || document.DocumentElement().Name() != kRoot)
        return FileState::Unusable;
    return FileState::Loaded;
}

// A document and a cursor over it.
struct CustomFile {
    std::shared_ptr<XmlDocument> document = std::make_shared<XmlDocument>();
    // The parser is built from the document member, so the document must be declared first;
    // declaration order guarantees that.
    XMLparser parser{document};

    FileState Open(const std::string& file) { return mervane::Open(file, *document); }
    bool Save(const std::string& file) const { return document->SaveFile(file); }
};

// An integer attribute as the readers take it: absent reads as 0; false for
// text that is no number.
bool ReadInteger(XMLparser& parser, const char* name, std::int32_t& value)
{
    // Reset first, so an absent attribute yields 0 with true: a Task element without an ID matches
    // only task 0.
    value = 0;
    const std::string_view text = AttributeView(parser, name);
    if (text.empty())
        return true;
    try {
        // ParseLong signals text that is no number with _com_error, which is turned into false
        // here.
        value = ParseLong(text);
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

// Moves into the first child `name` that `matches`; false and unmoved when
// there is none.
template <class Matches>
bool EnterChildWhere(XMLparser& parser, const char* name, Matches matches)
{
    // Every matching child is visited, and only the first hit is kept. The cursor is moved after
    // the walk, because ForEachChild positions it on each child in turn.
    XMLnode found;
    bool any = false;
    ForEachChild(parser, name, [&] {
        if (!any && matches()) {
            found = parser.get_curr_node();
            any = true;
        }
    });
    if (any)
        parser.set_curr_node(found);
    return any;
}

bool EnterByClsid(XMLparser& parser, const char* name, const std::string& clsid)
{
    // An exact string comparison; an element without a CLSID attribute yields empty text and
    // matches only an empty clsid.
    return EnterChildWhere(parser, name, [&] { return AttributeView(parser, "CLSID") == clsid; });
}

bool EnterTask(XMLparser& parser, std::int32_t id)
{
    // A Task whose ID does not parse never matches; one without an ID reads as 0.
    return EnterChildWhere(parser, "Task", [&] {
        std::int32_t value = 0;
        return ReadInteger(parser, "ID", value) && value == id;
    });
}

bool HasChild(XMLparser& parser, const char* name)
{
    bool any = false;
    ForEachChild(parser, name, [&] { any = true; });
    return any;
}

// The tasks of aircraft and, in them, the collecting task; empty when the
// handbook has either not.
struct AircraftTasks {
    // When the handbook has no list for the category, collecting stays null too. Readers check
    // tasks and writers check collecting.
    MVNPtr<ITasks> tasks;
    MVNPtr<ITask> collecting;

    explicit AircraftTasks(IWLService& service) : tasks(service.GetTasksByCategoryId(kAircraftTaskCategory))
    {
        if (tasks)
            collecting = tasks->FindByID(kCollectingTaskId);
    }
};

// The options stored in the file; empty when it holds none that reads.
MVNPtr<IMissionOptions> LoadDefaultMissionOptions(const std::string& file)
{
    CustomFile custom;
    if (custom.Open(file) != FileState::Loaded)
        return {};
    XMLparser& parser = custom.parser;
    // EnterChild descends one level at a time, so the root is entered first and then its
    // ApplicationOptions element.
    if (!EnterChild(parser, kRoot) || !EnterChild(parser, "ApplicationOptions"))
        return {};
    std::int32_t id = 0;
    // An ID that is no number gives no options; an absent ID reads as 0 and is still looked up.
    if (!ReadInteger(parser, "MissionOptionsID", id))
        return {};
    MVNPtr<IMissionOptions> options;
    try {
        // The context reads from the ApplicationOptions element; a failed lookup, thrown as
        // _com_error, yields empty options.
        CPersistenceContext context(nullptr, parser, parser.get_curr_node());
        context.ReadById(static_cast<std::uint32_t>(id), options);
    } catch (const _com_error&) {
        return {};
    }
    return options;
}

// Only this writer makes a missing file anew.
bool SaveDefaultMissionOptions(const std::string& file, IMissionOptions* options)
{
    if (!options)
        return false;
    CustomFile custom;
    const FileState state = custom.Open(file);
    // A file that exists but cannot be used is never overwritten; only a Missing file gets a fresh
    // root.
    if (state == FileState::Unusable)
        return false;
    XMLparser& parser = custom.parser;
    if (state == FileState::Missing)
        parser.create(kRoot);
    else
        parser.cd(kRoot);
    // Any earlier ApplicationOptions element is removed before a new one is made, so the file
    // holds one set of options.
    parser.del("ApplicationOptions").create("ApplicationOptions");
    // Kept because writing the options moves the cursor; it is restored before the id attribute is
    // set.
    const XMLnode element = parser.get_curr_node();
    try {
        CPersistenceContext context(nullptr, parser, element);
        std::uint32_t id = 0;
        // WriteOnce reports the id under which the options were stored. Saving it as
        // MissionOptionsID lets LoadDefaultMissionOptions find them again.
        if (!context.WriteOnce(MVNPtr<IMissionOptions>(options), id))
            return false;
        parser.set_curr_node(element);
        parser.set_attr("MissionOptionsID", id);
    } catch (const _com_error&) {
        return false;
    }
    return custom.Save(file);
}

MVNPtr<ICountrySpecifications> NewCountryList()
{
    return MVNPtr<ICountrySpecifications>(CreateCountrySpecifications(), adopt);
}

MVNPtr<ICountrySpecifications> LoadDefaultCountries(const std::string& file, const char* section)
{
    // The list starts empty and stays empty for any file, root, section or path that is absent.
    MVNPtr<ICountrySpecifications> list = NewCountryList();
    CustomFile custom;
    if (custom.Open(file) != FileState::Loaded)
        return list;
    XMLparser& parser = custom.parser;
    if (!EnterChild(parser, kRoot) || !EnterChild(parser, "DefaultCountries") || !EnterChild(parser, section))
        return list;
    const MVNPtr<IWLService> service = GetWorldService();
    ForEachChild(parser, "Country", [&] {
        // A CLSID that the service does not resolve to a country specification gives null and is
        // skipped.
        const MVNPtr<ICountrySpecification> country(service->FindObject(std::string(AttributeView(parser, "CLSID"))));
        if (country)
            list->Add(country.get());
    });
    return list;
}

bool SaveDefaultCountries(const std::string& file, const char* section, ICountrySpecifications* list)
{
    if (!list)
        return false;
    CustomFile custom;
    // Unlike the mission options, a missing file is not created here, so countries are saved only
    // into an existing file.
    if (custom.Open(file) != FileState::Loaded)
        return false;
    XMLparser& parser = custom.parser;
    try {
        // The section is replaced as a whole, and each country is appended in list order with its
        // Name beside the CLSID that the reader uses.
        parser.cd(kRoot).cdd("DefaultCountries").del(section).create(section);
        for (std::int32_t i = 1; i <= list->GetCount(); ++i) {
            const MVNPtr<ICountrySpecification> country = list->GetItem(i);
            parser.create("Country").set_attr("Name", country->Name).set_attr("CLSID", country->CLSID).pop();
        }
    } catch (const _com_error&) {
        return false;  // text XML cannot hold: the file stays as it was
    }
    return custom.Save(file);
}

// A payload of the file with the items whose launchers the handbook holds.
MVNPtr<IPayloadSpecification> ReadCustomPayload(XMLparser& parser, IWLService& service)
{
    MVNPtr<IPayloadSpecification> payload(CreatePayloadSpecification(), adopt);
    payload->CLSID = parser.get_attr_str("CLSID");
    payload->Name = parser.get_attr_str("Name");
    const MVNPtr<IPayloadItemSpecifications> items = payload->GetItems();
    // An item whose PylonNo is no number, or whose launcher the service does not resolve, is left
    // out; the payload keeps its other items.
    ForEachChild(parser, "Item", [&] {
        std::int32_t pylon = 0;
        if (!ReadInteger(parser, "PylonNo", pylon))
            return;
        const MVNPtr<ILauncherSpecification> launcher(
            service.FindObject(std::string(AttributeView(parser, "LauncherCLSID"))));
        if (!launcher)
            return;
        MVNPtr<IPayloadItemSpecification> item(CreatePayloadItemSpecification(), adopt);
        item->PylonNo = pylon;
        item->Launcher = launcher;
        items->Add(item.get());
    });
    return payload;
}

void ReadCustomPlane(XMLparser& parser, IWLService& service, CApplicationCustomData& data)
{
    // Without the aircraft task list, nothing of this plane is read.
    const AircraftTasks aircraft(service);
    if (!aircraft.tasks)
        return;
    // Makes the plane's entry on first mention, so a plane whose tasks are all skipped still gets
    // an empty entry.
    const MVNPtr<IPlaneCustomData> plane = data.GetPlaneCustomData(parser.get_attr_str("CLSID"));
    const MVNPtr<IPayloadSpecifications> collected = plane->GetPayloads(aircraft.collecting.get());
    // Reading stops when the plane has no payload list for the collecting task.
    if (!collected)
        return;
    ForEachChild(parser, "Task", [&] {
        std::int32_t id = 0;
        if (!ReadInteger(parser, "ID", id))
            return;
        // Task IDs unknown to the aircraft tasks are skipped together with their payloads.
        const MVNPtr<ITask> task = aircraft.tasks->FindByID(id);
        if (!task)
            return;
        const MVNPtr<IPayloadSpecifications> payloads = plane->GetPayloads(task.get());
        ForEachChild(parser, "Payload", [&] {
            const MVNPtr<IPayloadSpecification> payload = ReadCustomPayload(parser, service);
            // Each payload goes into its own task's list and into the collecting list. A plane
            // with payloads under two tasks thus has all of them in the collecting list.
            payloads->Add(payload.get());
            collected->Add(payload.get());
        });
    });
}

void WriteCustomPayloadItems(XMLparser& parser, IPayloadSpecification& payload)
{
    parser.set_attr("CLSID", payload.CLSID).set_attr("Name", payload.Name);
    const MVNPtr<IPayloadItemSpecifications> items = payload.GetItems();
    for (std::int32_t i = 1; i <= items->GetCount(); ++i) {
        const MVNPtr<IPayloadItemSpecification> item = items->GetItem(i);
        // An item without a launcher has no LauncherCLSID to write and is skipped.
        if (!item->Launcher)
            continue;
        parser.create("Item").set_attr("PylonNo", item->PylonNo).set_attr("LauncherCLSID", item->Launcher->CLSID).pop();
    }
}

// Takes the first "Task" without a "Payload" out of the plane element the
// cursor is on, and the plane element itself when no task is left.
void RemoveEmptyTasks(XMLparser& parser)
{
    // At most one task is taken out per call.
    if (EnterChildWhere(parser, "Task", [&] { return !HasChild(parser, "Payload"); }))
        parser.rm();
    // A plane element with no Task left is removed as well, so no empty plane remains in the file.
    if (!HasChild(parser, "Task"))
        parser.rm();
}

}  // namespace

CApplicationCustomData::~CApplicationCustomData() = default;

bool CApplicationCustomData::FinalConstruct()
{
    // Both lists exist from construction, so the getters have something to copy before any file is
    // loaded.
    allies_ = NewCountryList();
    enemies_ = NewCountryList();
    return true;
}

MVNPtr<IMissionOptions> CApplicationCustomData::GetDefaultMissionOptions()
{
    return defaultOptions_;
}

void CApplicationCustomData::SetDefaultMissionOptions(IMissionOptions* options)
{
    // self and hold keep this object and the options alive through the save and the reload,
    // whatever the caller releases meanwhile.
    const MVNPtr<CApplicationCustomData> self(this);
    const MVNPtr<IMissionOptions> hold(options);
    if (!options)
        return;
    // Memory changes even when no file name is set or the save fails.
    defaultOptions_ = options;
    if (FileName.empty())
        return;
    if (!SaveDefaultMissionOptions(FileName, options)) {
        DebugOutput("MECustom: the default mission options could not be saved; " + FileName + " is left as it was\n");
        return;
    }
    // After a successful save the options are read back from the file, so the held object is the
    // one the file yields. If that read fails, the caller's object stays.
    if (MVNPtr<IMissionOptions> stored = LoadDefaultMissionOptions(FileName))
        defaultOptions_ = std::move(stored);
}

MVNPtr<IPlaneCustomData> CApplicationCustomData::GetPlaneCustomData(std::string planeCLSID)
{
    // Keyed by the exact CLSID string. An empty entry is made and kept on first request, so later
    // calls return the same object.
    const auto found = planes_.find(planeCLSID);
    if (found != planes_.end())
        return found->second;
    MVNPtr<IPlaneCustomData> made(CreateCustomPlaneData(), adopt);
    planes_.emplace(std::move(planeCLSID), made);
    return made;
}

MVNPtr<ICountrySpecifications> CApplicationCustomData::GetAllies()
{
    // Callers get a new list, so adding to or removing from it does not change allies_; the
    // country objects in it are the same ones.
    ICountrySpecifications* copy = nullptr;
    CopyCountrySpecifications(allies_.get(), &copy);
    return MVNPtr<ICountrySpecifications>(copy, adopt);
}

bool CApplicationCustomData::SetAllies(ICountrySpecifications* list)
{
    const MVNPtr<CApplicationCustomData> self(this);
    const MVNPtr<ICountrySpecifications> hold(list);
    // "Allies" names the XML section, the same one LoadCustomData reads.
    return SetCountries(allies_, "Allies", list);
}

MVNPtr<ICountrySpecifications> CApplicationCustomData::GetEnemies()
{
    ICountrySpecifications* copy = nullptr;
    CopyCountrySpecifications(enemies_.get(), &copy);
    return MVNPtr<ICountrySpecifications>(copy, adopt);
}

bool CApplicationCustomData::SetEnemies(ICountrySpecifications* list)
{
    const MVNPtr<CApplicationCustomData> self(this);
    const MVNPtr<ICountrySpecifications> hold(list);
    // "Enemy" names the XML section, the same one LoadCustomData reads.
    return SetCountries(enemies_, "Enemy", list);
}

bool CApplicationCustomData::SetCountries(MVNPtr<ICountrySpecifications>& member, const char* section,
                                          ICountrySpecifications* list)
{
    if (!list)
        return false;
    // The member is replaced before the file is checked, so the list takes effect in memory even
    // when false comes back for a missing name or a failed save.
    member = list;
    if (FileName.empty())
        return false;
    return SaveDefaultCountries(FileName, section, list);
}

bool CApplicationCustomData::LoadCustomData(std::string file)
{
    const MVNPtr<CApplicationCustomData> self(this);
    const MVNPtr<IWLService> service = GetWorldService();
    // FileName is set before anything is read, so later setters write to this file even if loading
    // finds nothing in it.
    FileName = file;
    // Options already held are kept when the file gives none.
    if (MVNPtr<IMissionOptions> stored = LoadDefaultMissionOptions(file))
        defaultOptions_ = std::move(stored);
    // Both country lists are replaced in every case: a missing file or section leaves them empty.
    allies_ = LoadDefaultCountries(file, "Allies");
    enemies_ = LoadDefaultCountries(file, "Enemy");

    CustomFile custom;
    // Whatever Open reports, the planes are reached only through the root check below.
    custom.Open(file);
    XMLparser& parser = custom.parser;
    if (!EnterChild(parser, kRoot) || !EnterChild(parser, "Planes"))
        return false;
    // Planes are cleared only when the file has a Planes section; otherwise entries from an
    // earlier load or from GetPlaneCustomData stay.
    planes_.clear();
    ForEachChild(parser, "Plane", [&] { ReadCustomPlane(parser, *service, *this); });
    return true;
}

bool CApplicationCustomData::SaveCustomPayload(const std::string& planeClsid, ITask* task,
                                               IPayloadSpecification* payload)
{
    if (!task || !payload)
        return false;
    const AircraftTasks aircraft(*GetWorldService());
    // The handbook must have the collecting task, because every saved payload is filed under it as
    // well.
    if (!aircraft.collecting)
        return false;
    CustomFile custom;
    // Unlike the default options, a missing file is not created here.
    if (custom.Open(FileName) != FileState::Loaded)
        return false;
    XMLparser& parser = custom.parser;
    try {
        parser.cd(kRoot).cdd("Planes");
        // Plane and Task elements are created when absent, so saving into an empty Planes section
        // builds the whole path.
        if (!EnterByClsid(parser, "Plane", planeClsid))
            parser.create("Plane").set_attr("CLSID", planeClsid);
        if (!EnterTask(parser, task->WorldTypeID))
            parser.create("Task").set_attr("ID", task->WorldTypeID);
        // A payload with the same CLSID is removed and written anew at the end, which keeps one
        // element per CLSID under a task.
        if (EnterByClsid(parser, "Payload", payload->CLSID))
            parser.rm();
        parser.create("Payload");
        WriteCustomPayloadItems(parser, *payload);
    } catch (const _com_error&) {
        return false;  // text XML cannot hold: neither the file nor the lists change
    }
    // Memory is touched only after the file is saved.
    if (!custom.Save(FileName))
        return false;

    // Moved to the end of both lists, as in the file.
    const MVNPtr<IPlaneCustomData> plane = GetPlaneCustomData(planeClsid);
    plane->RemovePayload(task, payload);
    plane->RemovePayload(aircraft.collecting.get(), payload);
    plane->GetPayloads(task)->Add(payload);
    plane->GetPayloads(aircraft.collecting.get())->Add(payload);
    return true;
}

bool CApplicationCustomData::RemoveCustomPayload(const std::string& planeClsid, ITask* task,
                                                 IPayloadSpecification* payload)
{
    if (!task || !payload)
        return false;
    const AircraftTasks aircraft(*GetWorldService());
    if (!aircraft.collecting)
        return false;
    CustomFile custom;
    if (custom.Open(FileName) != FileState::Loaded)
        return false;
    XMLparser& parser = custom.parser;
    // Every step of the path must already exist; if any is absent, nothing is written and false is
    // returned.
    if (!EnterChild(parser, kRoot) || !EnterChild(parser, "Planes") || !EnterByClsid(parser, "Plane", planeClsid) ||
        !EnterTask(parser, task->WorldTypeID) || !EnterByClsid(parser, "Payload", payload->CLSID))
        return false;
    // The cursor must end on the plane element, where RemoveEmptyTasks starts.
    parser.rm().pop();
    RemoveEmptyTasks(parser);
    if (!custom.Save(FileName))
        return false;

    const MVNPtr<IPlaneCustomData> plane = GetPlaneCustomData(planeClsid);
    plane->RemovePayload(task, payload);
    plane->RemovePayload(aircraft.collecting.get(), payload);
    return true;
}

MVNPtr<IApplicationCustomData> GetApplicationCustomData()
{
    // The factory runs only when the holder has no instance.
    return Instances().GetOrCreate([] { return CreateInstance<CApplicationCustomData>(); });
}

void ReleaseApplicationCustomData()
{
    Instances().Clear();
}

MVNPtr<IApplicationCustomData> JoinApplicationCustomData()
{
    return Instances().Join([] { return CreateInstance<CApplicationCustomData>(); });
}

void LeaveApplicationCustomData(IApplicationCustomData* data)
{
    if (Instances().Leave(data))
        ReleaseApplicationCustomData();
}

void ReleaseEveryApplicationCustomData()
{
    Instances().ReleaseAll();
}

bool CopyCountrySpecifications(ICountrySpecifications* source, ICountrySpecifications** copy)
{
    if (!source || !copy)
        return false;
    // The new list carries the one reference from its creation, which the caller takes over. Items
    // are added in source order, from index 1 to GetCount.
    ICountrySpecifications* list = CreateCountrySpecifications();
    for (std::int32_t i = 1; i <= source->GetCount(); ++i)
        list->Add(source->GetItem(i).get());
    *copy = list;
    return true;
}

MVNPtr<IPlaneCustomData> UserPlaneCustomData(const std::string& planeClsid)
{
    return GetApplicationCustomData()->GetPlaneCustomData(planeClsid);
}

bool SaveUserCustomPayload(const std::string& planeClsid, ITask* task, IPayloadSpecification* payload)
{
    // The concrete type is needed because SaveCustomPayload and RemoveCustomPayload are not part
    // of the interface.
    const MVNPtr<CApplicationCustomData> data(GetApplicationCustomData());
    return data->SaveCustomPayload(planeClsid, task, payload);
}

bool RemoveUserCustomPayload(const std::string& planeClsid, ITask* task, IPayloadSpecification* payload)
{
    const MVNPtr<CApplicationCustomData> data(GetApplicationCustomData());
    return data->RemoveCustomPayload(planeClsid, task, payload);
}

}  // namespace mervane
