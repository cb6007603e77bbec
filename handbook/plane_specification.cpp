/*
 * Holds an aircraft type's specification: its pylons, its runway categories, the shared default
 * payload and one payload list per task. Pylons and payload lists are built on first request. A
 * load fills LoadedPylons records and per-task loaded vectors, and Pylons() and ListOf() turn them
 * into list objects when first asked. Task entries sit in payloads_ sorted by task identity, which
 * Find's binary search relies on. Custom payloads are kept by the user custom data, looked up by
 * this type's CLSID.
 */
#include "handbook/plane_specification.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "handbook/payload_specification.h"
#include "handbook/user_custom_payloads.h"
#include "mervane/core/identity_set.h"

namespace mervane {

namespace {

// Up to this many payloads for one task, a new one is checked against the list by a linear scan;
// above it, an identity set is used.
constexpr std::size_t kSearchListUpTo = 32;

}  // namespace

CPlaneSpecification::~CPlaneSpecification() = default;

bool CPlaneSpecification::FinalConstruct()
{
    // The base makes the task list first; the fields then start at zero and the category lists
    // empty.
    IUnitSpecificationImpl::FinalConstruct();
    HumanCockpit = false;
    SingleInFlight = false;
    EmptyWeight = 0.0f;
    MaxTakeOffWeight = 0.0f;
    MaxFuelWeight = 0.0f;
    WingSpan = 0.0f;
    MaxSpeed = 0.0f;
    MaxHeight = 0;
    takeOffCategories_ = MVNPtr<ICategories>(CreateCategories(), adopt);
    landCategories_ = MVNPtr<ICategories>(CreateCategories(), adopt);
    defaultPayload_ = MVNPtr<IPayloadSpecification>(CreatePayloadSpecification(), adopt);
    defaultPayload_->Name = "Empty";
    return true;
}

bool CPlaneSpecification::HasPayload(IPayloadSpecification* payload)
{
    if (!payload)
        return false;
    // Payloads are compared by identity. A task whose list is made answers through that list,
    // which may also hold payloads added later.
    const IShared* id = payload;
    for (const TaskPayloads& entry : payloads_) {
        if (entry.list) {
            if (entry.list->Contains(payload))
                return true;
            continue;
        }
        // A list not made yet starts with the default payload.
        if (id == defaultPayload_.Identity())
            return true;
        for (const MVNPtr<IPayloadSpecification>& loaded : entry.loaded) {
            if (loaded.Identity() == id)
                return true;
        }
    }
    return false;
}

bool CPlaneSpecification::IsCustomPayload(IPayloadSpecification* payload)
{
    if (!payload)
        return false;
    return UserPlaneCustomData(CLSID)->ContainsPayload(payload);
}

MVNPtr<IPayloadSpecifications> CPlaneSpecification::GetCustomPayloads(ITask* task)
{
    if (!task)
        return {};
    return UserPlaneCustomData(CLSID)->GetPayloads(task);
}

bool CPlaneSpecification::RemoveCustomPayload(ITask* task, IPayloadSpecification* payload)
{
    // The plane, task and payload are held for the whole call, so none of them is freed while the
    // user custom data changes and writes its file.
    const MVNPtr<CPlaneSpecification> self(this);
    const MVNPtr<ITask> holdTask(task);
    const MVNPtr<IPayloadSpecification> hold(payload);
    return RemoveUserCustomPayload(CLSID, task, payload);
}

bool CPlaneSpecification::SaveCustomPayload(ITask* task, IPayloadSpecification* payload)
{
    const MVNPtr<CPlaneSpecification> self(this);
    const MVNPtr<ITask> holdTask(task);
    const MVNPtr<IPayloadSpecification> hold(payload);
    return SaveUserCustomPayload(CLSID, task, payload);
}

std::vector<CPlaneSpecification::TaskPayloads>::iterator CPlaneSpecification::Find(const IShared* task)
{
    // std::less gives a total order on the identity pointers, which the sorted array needs.
    return std::lower_bound(payloads_.begin(), payloads_.end(), task, [](const TaskPayloads& entry, const IShared* id) {
        return std::less<const IShared*>()(entry.task.Identity(), id);
    });
}

IPayloadSpecifications& CPlaneSpecification::ListOf(TaskPayloads& entry)
{
    if (!entry.list) {
        // Built aside, so that a failure leaves the entry as it was.
        MVNPtr<IPayloadSpecifications> list(CreatePayloadSpecifications(), adopt);
        // The default payload comes first, followed by the loaded ones in the order read.
        list->Add(defaultPayload_.get());
        for (const MVNPtr<IPayloadSpecification>& payload : entry.loaded)
            list->Add(payload.get());
        entry.list = std::move(list);
        // Swapping with an empty vector frees the loaded payloads' storage; from here on only the
        // list is used.
        std::vector<MVNPtr<IPayloadSpecification>>().swap(entry.loaded);
    }
    return *entry.list;
}

// A null task is a key like any other.
MVNPtr<IPayloadSpecifications> CPlaneSpecification::GetPayloads(ITask* task)
{
    const IShared* key = task;
    const auto at = Find(key);
    if (at != payloads_.end() && at->task.Identity() == key) {
        ListOf(*at);
        return at->list;
    }
    // The list is made before the entry goes in, so a failure leaves payloads_ unchanged.
    // Inserting at the lower bound keeps the array sorted.
    TaskPayloads entry{MVNPtr<ITask>(task), {}, {}};
    ListOf(entry);
    return payloads_.insert(at, std::move(entry))->list;
}

void CPlaneSpecification::LoadPayloads(ITask* task, std::span<const MVNPtr<IPayloadSpecification>> payloads)
{
    const IShared* key = task;
    auto at = Find(key);
    if (at == payloads_.end() || at->task.Identity() != key)
        at = payloads_.insert(at, TaskPayloads{MVNPtr<ITask>(task), {}, {}});
    TaskPayloads& entry = *at;
    // Once the list is made, payloads go straight to it; nothing is skipped here.
    if (entry.list) {
        for (const MVNPtr<IPayloadSpecification>& payload : payloads)
            entry.list->Add(payload.get());
        return;
    }
    // Exact room when the entry is new, as it is for a load.
    const std::size_t most = entry.loaded.size() + payloads.size();
    std::vector<MVNPtr<IPayloadSpecification>> loaded;
    loaded.reserve(most);
    loaded = entry.loaded;
    // A task may name thousands of payloads: past a few, the ones taken are
    // looked up in a set beside the list rather than in the list itself.
    const bool inSet = most > kSearchListUpTo;
    IdentitySet taken;
    if (inSet) {
        // With 10 payloads already loaded and 30 given, most is 40 and the set is used. With 10
        // and 20, most is 30 and the list is scanned.
        taken.Reserve(most);
        for (const MVNPtr<IPayloadSpecification>& payload : loaded)
            taken.Insert(payload.Identity());
    }
    for (const MVNPtr<IPayloadSpecification>& payload : payloads) {
        // Null payloads and the default are skipped, since the list starts with the default
        // anyway. taken.Insert reports whether the identity is new.
        if (!payload || payload == defaultPayload_)
            continue;
        const bool fresh = inSet ? taken.Insert(payload.Identity())
                                 : std::find(loaded.begin(), loaded.end(), payload) == loaded.end();
        if (fresh)
            loaded.push_back(payload);
    }
    // The old list is replaced only at the end, so a failure part way leaves the earlier loaded
    // payloads as they were.
    entry.loaded = std::move(loaded);
}

IPylonSpecifications& CPlaneSpecification::Pylons()
{
    // The first call makes the list from every record read. Later calls append any records loaded
    // since, after the pylons already there.
    if (!pylons_) {
        // Built aside, so that a failure leaves the records to a later call.
        const MVNPtr<IPylonSpecifications> made = MakeInstance<CPylonSpecifications>();
        loadedPylons_.AppendTo(*made);
        pylons_ = made;
        loadedPylons_ = {};
    } else if (!loadedPylons_.Empty()) {
        // Taken first: a failure part way must not list a pylon twice later.
        const LoadedPylons taken = std::exchange(loadedPylons_, {});
        taken.AppendTo(*pylons_);
    }
    return *pylons_;
}

MVNPtr<IPylonSpecifications> CPlaneSpecification::GetPylons()
{
    Pylons();
    return pylons_;
}

MVNPtr<ICategories> CPlaneSpecification::GetLandRWCategories()
{
    return landCategories_;
}

MVNPtr<ICategories> CPlaneSpecification::GetTakeOffRWCategories()
{
    return takeOffCategories_;
}

MVNPtr<IPylonSpecification> CPlaneSpecification::AddPylon()
{
    MVNPtr<IPylonSpecification> pylon = MakeInstance<CPylonSpecification>();
    // Pylons() first appends any loaded records, so a pylon added here comes after them.
    Pylons().Add(pylon.get());
    return pylon;
}

MVNPtr<IPayloadSpecification> CPlaneSpecification::GetDefaultPayload()
{
    return defaultPayload_;
}

}  // namespace mervane
