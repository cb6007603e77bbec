/*
 * Builds a mission's weather with fixed defaults and puts them back on Reset: calm wind, no fog or
 * clouds, a set temperature and visibility, three atmosphere layers and the handbook's default
 * season. CMeteo::FinalConstruct must make the fog, the clouds and the layers before Reset can
 * reach them. Each layer makes its own wind in its FinalConstruct, and its Reset clears turbulence
 * and that wind.
 */
#include "mission/weather.h"

#include "handbook/season.h"
#include "handbook/service.h"

namespace mervane {

namespace {

constexpr const char* kDefaultSeasonClsid = "{E87084B2-8469-46F1-8FDB-71A2F73E97B6}";
constexpr std::int32_t kDefaultTemperature = 20;
constexpr std::uint32_t kDefaultVisibility = 80;
// Altitude 0 picks the ground layer, 1 to 7999 the low layer, and 8000 and above the high layer.
constexpr std::uint32_t kHighLayerFrom = 8000;

}  // namespace

CWind::CWind()
{
    // The qualified call runs this class's own Reset without virtual dispatch.
    CWind::Reset();
}

CWind::~CWind() = default;

bool CWind::Reset()
{
    Speed = 0.0f;
    Direction = 0;
    return true;
}

CFog::CFog()
{
    CFog::Reset();
}

CFog::~CFog() = default;

bool CFog::Reset()
{
    Thickness = 0;
    Density = 0;
    return true;
}

CClouds::CClouds()
{
    CClouds::Reset();
}

CClouds::~CClouds() = default;

bool CClouds::Reset()
{
    Base = 0;
    Density = 0;
    Thickness = 0;
    return true;
}

CAtmLayer::~CAtmLayer() = default;

bool CAtmLayer::FinalConstruct()
{
    Wind = MakeInstance<CWind>();
    return Reset();
}

bool CAtmLayer::Reset()
{
    Turbulance = 0;
    // The wind is made in FinalConstruct before this first runs.
    return Wind->Reset();
}

CAtmLayers::~CAtmLayers() = default;

CMeteo::~CMeteo() = default;

MVNPtr<ISeason> CMeteo::FindDefaultSeason()
{
    return MVNPtr<ISeason>(GetWorldService()->FindObject(kDefaultSeasonClsid));
}

bool CMeteo::FinalConstruct()
{
    Temperature = kDefaultTemperature;
    Visibility = kDefaultVisibility;
    for (MVNPtr<IAtmLayer>& layer : layers_)
        layer = MakeInstance<CAtmLayer>();
    Season = FindDefaultSeason();
    // When the handbook has no default season, the mission still gets a new, blank season object.
    if (!Season)
        Season = MakeInstance<CSeason>();
    Fog = MakeInstance<CFog>();
    Clouds = MakeInstance<CClouds>();
    return true;
}

// The parameter is unsigned on purpose: a negative altitude lands in the
// high layer.
MVNPtr<IAtmLayer> CMeteo::GetAtmLayer(std::uint32_t altitude)
{
    if (altitude == 0)
        return layers_[0];
    if (altitude < kHighLayerFrom)
        return layers_[1];
    return layers_[2];
}

MVNPtr<IAtmLayers> CMeteo::GetAtmLayers()
{
    // A new list is made on each call, holding the same three layer objects.
    const MVNPtr<IAtmLayers> list = MakeInstance<CAtmLayers>();
    for (const MVNPtr<IAtmLayer>& layer : layers_)
        list->Add(layer.get());
    return list;
}

bool CMeteo::Reset()
{
    Temperature = kDefaultTemperature;
    Visibility = kDefaultVisibility;
    Fog->Reset();
    Clouds->Reset();
    Precipitation = nullptr;
    for (const MVNPtr<IAtmLayer>& layer : layers_)
        layer->Reset();
    // A handbook without the default season keeps whatever season is there.
    if (MVNPtr<ISeason> season = FindDefaultSeason())
        Season = std::move(season);
    return true;
}

}  // namespace mervane
