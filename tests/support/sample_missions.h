#pragma once

// Missions over the sample handbook (data/MEInit.xml) built the way an
// editor builds them: the rows' tests, the round trip and the generator of
// the sample files of data/ share them.

#include <cstdint>
#include <string>

#include "forces/factories.h"
#include "forces/route_point.h"
#include "handbook/service.h"
#include "world/category_kinds.h"
#include "mervane/interfaces.h"

namespace mervane::samples {

// Countries.
inline constexpr const char* kArvenia = "{65E71DE9-36C5-4AA9-8B31-DFEAC39194D1}";
inline constexpr const char* kDuskland = "{AC57CE78-370F-4805-9F04-57181565FD5A}";
inline constexpr const char* kMiravel = "{F230B2DB-335D-4E6B-8F7C-9B997D38E03A}";
// Unit types.
inline constexpr const char* kStormcrest = "{58DC7262-F9B9-4DCA-BEFA-318059421D99}";
inline constexpr const char* kTessel = "{04F791C4-E5FD-47D1-8D8D-594B09A7618C}";
inline constexpr const char* kRotavan = "{8F581A24-9553-47E2-9AC9-FDD47F2400BB}";
inline constexpr const char* kHalvard = "{9262E3C2-4B05-4B9C-97D2-0F03CC5D00DA}";
inline constexpr const char* kOsric = "{643514F7-1FDA-4E40-9265-6D6FB53C53F9}";
inline constexpr const char* kAldermoor = "{63752054-5CFC-4D23-83D9-E2649ADBB4F3}";
inline constexpr const char* kBrisk = "{F93FE40C-A9B1-4C07-9B32-20F7EE206BA5}";
inline constexpr const char* kBunker = "{5E00CECE-4BEE-40F0-8F35-644C9A469AB6}";
inline constexpr const char* kFieldHelipad = "{6F836851-42E4-4079-AA74-50109A9D1368}";
inline constexpr const char* kRefuellingPoint = "{6CE8968E-5441-4C47-BC66-633CB89B1AD8}";
// World objects.
inline constexpr const char* kHarven = "{E9135EB7-F07A-41E8-991F-AF71AC746A63}";
inline constexpr const char* kCastel = "{37EF317A-A7DF-45C7-8CA3-D701400B270F}";
inline constexpr const char* kFuelDepot = "{14C6BAE5-A4AB-4C5A-940F-9405A1B08D65}";
inline constexpr const char* kWisp = "{CFA0D117-A6BC-41DD-B087-9F355818BAEE}";
inline constexpr const char* kLance = "{2EDAB56E-F0B1-44A7-8885-084E3A1134E5}";
inline constexpr const char* kGreyScheme = "{46206D41-E8BB-4623-8B11-1D76A79232E9}";
inline constexpr const char* kFalcon = "{EB7F6857-B7BA-457E-9A1E-EB4BEC0CA2DA}";
inline constexpr const char* kBadger = "{939BC42C-9623-49A5-BE9C-B564E7A9CE42}";
inline constexpr const char* kBombsCategory = "{4CDC9DB5-F5F6-4DD3-BF36-4488F8C4DDD0}";

template <class T>
MVNPtr<T> Find(const std::string& clsid)
{
    return MVNPtr<T>(GetWorldService()->FindObject(clsid));
}

inline MVNPtr<ICountry> AddCountry(ICoalition& side, const char* clsid)
{
    return side.CreateCountry(Find<ICountrySpecification>(clsid).get());
}

inline MVNPtr<IGroup> AddGroup(ICountry& country, CategoryKind kind, const std::string& name)
{
    MVNPtr<IGroup> group = country.CreateGroup(KindId(kind));
    group->Name = name;
    return group;
}

inline MVNPtr<ISubGroup> AddSubGroup(IGroup& group, const std::string& name, const char* callSign = nullptr)
{
    MVNPtr<ISubGroup> subGroup = group.CreateSubGroup();
    subGroup->Name = name;
    if (callSign)
        subGroup->CallSign = Find<ICallSign>(callSign);
    return subGroup;
}

inline MVNPtr<IUnit> AddUnit(ISubGroup& subGroup, const char* clsid, double latitude = 0.0, double longitude = 0.0)
{
    MVNPtr<IUnit> unit = subGroup.CreateUnit(Find<IUnitSpecification>(clsid).get());
    if (unit) {
        unit->GetPosition()->Latitude = latitude;
        unit->GetPosition()->Longitude = longitude;
        unit->GetPosition()->Course = 0.5f;
    }
    return unit;
}

// A route task of the handbook by its category CLSID and id; the sample
// handbook files its route tasks under categories of its own, so groups of
// the sample world get no default route task.
inline MVNPtr<IRouteTask> RouteTask(const char* categoryClsid, std::int32_t id)
{
    const MVNPtr<IRouteTaskCategory> category = Find<IRouteTaskCategory>(categoryClsid);
    return category ? category->GetRouteTasks()->FindByID(id) : MVNPtr<IRouteTask>();
}

inline constexpr const char* kEnRoute = "{647D2D3B-AEC5-4730-AB78-1EFED64B79D0}";
inline constexpr const char* kMarch = "{54DE3A0B-F3BC-40B1-B73E-FC26A0DDD199}";
inline constexpr const char* kNavigation = "{79723913-6FE9-4BFE-BAC5-DA1ED28A49F9}";

// A point appended to the group's route at that place: the editor's way when
// the group has a default route task, otherwise attached with `task` (or
// none) as stored routes are.
inline MVNPtr<IRoutePoint> AddPoint(IGroup& group, double latitude, double longitude, float speed,
                                    IRouteTask* task = nullptr)
{
    const MVNPtr<IRoute> route = group.GetRoute();
    MVNPtr<IRoutePoint> point = route->AppendRoutePoint();
    if (!point) {
        point = MakeInstance<CRoutePoint>();
        if (!route->AttachRoutePoint(point.get()))
            return {};
        MVNPtr<IRoutePointService>(point)->SetRouteTaskUnchecked(task);
    }
    if (point) {
        MVNPtr<IPosition> at = point->GetPosition();
        at->Latitude = latitude;
        at->Longitude = longitude;
        at->Altitude = 1500.0;
        point->Speed = speed;
    }
    return point;
}

inline MVNPtr<IAirport> Airport(IMission& mission, const char* clsid)
{
    return mission.GetAirports()->Find(clsid);
}

// The subgroup's target at the point: the coalition's target info of the
// object.
inline MVNPtr<ITargetInfo> Target(ICoalition& side, ISubGroup& subGroup, IRoutePoint& point, IWorldObject* object)
{
    MVNPtr<ITargetInfo> target = side.GetTargetInfo(object);
    if (target)
        subGroup.AddTargetInfoAt(&point, target.get());
    return target;
}

}  // namespace mervane::samples
