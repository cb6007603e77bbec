// Loading a large generated handbook into a fresh handbook service, beside a
// plain pugixml parse of the same file. At full scale the file has 300
// aircraft (20 payloads of 10 pylons and 10 pylons each), 500 vehicles and
// 100 countries that each list every unit; the 1/10 file has a tenth of
// every kind of item, and its 100 countries list all of those, so it is a
// tenth of the size. The argument is the size in tenths of the full file.
// Compare the load with the parse for the overhead, and the scales for
// linearity; MERVANE_BENCH_LARGE=1 adds 4x and 12x (about 200 MB) files,
// which CI does not need. Each run also reports the memory of one load and
// of one parse: the peak growth of the resident set and what stays
// allocated afterwards, in MB and as multiples of the file size.
// BM_LoadTaskPayloads loads a handbook of one plane whose task names 5,000
// and 20,000 payloads (100,000 with MERVANE_BENCH_LARGE=1), beside a parse
// of the same file: the time per payload should not grow with the count.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/memory_report.h"
#include "handbook/world_service.h"
#include "mervane/interfaces.h"
#include "world/category_kinds.h"

namespace {

using namespace mervane;
using bench_memory::ReportMemory;

// Group category CLSIDs for the unit sections, written both as each section's DefaultCategories
// and as the CATID of each country's unit lists.
constexpr const char* kPlaneGroups = CategoryClsid(CategoryKind::Planes);
constexpr const char* kHelicopterGroups = CategoryClsid(CategoryKind::Helicopters);
constexpr const char* kShipGroups = CategoryClsid(CategoryKind::Ships);
constexpr const char* kVehicleGroups = CategoryClsid(CategoryKind::Cars);
constexpr const char* kStaticObjects = CategoryClsid(CategoryKind::Statics);

// A GUID of its own for item `n` of kind `kind`, as scattered as real ones
// are (keys that share long prefixes would make every lookup slower).
std::string Guid(unsigned kind, unsigned n)
{
    // A mixing step: add a constant, twice xor the value with itself shifted right and multiply,
    // then a last xor-shift, so inputs that differ in one bit give unrelated outputs.
    auto mix = [](std::uint64_t x) {
        x += 0x9E3779B97F4A7C15u;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
        return x ^ (x >> 31);
    };
    // Kind fills the upper 32 bits and n the lower, so every (kind, n) pair is a different input;
    // the low half is a second mix of the high half.
    const std::uint64_t high = mix((std::uint64_t{kind} << 32) | n);
    const std::uint64_t low = mix(high);
    // The formatted result is 38 characters, braces included, plus the terminator.
    char text[40];
    // Hex digits in 8-4-4-4-12 groups; the third group starts with 4 and the fourth has its top
    // two bits set to 10, the layout of a random (version 4) UUID.
    std::snprintf(text, sizeof text, "{%08X-%04X-4%03X-%04X-%012llX}", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>(high >> 16) & 0xFFFFu, static_cast<unsigned>(high) & 0xFFFu,
                  0x8000u | (static_cast<unsigned>(low >> 48) & 0x3FFFu),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFu));
    return text;
}

// Each kind becomes the upper half of Guid's input, so the same n under two kinds gives two
// different inputs to the mix.
enum Kind : unsigned {
    kWeaponCategory,
    kObjectCategory,
    kRunway,
    kLauncher,
    kSeason,
    kPrecipitation,
    kRouteTaskCategory,
    kPlane,
    kHelicopter,
    kPayload,
    kPaintScheme,
    kCar,
    kComplex,
    kShip,
    kFortification,
    kGroundObject,
    kHeliport,
    kCountry,
    kCallSign,
    kAirport,
};

// Item counts of each kind for one file size, filled by ScaleOf.
struct Scale {
    unsigned planes;
    unsigned helicopters;
    unsigned cars;
    unsigned complexes;
    unsigned ships;
    unsigned fortifications;
    unsigned heliports;
    unsigned groundObjects;
    unsigned airports;
    unsigned countries;
};

// Each aircraft gets 20 payloads of 10 pylons each, and 10 pylons of its own that list the
// launchers they can mount.
constexpr unsigned kPayloadsPerAircraft = 20;
constexpr unsigned kPylonsPerAircraft = 10;
constexpr unsigned kWeaponCategories = 10;
constexpr unsigned kLaunchersPerCategory = 6;
// 60 launchers in all, launcher n being c * 6 + l; every launcher reference below takes its index
// modulo this, so it names a launcher that Weapons writes.
constexpr unsigned kLaunchers = kWeaponCategories * kLaunchersPerCategory;
// Each aircraft defines three paint schemes; the country lists name the first two.
constexpr unsigned kSchemesPerAircraft = 3;

// Every count but countries scales with tenths by integer division: tenths = 1 gives 25 planes, 5
// helicopters, 50 cars, 2 complexes, 6 ships, 4 fortifications, 1 heliport, 20 ground objects and
// 10 airports, and tenths = 10 ten times each; countries stay at 100.
Scale ScaleOf(unsigned tenths)
{
    return {250 * tenths / 10, 50 * tenths / 10,  500 * tenths / 10, 20 * tenths / 10, 60 * tenths / 10,
            40 * tenths / 10,  10 * tenths / 10, 200 * tenths / 10, 100 * tenths / 10, 100};
}

// Builds the whole file as one string, each Line followed by a newline.
class Writer {
public:
    std::string text;

    void Line(const std::string& line) { text += line + "\n"; }
    // Returns the attribute with a leading space, so attributes concatenate directly; the value
    // goes in unescaped, and the generated values hold only letters, digits, spaces, dots, dashes
    // and braces.
    static std::string Attr(const char* name, const std::string& value)
    {
        return std::string(" ") + name + "=\"" + value + "\"";
    }
    static std::string Attr(const char* name, unsigned value) { return Attr(name, std::to_string(value)); }
};

// Writes one group category per entry of kCategoryTable with its KindId as ID, weapon categories
// with IDs 100 to 110, object categories 200 to 219 and runway categories 300 to 302.
void Categories(Writer& w)
{
    w.Line("<Categories><Groups>");
    for (const CategoryEntry& fixed : kCategoryTable) {
        const unsigned id = static_cast<unsigned>(KindId(fixed.kind));
        w.Line("<Category" + Writer::Attr("CLSID", fixed.clsid) + Writer::Attr("ID", id) + ">Group " +
               std::to_string(id) + "</Category>");
    }
    w.Line("</Groups><Weapons>");
    // The cannon category takes index 100 of the weapon series, clear of the 0 to 9 used for the
    // other weapon categories.
    w.Line("<Category" + Writer::Attr("CLSID", Guid(kWeaponCategory, 100)) + " ID=\"100\">Cannons</Category>");
    for (unsigned c = 0; c < kWeaponCategories; ++c)
        w.Line("<Category" + Writer::Attr("CLSID", Guid(kWeaponCategory, c)) + Writer::Attr("ID", 101 + c) +
               ">Weapons " + std::to_string(c) + "</Category>");
    w.Line("</Weapons><Objects>");
    for (unsigned c = 0; c < 20; ++c)
        w.Line("<Category" + Writer::Attr("CLSID", Guid(kObjectCategory, c)) + Writer::Attr("ID", 200 + c) +
               ">Kind " + std::to_string(c) + "</Category>");
    for (unsigned c = 0; c < 3; ++c)
        w.Line("<Category" + Writer::Attr("CLSID", Guid(kRunway, c)) + Writer::Attr("ID", 300 + c) + ">Runway " +
               std::to_string(c) + "</Category>");
    w.Line("</Objects></Categories>");
}

void Weapons(Writer& w)
{
    // The default is object category 19, the last of the 20 that Categories writes.
    w.Line("<Weapons><DefaultCategories><Category" + Writer::Attr("CLSID", Guid(kObjectCategory, 19)) +
           "/></DefaultCategories>");
    for (unsigned c = 0; c < kWeaponCategories; ++c) {
        w.Line("<Category" + Writer::Attr("CLSID", Guid(kWeaponCategory, c)) + ">");
        for (unsigned l = 0; l < kLaunchersPerCategory; ++l) {
            // Numbered across categories, 0 to 59.
            const unsigned n = c * kLaunchersPerCategory + l;
            w.Line("<Launcher" + Writer::Attr("Name", "Store " + std::to_string(n)) +
                   Writer::Attr("CLSID", Guid(kLauncher, n)) + Writer::Attr("WorldID", 1000 + n) +
                   Writer::Attr("Weight", std::to_string(50 + n) + ".5") +
                   Writer::Attr("Picture", "store" + std::to_string(n)) + ">");
            for (unsigned e = 0; e < 2; ++e)
                w.Line("<Element ShapeName=\"part" + std::to_string(e) +
                       "\"><Position X=\"-0.25\" Y=\"0.5\" Z=\"1.25\"><DrawArg Key=\"3\" Value=\"0.5\"/>"
                       "</Position></Element>");
            // The first launcher of each category requires launcher n + 1, which is in the same
            // category since each holds six.
            if (l == 0)
                w.Line("<Required><Device" + Writer::Attr("CLSID", Guid(kLauncher, n + 1)) + "/></Required>");
            w.Line("</Launcher>");
        }
        w.Line("</Category>");
    }
    w.Line("</Weapons>");
}

void Seasons(Writer& w)
{
    w.Line("<Seasons>");
    // Four seasons of three precipitations each; precipitation GUIDs run s * 3 + p, 0 to 11, while
    // their WorldIDs 1 to 3 repeat within each season.
    for (unsigned s = 0; s < 4; ++s) {
        w.Line("<Season" + Writer::Attr("Name", "Season " + std::to_string(s)) +
               Writer::Attr("CLSID", Guid(kSeason, s)) + Writer::Attr("WorldID", s + 1) + ">");
        for (unsigned p = 0; p < 3; ++p)
            w.Line("<Precipitation" + Writer::Attr("Name", "Weather " + std::to_string(p)) +
                   Writer::Attr("CLSID", Guid(kPrecipitation, s * 3 + p)) + Writer::Attr("WorldID", p + 1) + "/>");
        w.Line("</Season>");
    }
    w.Line("</Seasons>");
}

// Task definitions with WorldIDs first to first + count - 1, so TaskList(1, 8) gives tasks 1 to 8.
std::string TaskList(unsigned first, unsigned count)
{
    std::string text = "<Tasks>";
    for (unsigned t = first; t < first + count; ++t)
        text += "<Task WorldID=\"" + std::to_string(t) + "\">Task " + std::to_string(t) + "</Task>";
    return text + "</Tasks>";
}

// References by WorldID only, over the same range as TaskList.
std::string DefaultTasks(unsigned first, unsigned count)
{
    std::string text = "<DefaultTasks>";
    for (unsigned t = first; t < first + count; ++t)
        text += "<Task WorldID=\"" + std::to_string(t) + "\"/>";
    return text + "</DefaultTasks>";
}

// One route task category holding two tasks with WorldIDs first and first + 1, so RouteTasks(1, 1)
// gives tasks 1 and 2 in category 1.
std::string RouteTasks(unsigned category, unsigned first)
{
    return "<RouteTaskCategories><Category" + Writer::Attr("CLSID", Guid(kRouteTaskCategory, category)) +
           Writer::Attr("Name", "Route " + std::to_string(category)) + Writer::Attr("ID", category) +
           "><Task WorldID=\"" + std::to_string(first) + "\">Go</Task><Task WorldID=\"" +
           std::to_string(first + 1) + "\">Stop</Task></Category></RouteTaskCategories>";
}

std::string CategoryRef(unsigned kind, unsigned n)
{
    return "<Category" + Writer::Attr("CLSID", Guid(kind, n)) + "/>";
}

// `payloads` carries on across calls, so helicopter payload GUIDs continue after the planes'
// instead of repeating them: at full scale planes take 0 to 4999 and helicopters 5000 to 5999.
void Aircraft(Writer& w, const char* element, Kind kind, unsigned count, unsigned& payloads)
{
    for (unsigned a = 0; a < count; ++a) {
        w.Line(std::string("<") + element + Writer::Attr("Name", std::string(element) + " " + std::to_string(a)) +
               Writer::Attr("CLSID", Guid(kind, a)) +
               " HumanCockpit=\"yes\" Cannon=\"yes\" MaxSpeed=\"1800.5\" MaxHeight=\"15000\" EmptyWeight=\"9000\""
               " MaxTakeOffWeight=\"18000\" MaxFuelWeight=\"4000\" WingSpan=\"11.5\" Rate=\"40\">");
        // Object categories 0 to 4 in turn.
        w.Line(CategoryRef(kObjectCategory, a % 5));
        w.Line("<LandRWCategories>" + CategoryRef(kRunway, 1) + "</LandRWCategories>");
        w.Line("<Payloads>");
        const unsigned firstPayload = payloads;
        for (unsigned p = 0; p < kPayloadsPerAircraft; ++p) {
            w.Line("<Payload" + Writer::Attr("Name", "Loadout " + std::to_string(p)) +
                   Writer::Attr("CLSID", Guid(kPayload, payloads++)) + ">");
            // Pylon y of payload p names launcher (a + p + y) mod 60.
            for (unsigned y = 1; y <= kPylonsPerAircraft; ++y)
                w.Line("<Pylon" + Writer::Attr("LauncherCLSID", Guid(kLauncher, (a + p + y) % kLaunchers)) + ">" +
                       std::to_string(y) + "</Pylon>");
            w.Line("</Payload>");
        }
        w.Line("</Payloads><ColorSchemes>");
        // Scheme GUID indices are a * 10 + s, plus 100000 for helicopters, so each aircraft has a
        // block of ten and helicopter blocks stay clear of plane blocks while there are fewer than
        // 10,000 planes.
        for (unsigned s = 0; s < kSchemesPerAircraft; ++s)
            w.Line("<ColorScheme" + Writer::Attr("Name", "Scheme " + std::to_string(s)) +
                   Writer::Attr("CLSID", Guid(kPaintScheme, (kind == kPlane ? 0 : 100000) + a * 10 + s)) +
                   Writer::Attr("ID", s + 1) + "/>");
        w.Line("</ColorSchemes><Tasks>");
        // Task t names payloads t - 1, t + 3, t + 7, and so on, of this aircraft: five per task,
        // so each of the 20 payloads falls in exactly one of tasks 1 to 4.
        for (unsigned t = 1; t <= 4; ++t) {
            std::string task = "<Task WorldID=\"" + std::to_string(t) + "\">";
            for (unsigned p = t - 1; p < kPayloadsPerAircraft; p += 4)
                task += "<Payload" + Writer::Attr("CLSID", Guid(kPayload, firstPayload + p)) + "/>";
            w.Line(task + "</Task>");
        }
        w.Line("</Tasks><Pylons>");
        for (unsigned y = 1; y <= kPylonsPerAircraft; ++y) {
            // Pylon types cycle 0 to 3; each pylon lists two weapon categories of three launchers,
            // launcher (y * 7 + c * 3 + l) mod 60.
            std::string pylon = "<Pylon Type=\"" + std::to_string(y % 4) +
                                "\" X=\"-0.5\" Y=\"-0.25\" Z=\"" + std::to_string(y) +
                                ".5\" FiX=\"0\" FiY=\"0\" FiZ=\"1.5\">";
            for (unsigned c = 0; c < 2; ++c) {
                pylon += "<WeaponCategory Name=\"Mount " + std::to_string(c) + "\">";
                for (unsigned l = 0; l < 3; ++l)
                    pylon += "<Launcher" + Writer::Attr("CLSID", Guid(kLauncher, (y * 7 + c * 3 + l) % kLaunchers)) +
                             "/>";
                pylon += "</WeaponCategory>";
            }
            w.Line(pylon + "</Pylon>");
        }
        w.Line(std::string("</Pylons></") + element + ">");
    }
}

// Writes skills 1 to 4, then planes, helicopters, cars, complexes, ships, fortifications, ground
// objects and heliports, each section with its default categories and the tasks it defines.
void Units(Writer& w, const Scale& scale)
{
    w.Line("<Units><Skills>");
    for (unsigned s = 1; s <= 4; ++s)
        w.Line("<Skill WorldID=\"" + std::to_string(s) + "\">Skill " + std::to_string(s) + "</Skill>");
    w.Line("</Skills>");

    unsigned payloads = 0;
    w.Line("<Planes><DefaultCategories>" + std::string("<Category CLSID=\"") + kPlaneGroups +
           "\"/></DefaultCategories><DefaultRWCategories>" + CategoryRef(kRunway, 0) + "</DefaultRWCategories>");
    // Planes define tasks 1 to 8, with 7 and 8 as defaults, and route tasks 1 and 2 in route
    // category 1.
    w.Line(TaskList(1, 8) + DefaultTasks(7, 2) + RouteTasks(1, 1));
    Aircraft(w, "Plane", kPlane, scale.planes, payloads);
    w.Line("</Planes><Helicopters><DefaultCategories>" + std::string("<Category CLSID=\"") + kHelicopterGroups +
           "\"/></DefaultCategories><DefaultRWCategories>" + CategoryRef(kRunway, 2) + "</DefaultRWCategories>");
    // Helicopters write no task list of their own; their defaults are tasks 7 and 8 and their
    // route tasks 3 and 4 in route category 2.
    w.Line(DefaultTasks(7, 2) + RouteTasks(2, 3));
    Aircraft(w, "Helicopter", kHelicopter, scale.helicopters, payloads);
    w.Line("</Helicopters>");

    w.Line("<Cars><DefaultCategories><Category CLSID=\"" + std::string(kVehicleGroups) + "\"/></DefaultCategories>" +
           RouteTasks(10, 20) + TaskList(20, 4) + DefaultTasks(20, 1));
    // Each car references one of object categories 5 to 8.
    for (unsigned c = 0; c < scale.cars; ++c)
        w.Line("<Car" + Writer::Attr("Name", "Vehicle " + std::to_string(c)) + Writer::Attr("CLSID", Guid(kCar, c)) +
               " Rate=\"20\" DetectionRange=\"3000.5\" ThreatRange=\"2000\">" +
               CategoryRef(kObjectCategory, 5 + c % 4) + "</Car>");
    w.Line("</Cars><CarComplex>" + DefaultTasks(21, 1));
    for (unsigned c = 0; c < scale.complexes; ++c) {
        std::string complex = "<CarComplex" + Writer::Attr("Name", "Battery " + std::to_string(c)) +
                              Writer::Attr("CLSID", Guid(kComplex, c)) + ">" + CategoryRef(kObjectCategory, 6) +
                              "<Units>";
        // Each complex names four cars, (c * 4 + u) modulo the car count, so scale.cars must not
        // be zero while there are complexes; ScaleOf gives 50 cars per tenth.
        for (unsigned u = 0; u < 4; ++u)
            complex += "<Unit" + Writer::Attr("CLSID", Guid(kCar, (c * 4 + u) % scale.cars)) +
                       "><Position Longitude=\"" + std::to_string(u * 40) +
                       "\" Latitude=\"-20.5\" Course=\"0.75\"/></Unit>";
        w.Line(complex + "</Units></CarComplex>");
    }
    w.Line("</CarComplex>");

    w.Line("<Ships><DefaultCategories><Category CLSID=\"" + std::string(kShipGroups) + "\"/></DefaultCategories>" +
           RouteTasks(20, 30) + TaskList(30, 3) + DefaultTasks(30, 1));
    for (unsigned s = 0; s < scale.ships; ++s)
        w.Line("<Ship" + Writer::Attr("CLSID", Guid(kShip, s)) + Writer::Attr("Name", "Ship " + std::to_string(s)) +
               " Rate=\"50\" DetectionRange=\"40000\" ThreatRange=\"20000\">" + CategoryRef(kObjectCategory, 10) +
               "</Ship>");
    // Fortifications default to task 32 and heliports below to task 33.
    w.Line("</Ships><Fortifications><DefaultCategories><Category CLSID=\"" + std::string(kStaticObjects) +
           "\"/></DefaultCategories>" + DefaultTasks(32, 1));
    for (unsigned f = 0; f < scale.fortifications; ++f)
        w.Line("<Fortification" + Writer::Attr("Name", "Works " + std::to_string(f)) +
               Writer::Attr("CLSID", Guid(kFortification, f)) + " ShapeName=\"works\" Rate=\"10\"/>");
    w.Line("</Fortifications><GroundObjects>");
    for (unsigned g = 0; g < scale.groundObjects; ++g)
        w.Line("<GroundObject" + Writer::Attr("CLSID", Guid(kGroundObject, g)) +
               Writer::Attr("Name", "Object " + std::to_string(g)) + Writer::Attr("WorldID", g + 1) + ">" +
               CategoryRef(kObjectCategory, 12) + "</GroundObject>");
    w.Line("</GroundObjects><Heliports>" + TaskList(33, 1) + DefaultTasks(33, 1));
    for (unsigned h = 0; h < scale.heliports; ++h)
        w.Line("<Heliport" + Writer::Attr("CLSID", Guid(kHeliport, h)) +
               Writer::Attr("Name", "Pad " + std::to_string(h)) + ">" + CategoryRef(kObjectCategory, 13) +
               "</Heliport>");
    w.Line("</Heliports></Units>");
}

// The unit list is built once and copied into every country, so this section grows with countries
// times units: 100 copies of a 930-entry list at full scale, of 93 entries at 1/10.
void Countries(Writer& w, const Scale& scale)
{
    // Every country lists every unit, grouped as the editor offers them.
    std::string units = "<Units><Airplanes CATID=\"" + std::string(kPlaneGroups) + "\">";
    // Aircraft entries also name schemes 0 and 1 of each aircraft, by the same GUID formula as
    // Aircraft uses.
    auto aircraft = [&](Kind kind, unsigned count) {
        for (unsigned a = 0; a < count; ++a) {
            units += "<Unit" + Writer::Attr("CLSID", Guid(kind, a)) + "><ColorSchemes>";
            for (unsigned s = 0; s < 2; ++s)
                units += "<ColorScheme" +
                         Writer::Attr("CLSID", Guid(kPaintScheme, (kind == kPlane ? 0 : 100000) + a * 10 + s)) + "/>";
            units += "</ColorSchemes></Unit>\n";
        }
    };
    auto plain = [&](Kind kind, unsigned count) {
        for (unsigned n = 0; n < count; ++n)
            units += "<Unit" + Writer::Attr("CLSID", Guid(kind, n)) + "/>\n";
    };
    aircraft(kPlane, scale.planes);
    units += "</Airplanes><Helicopters CATID=\"" + std::string(kHelicopterGroups) + "\">";
    aircraft(kHelicopter, scale.helicopters);
    units += "</Helicopters><Vehicles CATID=\"" + std::string(kVehicleGroups) + "\">";
    plain(kCar, scale.cars);
    plain(kComplex, scale.complexes);
    units += "</Vehicles><Ships CATID=\"" + std::string(kShipGroups) + "\">";
    plain(kShip, scale.ships);
    // Fortifications and heliports go under Static; ground objects and airports are in no country
    // list.
    units += "</Ships><Static CATID=\"" + std::string(kStaticObjects) + "\">";
    plain(kFortification, scale.fortifications);
    plain(kHeliport, scale.heliports);
    units += "</Static></Units>";

    w.Line("<Countries>");
    for (unsigned c = 0; c < scale.countries; ++c) {
        w.Line("<Country" + Writer::Attr("CLSID", Guid(kCountry, c)) +
               Writer::Attr("Name", "Land " + std::to_string(c)) +
               Writer::Attr("ShortName", "L" + std::to_string(c)) + Writer::Attr("WorldID", c + 1) +
               Writer::Attr("flag", "flag" + std::to_string(c)) + ">");
        w.Line(units);
        w.Line("<CallNames>");
        // Ten call names per country, GUID index c * 10 + n, so no index repeats across countries.
        for (unsigned n = 0; n < 10; ++n)
            w.Line("<CallName" + Writer::Attr("CLSID", Guid(kCallSign, c * 10 + n)) + Writer::Attr("ID", n + 1) +
                   ">Call " + std::to_string(n) + "</CallName>");
        w.Line("</CallNames></Country>");
    }
    w.Line("</Countries>");
}

void Airports(Writer& w, const Scale& scale)
{
    // Airports default to object category 15, and each airport references category 16.
    w.Line("<Airports><DefaultCategories>" + CategoryRef(kObjectCategory, 15) + "</DefaultCategories>");
    for (unsigned a = 0; a < scale.airports; ++a)
        w.Line("<Airport" + Writer::Attr("Name", "Field " + std::to_string(a)) +
               Writer::Attr("CLSID", Guid(kAirport, a)) + Writer::Attr("WorldID", a + 1) + " Rate=\"20\">" +
               CategoryRef(kObjectCategory, 16) + "</Airport>");
    w.Line("</Airports>");
}

// Sections go in a fixed order: categories, a stub Application, weapons, seasons, units, countries
// and airports, so units and countries reference categories, launchers and units written before
// them.
std::string MakeHandbook(unsigned tenths)
{
    const Scale scale = ScaleOf(tenths);
    Writer w;
    w.Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    w.Line("<Talvex_Registry>");
    Categories(w);
    w.Line("<Application><PathInfo Flags=\"generated\"/></Application>");
    Weapons(w);
    Seasons(w);
    Units(w, scale);
    Countries(w, scale);
    Airports(w, scale);
    w.Line("</Talvex_Registry>");
    // Moving the text out avoids a copy of the whole file.
    return std::move(w.text);
}

// The generated handbook of one size, on disk while the benchmark runs.
class HandbookFile {
public:
    // Generates the text and names the file after the tenths, so the full file ends in "_10.xml".
    explicit HandbookFile(unsigned tenths) : HandbookFile(std::to_string(tenths), MakeHandbook(tenths)) {}
    HandbookFile(const std::string& name, const std::string& text)
        : path_(std::filesystem::temp_directory_path() /
                ("handbook_load_bench_" + std::to_string(getpid()) + "_" + name + ".xml"))
    {
        // The size recorded is that of the text, which is what both the load and the parse read.
        size_ = text.size();
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any benchmark reads it.
        std::ofstream(path_, std::ios::binary) << text;
    }
    // Removes the file when the owning benchmark function returns.
    ~HandbookFile() { std::filesystem::remove(path_); }
    std::string Path() const { return path_.string(); }
    std::size_t Size() const { return size_; }

private:
    std::filesystem::path path_;
    std::size_t size_ = 0;
};

// A handbook of one plane with `count` payloads, all named by its one task:
// the load must stay linear in the payloads of a task.
std::string MakePayloadHandbook(unsigned count)
{
    // Only categories and weapons precede the plane, so the launchers its pylons name exist;
    // seasons, countries and airports are left out.
    Writer w;
    w.Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    w.Line("<Talvex_Registry>");
    Categories(w);
    Weapons(w);
    w.Line("<Units><Planes><DefaultCategories><Category CLSID=\"" + std::string(kPlaneGroups) +
           "\"/></DefaultCategories>" + TaskList(1, 1));
    w.Line("<Plane Name=\"Plane 0\"" + Writer::Attr("CLSID", Guid(kPlane, 0)) +
           " EmptyWeight=\"9000\" MaxTakeOffWeight=\"18000\" MaxFuelWeight=\"4000\"><Payloads>");
    // Each payload has a single pylon carrying launcher p mod 60.
    for (unsigned p = 0; p < count; ++p)
        w.Line("<Payload" + Writer::Attr("Name", "Loadout " + std::to_string(p)) +
               Writer::Attr("CLSID", Guid(kPayload, p)) + "><Pylon" +
               Writer::Attr("LauncherCLSID", Guid(kLauncher, p % kLaunchers)) + ">1</Pylon></Payload>");
    w.Line("</Payloads><Tasks><Task WorldID=\"1\">");
    // Task 1 names every payload, in the order they were defined.
    for (unsigned p = 0; p < count; ++p)
        w.Line("<Payload" + Writer::Attr("CLSID", Guid(kPayload, p)) + "/>");
    w.Line("</Task></Tasks></Plane></Planes></Units>");
    w.Line("</Talvex_Registry>");
    return std::move(w.text);
}

// Whether the load took in the whole file, so that the time is that of all of it.
bool Complete(IWLService& service, const Scale& scale)
{
    // The number of entries in each country list: 930 at full scale, 93 at 1/10.
    const unsigned units = scale.planes + scale.helicopters + scale.cars + scale.complexes + scale.ships +
                           scale.fortifications + scale.heliports;
    const MVNPtr<ICountrySpecifications> countries = service.GetCountrySpecifications();
    const MVNPtr<IPlaneSpecification> plane = service.FindPlaneSpecification("Plane 0");
    // Checks that there are 100 countries, that the country at index GetCount() returns one unit
    // specification per listed unit when asked under the static-object CLSID, that Plane 0 has 10
    // pylons, that task 1 gives 1 + 20 / 4 = 6 entries (Aircraft puts payloads 0, 4, 8, 12 and 16
    // in it), and that every airport arrived.
    return countries->GetCount() == static_cast<std::int32_t>(scale.countries) &&
           countries->GetItem(countries->GetCount())->GetUnitSpecifications(kStaticObjects)->GetCount() ==
               static_cast<std::int32_t>(units) &&
           plane && plane->GetPylons()->GetCount() == static_cast<std::int32_t>(kPylonsPerAircraft) &&
           plane->GetPayloads(service.FindTaskById(1).get())->GetCount() == 1 + kPayloadsPerAircraft / 4 &&
           service.GetAirportSpecifications()->GetCount() == static_cast<std::int32_t>(scale.airports);
}

// The check of TimedLoads for a generated handbook of `tenths`.
auto CompleteAt(unsigned tenths)
{
    // The scale is computed once, when the lambda is made, and kept in it by value.
    return [scale = ScaleOf(tenths)](IWLService& service) { return Complete(service, scale); };
}

// Loads the file into a handbook of its own at each iteration; making,
// checking (`complete`) and freeing the handbook is not timed.
template <class Check>
void TimedLoads(benchmark::State& state, const HandbookFile& file, Check complete)
{
    for (auto _ : state) {
        // Creating the service is not timed; only LoadHandBook is.
        state.PauseTiming();
        MVNPtr<IWLService> service(CreateWorldService(), adopt);
        state.ResumeTiming();
        if (!service->LoadHandBook(file.Path()))
            state.SkipWithError("the generated handbook does not load");
        // The check, the release and the reset are untimed too; the check runs before
        // ReleaseWorldService, while the loaded handbook is still held.
        state.PauseTiming();
        if (!complete(*service))
            state.SkipWithError("the generated handbook loads incompletely");
        ReleaseWorldService();
        service.Reset();
        state.ResumeTiming();
    }
}

// The document is destroyed at the end of each iteration with the timer running, so freeing it is
// timed, unlike the service in TimedLoads.
void TimedParses(benchmark::State& state, const HandbookFile& file)
{
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_file(file.Path().c_str()))
            state.SkipWithError("the generated handbook does not parse");
        benchmark::DoNotOptimize(document.first_child());
    }
}

void BM_LoadHandBook(benchmark::State& state)
{
    const unsigned tenths = static_cast<unsigned>(state.range(0));
    // One file per run, generated before any timing and removed when this function returns.
    const HandbookFile file(tenths);
    // One untimed load before the timed ones, for the memory report; the lambda returns the
    // service pointer rather than dropping it, so ReportMemory receives the loaded handbook still
    // referenced.
    ReportMemory(state, file.Size(), [&] {
        MVNPtr<IWLService> service(CreateWorldService(), adopt);
        service->LoadHandBook(file.Path());
        ReleaseWorldService();
        return service;
    });
    TimedLoads(state, file, CompleteAt(tenths));
    // File bytes per second, comparable with BM_PlainParse at the same argument.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Size()));
    // Decimal megabytes, 1e6 bytes each.
    state.counters["file_MB"] = static_cast<double>(file.Size()) / 1e6;
}

void BM_PlainParse(benchmark::State& state)
{
    const HandbookFile file(static_cast<unsigned>(state.range(0)));
    ReportMemory(state, file.Size(), [&] {
        auto document = std::make_unique<pugi::xml_document>();
        document->load_file(file.Path().c_str());
        return document;
    });
    TimedParses(state, file);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Size()));
    state.counters["file_MB"] = static_cast<double>(file.Size()) / 1e6;
}

// One load or one parse and nothing before it, for a process of its own:
// scripts/handbook-fresh-load.sh runs each alone and compares them.
void BM_LoadHandBookOnce(benchmark::State& state)
{
    const unsigned tenths = static_cast<unsigned>(state.range(0));
    // The HandbookFile temporary lives until the end of the statement, so the file exists for the
    // whole of TimedLoads and is removed right after.
    TimedLoads(state, HandbookFile(tenths), CompleteAt(tenths));
}

void BM_PlainParseOnce(benchmark::State& state)
{
    TimedParses(state, HandbookFile(static_cast<unsigned>(state.range(0))));
}

// The handbook of one plane whose task names range(0) payloads, loaded and
// parsed; the load per payload should not grow with the count.
void BM_LoadTaskPayloads(benchmark::State& state)
{
    const unsigned count = static_cast<unsigned>(state.range(0));
    const HandbookFile file("payloads_" + std::to_string(count), MakePayloadHandbook(count));
    // Expects 1 + count entries for task 1, by the same rule as Complete's 1 + 5 for five
    // payloads.
    TimedLoads(state, file, [&](IWLService& service) {
        const MVNPtr<IPlaneSpecification> plane = service.FindPlaneSpecification("Plane 0");
        return plane && plane->GetPayloads(service.FindTaskById(1).get())->GetCount() == 1 + state.range(0);
    });
    // Items are payloads, so the rate is payloads per second and should stay flat as the count
    // grows.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_PlainParseTaskPayloads(benchmark::State& state)
{
    const unsigned count = static_cast<unsigned>(state.range(0));
    TimedParses(state, HandbookFile("payloads_" + std::to_string(count), MakePayloadHandbook(count)));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

void PayloadCounts(benchmark::internal::Benchmark* benchmark)
{
    // The variable counts whenever it is set, whatever its value, since only its presence is
    // tested.
    benchmark->Arg(5000)->Arg(20000);
    if (std::getenv("MERVANE_BENCH_LARGE"))
        benchmark->Arg(100000);
}

// The argument is the size in tenths: 1 is the 1/10 file, 10 the full one.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    // 1 and 10 give the 1/10 and full files; the large option adds 40 and 120, four and twelve
    // times the full one.
    benchmark->Arg(1)->Arg(10);
    if (std::getenv("MERVANE_BENCH_LARGE"))
        benchmark->Arg(40)->Arg(120);
}

// Real time, so time spent waiting on the file counts as well as CPU time.
BENCHMARK(BM_LoadHandBook)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainParse)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Exactly one iteration each, the only load or parse of that file in the run.
BENCHMARK(BM_LoadHandBookOnce)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PlainParseOnce)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// 5,000 and 20,000 payloads, plus 100,000 with the large option.
BENCHMARK(BM_LoadTaskPayloads)->Apply(PayloadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainParseTaskPayloads)->Apply(PayloadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();
