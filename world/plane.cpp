#include "world/plane.h"

#include <uuid/uuid.h>

#include <array>
#include <atomic>
#include <map>
#include <string_view>

#include "core/concrete_collections.h"
#include "core/number_conversion.h"
#include "world/services.h"

namespace mervane {

namespace {

// Launcher categories that never count as target categories.
constexpr std::string_view kNonTargetCategories[] = {
    "{0A5EE67D-3F2B-4cd3-8A15-26211CF19737}",
    "{859F6AD7-FCA4-45b8-A470-D3938EC33BFC}",
};

constexpr std::int32_t kCannonCategoryId = 100;

void AppendHex(std::string& out, const unsigned char* bytes, std::size_t count, bool lower)
{
    const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
}

// A fresh GUID in the registry's CLSID form; the third group is written in
// lower case, as the custom-data files have always had it.
std::string FreshClsid()
{
    uuid_t id;
    uuid_generate(id);
    std::string text = "{";
    AppendHex(text, id, 4, false);
    text += '-';
    AppendHex(text, id + 4, 2, false);
    text += '-';
    AppendHex(text, id + 6, 2, true);
    text += '-';
    AppendHex(text, id + 8, 2, false);
    text += '-';
    AppendHex(text, id + 10, 6, false);
    text += '}';
    return text;
}

std::atomic<std::uint64_t> boardNumberWrites{0};

}  // namespace

std::uint64_t BoardNumberWrites() noexcept
{
    return boardNumberWrites.load(std::memory_order_relaxed);
}

void CountBoardNumberWrite() noexcept
{
    boardNumberWrites.fetch_add(1, std::memory_order_relaxed);
}

CPlane::~CPlane() = default;

bool CPlane::FinalConstruct()
{
    fuelQuantity_ = 0.0f;
    boardNum_ = 0;
    reserved_ = 0;
    NetPlayer = nullptr;
    MakeCommanderAndPosition();
    payload_ = MVNPtr<IPayloadSpecification>(CreatePayloadSpecification(), adopt);
    payloadIsOwn_ = true;
    return true;
}

// A host's handler that throws keeps the plane and its player from holding
// each other: the plane lets go first, then the exception passes on.
bool CPlane::NotifyRemoved()
{
    const MVNPtr<IPlane> self(this);
    FirstException failure;
    bool told = false;
    failure.Run([&] { told = ILifeEventsNotificatorImpl<CPlane>::NotifyRemoved(); });
    if (const MVNPtr<INetPlayer> player = NetPlayer) {
        if (player->GetUnit() == MVNPtr<IUnit>(self))
            player->SetUnit(nullptr);
        else
            NetPlayer = nullptr;
    }
    failure.Rethrow();
    return told;
}

MVNPtr<IPlaneSpecification> CPlane::PlaneSpecification() const
{
    MVNPtr<IPlaneSpecification> specification = Specification;
    if (!specification)
        throw _com_error(1);
    return specification;
}

bool CPlane::WithinTakeOffWeight(IPlaneSpecification& specification)
{
    return GetTotalWeight() <= specification.MaxTakeOffWeight;
}

bool CPlane::CanUse(IWorldObject* object, bool landing)
{
    if (!object || !object->Specification)
        return false;
    const MVNPtr<ICategories> categories = object->Specification->GetCategories();
    const MVNPtr<IPlaneSpecification> specification = Specification;
    if (!categories || !specification)
        return false;
    const MVNPtr<ICategories> runways =
        landing ? specification->GetLandRWCategories() : specification->GetTakeOffRWCategories();
    if (!runways)
        return false;
    const std::int32_t count = categories->GetCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        const MVNPtr<ICategory> category = categories->GetItem(i);
        if (category && runways->Find(category->CLSID))
            return true;
    }
    return false;
}

bool CPlane::CanLandAt(IWorldObject* object)
{
    return CanUse(object, true);
}

bool CPlane::CanTakeOffFrom(IWorldObject* object)
{
    return CanUse(object, false);
}

MVNPtr<IPayloadSpecification> CPlane::CreateCustomPayload(std::string name)
{
    MVNPtr<IPayloadSpecification> payload(CreatePayloadSpecification(), adopt);
    payload->CLSID = FreshClsid();
    payload->Name = std::move(name);
    return payload;
}

MVNPtr<IPayloadSpecification> CPlane::GetPayload()
{
    return payload_;
}

void CPlane::SetPayload(IPayloadSpecification* payload)
{
    if (!payload)
        return;
    const MVNPtr<IPlaneSpecification> specification = PlaneSpecification();
    MVNPtr<IPayloadSpecification> previous = std::exchange(payload_, MVNPtr<IPayloadSpecification>(payload));
    const bool previousIsOwn = std::exchange(payloadIsOwn_, false);
    if (!WithinTakeOffWeight(*specification)) {
        payload_ = std::move(previous);
        payloadIsOwn_ = previousIsOwn;
        throw _com_error(1);
    }
    if (unitBosses_) {
        const MVNPtr<ISubGroup> subGroup = unitBosses_->GetSubGroup();
        subGroup->PruneTargetWeaponCategories();
    }
}

void CPlane::RestorePayload(IPayloadSpecification* payload)
{
    if (!payload)
        return;
    payload_ = payload;
    payloadIsOwn_ = false;
}

float CPlane::GetFuelQuantity()
{
    return fuelQuantity_;
}

bool CPlane::ApplyFuelQuantity(float quantity)
{
    const MVNPtr<IPlaneSpecification> specification = PlaneSpecification();
    if (quantity < 0.0f)
        quantity = 0.0f;
    if (quantity > specification->MaxFuelWeight)
        return false;
    const float previous = std::exchange(fuelQuantity_, quantity);
    if (!WithinTakeOffWeight(*specification)) {
        fuelQuantity_ = previous;
        return false;
    }
    return true;
}

// The mission's own custom payloads first, then the user's that the mission
// does not already list under the same CLSID.
MVNPtr<IPayloadSpecifications> CPlane::GetPayloads(ITask* task)
{
    const MVNPtr<IPlaneSpecification> specification = Specification;
    if (!task || !specification || !unitBosses_)
        return {};
    const MVNPtr<IMission> mission = unitBosses_->GetMission();
    if (!mission)
        return {};
    const MVNPtr<IPayloadSpecifications> missionPayloads = mission->GetCustomPayloads(specification.get(), task);
    if (!missionPayloads)
        return {};
    MVNPtr<IPayloadSpecifications> payloads(CreatePayloadSpecifications(), adopt);
    for (std::int32_t i = 1; i <= missionPayloads->GetCount(); ++i)
        payloads->Add(missionPayloads->GetItem(i).get());
    const MVNPtr<IPayloadSpecifications> userPayloads = specification->GetCustomPayloads(task);
    if (!userPayloads)
        return {};
    for (std::int32_t i = 1; i <= userPayloads->GetCount(); ++i) {
        const MVNPtr<IPayloadSpecification> payload = userPayloads->GetItem(i);
        if (payload && !payloads->Find(payload->CLSID))
            payloads->Add(payload.get());
    }
    return payloads;
}

float CPlane::GetTotalWeight()
{
    const MVNPtr<IPlaneSpecification> specification = PlaneSpecification();
    return payload_->GetWeight() + fuelQuantity_ + specification->EmptyWeight;
}

MVNPtr<ICategories> CPlane::GetPayloadCategories()
{
    const MVNPtr<IPlaneSpecification> specification = Specification;
    if (!specification)
        return {};
    const MVNPtr<IWLService> handbook = GetWorldService();
    if (!handbook)
        return {};
    const MVNPtr<ICategory> cannon = handbook->FindCategoryById(kCannonCategoryId);
    if (!cannon)
        return {};
    const MVNPtr<IWorldObjectSpecifications> cannons = specification->GetCategorySpecifications(cannon.get());
    if (!cannons)
        return {};
    MVNPtr<ICategories> categories(CreateCategories(), adopt);
    if (cannons->GetCount() > 0)
        categories->Add(cannon.get());
    if (!payload_)
        return categories;
    const MVNPtr<IPayloadItemSpecifications> items = payload_->GetItems();
    if (!items)
        return {};
    for (std::int32_t i = 1; i <= items->GetCount(); ++i) {
        const MVNPtr<IPayloadItemSpecification> item = items->GetItem(i);
        if (!item || !item->Launcher)
            continue;
        const MVNPtr<ICategories> launcherCategories = item->Launcher->GetCategories();
        if (!launcherCategories)
            continue;
        for (std::int32_t j = 1; j <= launcherCategories->GetCount(); ++j) {
            const MVNPtr<ICategory> category = launcherCategories->GetItem(j);
            if (!category)
                continue;
            bool excluded = false;
            for (std::string_view clsid : kNonTargetCategories)
                excluded = excluded || category->CLSID == clsid;
            if (!excluded)
                categories->Add(category.get());
        }
    }
    return categories;
}

// Moments are taken about one wing tip, so the centre line lies at half the
// span. Sums in single precision, the factor g in double, as the host's own
// balance display computes it.
std::int32_t CPlane::GetLateralBalance()
{
    if (!payload_)
        return 1;
    const MVNPtr<IPlaneSpecification> specification = PlaneSpecification();
    const float half = specification->WingSpan * 0.5f;
    float mass = specification->EmptyWeight + fuelQuantity_;
    float moment = static_cast<float>(half * mass * 9.8);
    const MVNPtr<IPylonSpecifications> pylons = specification->GetPylons();
    const MVNPtr<IPayloadItemSpecifications> items = payload_->GetItems();
    if (!pylons || !items)
        return 0;
    const std::int32_t pylonCount = pylons->GetCount();
    for (std::int32_t i = 1; i <= items->GetCount(); ++i) {
        const MVNPtr<IPayloadItemSpecification> item = items->GetItem(i);
        if (!item || !item->Launcher || item->PylonNo < 1 || item->PylonNo > pylonCount)
            continue;
        const MVNPtr<IPylonSpecification> pylon = pylons->GetItem(item->PylonNo);
        if (!pylon)
            continue;
        const float weight = item->Launcher->Weight;
        moment = static_cast<float>(moment + (half + pylon->Z) * weight * 9.8);
        mass += weight;
    }
    // Without span or mass there is no balance to speak of.
    const double weightForce = mass * 9.8;
    if (half == 0.0f || weightForce == 0.0)
        return 0;
    return TruncateToInt32((moment / weightForce - half) / half * 100.0f);
}

IPayloadSpecification& CPlane::OwnPayload()
{
    if (!payloadIsOwn_) {
        const MVNPtr<IPayloadSpecification> shared = payload_;
        MVNPtr<IPayloadSpecification> copy(CreatePayloadSpecification(), adopt);
        // A CLSID of its own: the changed loading is no longer the one the
        // shared payload's CLSID names, in the handbook or in a file.
        copy->Name = shared->Name;
        copy->CLSID = FreshClsid();
        const MVNPtr<IPayloadItemSpecifications> items = shared->GetItems();
        for (std::int32_t i = 1; items && i <= items->GetCount(); ++i) {
            const MVNPtr<IPayloadItemSpecification> item = items->GetItem(i);
            if (item && item->Launcher)
                copy->AddItem(item->PylonNo, item->Launcher.get());
        }
        payload_ = std::move(copy);
        payloadIsOwn_ = true;
    }
    return *payload_;
}

bool CPlane::UnmountLauncher(std::int32_t pylon)
{
    if (!payload_)
        return false;
    const MVNPtr<IPayloadItemSpecifications> items = payload_->GetItems();
    if (!items || !items->FindByPylon(pylon))
        return false;
    return OwnPayload().RemoveItem(pylon);
}

bool CPlane::MountLauncher(std::int32_t pylon, ILauncherSpecification* launcher)
{
    if (!launcher || pylon < 1)
        return false;
    const MVNPtr<IPlaneSpecification> specification = PlaneSpecification();
    const MVNPtr<IPylonSpecifications> pylons = specification->GetPylons();
    const std::int32_t pylonCount = pylons->GetCount();
    if (pylon > pylonCount)
        return false;

    std::map<std::int32_t, MVNPtr<ILauncherSpecification>> loading;
    for (std::int32_t number = 1; number <= pylonCount; ++number) {
        if (MVNPtr<ILauncherSpecification> mounted = payload_->GetLauncher(number))
            loading[number] = std::move(mounted);
    }
    loading[pylon] = launcher;

    // A required device never displaces the launcher asked for.
    const MVNPtr<IWorldObjectSpecifications> devices = launcher->GetRequiredDevices();
    for (std::int32_t i = 1; devices && i <= devices->GetCount(); ++i) {
        const MVNPtr<ILauncherSpecification> device = devices->GetItem(i);
        if (!device)
            continue;
        for (std::int32_t number = 1; number <= pylonCount; ++number) {
            if (number == pylon)
                continue;
            const MVNPtr<IPylonSpecification> candidate = pylons->GetItem(number);
            if (candidate && candidate->IsLauncherAllowed(device.get())) {
                loading[number] = device;
                break;
            }
        }
    }

    float weight = 0.0f;
    for (const auto& [number, mounted] : loading)
        weight += mounted->Weight;
    if (!(specification->EmptyWeight + fuelQuantity_ + weight <= specification->MaxTakeOffWeight))
        return false;
    IPayloadSpecification& own = OwnPayload();
    for (const auto& [number, mounted] : loading)
        own.SetLauncher(number, mounted.get());
    return true;
}

}  // namespace mervane
