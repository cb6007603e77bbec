// A host program that edits a route point as a property editor would: its
// fields bind to the point's speed and coordinates themselves, and it
// formats them with the C library. Run it with the folder that holds
// MEInit.xml; it exits non-zero on a wrong result. Built with -Wall -Wextra
// -Werror, so a member that is not the plain number it is declared as fails
// the build or the checks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <version>
#if defined(__cpp_lib_format)
#include <format>
#endif

#include "mervane/interfaces.h"

using namespace mervane;

static_assert(std::is_same_v<decltype(IRoutePoint::Speed), float>);
static_assert(std::is_same_v<decltype(IPosition::Latitude), double>);
static_assert(std::is_same_v<decltype(IPosition::Longitude), double>);
static_assert(std::is_same_v<decltype(IPosition::Altitude), double>);

namespace {

int failures = 0;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "route_host: %s\n", what);
        ++failures;
    }
}

// What a property widget keeps: the address of the number it shows.
struct SpeedField {
    float* value;
};

constexpr std::int32_t kPlaneGroups = 2;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: route_host DATA_FOLDER\n");
        return 2;
    }
    const MVNPtr<IApplication> application = CreateApplication();
    const MVNPtr<IWLService> handbook = application->GetWLService();
    if (!handbook->LoadHandBook(std::string(argv[1]) + "/MEInit.xml")) {
        std::fprintf(stderr, "route_host: the handbook did not load\n");
        return 1;
    }
    const MVNPtr<IMission> mission = application->CreateMission();
    const MVNPtr<ICountry> country =
        mission->GetRedCoalition()->CreateCountry(handbook->GetCountrySpecifications()->GetItem(1).get());
    const MVNPtr<IGroup> group = country ? country->CreateGroup(kPlaneGroups) : MVNPtr<IGroup>();
    const MVNPtr<IRoute> route = group ? group->GetRoute() : MVNPtr<IRoute>();
    const MVNPtr<IRoutePoint> first = route ? route->AppendRoutePoint() : MVNPtr<IRoutePoint>();
    const MVNPtr<IRoutePoint> second = first ? route->AppendRoutePoint() : MVNPtr<IRoutePoint>();
    if (!second) {
        std::fprintf(stderr, "route_host: no route of two points\n");
        return 1;
    }
    const MVNPtr<IPosition> start = first->GetPosition();
    const MVNPtr<IPosition> position = second->GetPosition();

    SpeedField field{&second->Speed};
    float& speed = second->Speed;
    double& longitude = position->Longitude;
    double* latitude = &position->Latitude;
    *field.value = 36.5f;
    *latitude = 1234.25;
    char text[64];
    std::snprintf(text, sizeof text, "%f %f", second->Speed, position->Latitude);
    Check(std::strcmp(text, "36.500000 1234.250000") == 0, "printf does not print the speed and latitude");
    Check(speed == 36.5f, "the speed does not read back through a reference");
    Check(std::max(second->Speed, 1.0f) == 36.5f && std::min(second->Speed, 1.0f) == 1.0f,
          "std::max and std::min do not take the speed");
#if defined(__cpp_lib_format)
    Check(std::format("{} {}", second->Speed, position->Latitude) == "36.5 1234.25",
          "std::format does not format the speed and latitude");
#endif

    // Written through the bindings, read by the route: 1000 m east at
    // 36 km/h (10 m/s) is a leg of 100 s.
    start->Latitude = start->Longitude = start->Altitude = 0.0;
    *latitude = 0.0;
    longitude = 1000.0;
    position->Altitude = 0.0;
    speed = 36.0f;
    Check(second->GetPosition()->Longitude == 1000.0, "the longitude written through a reference is lost");
    Check(second->GetTime() - first->GetTime() == 100, "the leg does not take 100 s");
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f", position->Latitude, position->Longitude, position->Altitude);
    Check(std::strcmp(text, "0.0 1000.0 0.0") == 0, "printf does not print the coordinates");

    if (failures == 0)
        std::puts("route_host: ok");
    return failures == 0 ? 0 : 1;
}
