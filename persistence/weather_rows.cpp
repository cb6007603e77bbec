/*
 * Maps weather objects to rows of a persistence document and back. A meteo row refers by ID to its
 * season, fog, clouds, optional precipitation and three atmospheric layers, and each layer refers
 * to its wind. Writing goes through WriteRef, which yields the ID of each referenced row, and
 * reading resolves IDs through ReadById. Meteos and layers are made by a bare MakeInstance and
 * then filled, while winds, fogs, clouds, seasons and precipitations are built whole by their
 * create functions. Seasons and precipitations resolve to world-service objects by CLSID.
 */
#include "handbook/season.h"
#include "handbook/service.h"
#include "mission/weather.h"
#include "persistence/context.h"
#include "persistence/row_support.h"
#include "persistence/row_table.h"
#include "xml/element_walk.h"

namespace mervane {

namespace {

// The altitudes at which the meteo picks its layers, ground first.
constexpr std::int32_t kLayerHeights[3] = {0, 2000, 8000};

// Each WriteRef yields the ID stored in the matching attribute. The precipitation attribute is
// left out entirely when the meteo has none, which FillMeteo detects with is_attr_exist.
bool WriteMeteo(CPersistenceContext& context, IMeteo& meteo, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    const std::uint32_t clouds = WriteRef(context, meteo.Clouds);
    const std::uint32_t fog = WriteRef(context, meteo.Fog);
    const std::uint32_t season = WriteRef(context, meteo.Season);
    parser.set_attr("Temperature", meteo.Temperature);
    parser.set_attr("Visibility", meteo.Visibility);
    parser.set_attr("SeasonID", season);
    parser.set_attr("FogID", fog);
    parser.set_attr("CloudsID", clouds);
    if (meteo.Precipitation)
        parser.set_attr("PrecipitationID", WriteRef(context, meteo.Precipitation));
    // High layer first, so a lone meteo's tables list it as 1.
    std::uint32_t layers[3] = {};
    for (int i = 2; i >= 0; --i)
        layers[i] = WriteRef(context, meteo.GetAtmLayer(static_cast<std::uint32_t>(kLayerHeights[i])));
    // The child elements still go out ground first, at heights 0, 2000 and 8000, using the IDs
    // that were gathered in reverse order.
    for (int i = 0; i < 3; ++i)
        parser.create("AtmLayer").set_attr("ID", layers[i]).set_attr("Height", kLayerHeights[i]).pop();
    return true;
}

MVNPtr<IMeteo> CreateMeteo(CPersistenceContext&, std::uint32_t) { return MakeInstance<CMeteo>(); }

// A missing, unreadable or null reference leaves the meteo's current season, fog, clouds or
// precipitation as it was.
bool FillMeteo(CPersistenceContext& context, IMeteo& meteo, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    parser.get_attr("Temperature", meteo.Temperature);
    parser.get_attr("Visibility", meteo.Visibility);
    MVNPtr<ISeason> season;
    if (context.ReadById(ReadId(parser, "SeasonID"), season) && season)
        meteo.Season = season;
    MVNPtr<IFog> fog;
    if (context.ReadById(ReadId(parser, "FogID"), fog) && fog)
        meteo.Fog = fog;
    MVNPtr<IClouds> clouds;
    if (context.ReadById(ReadId(parser, "CloudsID"), clouds) && clouds)
        meteo.Clouds = clouds;
    if (parser.is_attr_exist("PrecipitationID")) {
        MVNPtr<IPrecipitation> precipitation;
        if (context.ReadById(ReadId(parser, "PrecipitationID"), precipitation) && precipitation)
            meteo.Precipitation = precipitation;
    }
    ForEachChild(parser, "AtmLayer", [&] {
        // A layer element without a Height attribute reads as height 0, and one whose ID does not
        // resolve is skipped.
        std::int32_t height = 0;
        parser.get_attr("Height", height);
        MVNPtr<IAtmLayer> read;
        if (!context.ReadById(ReadId(parser, "ID"), read) || !read)
            return;
        // The meteo keeps its own layers; the read one lends its values.
        MVNPtr<IAtmLayer> own = meteo.GetAtmLayer(static_cast<std::uint32_t>(height));
        own->Turbulance = read->Turbulance;
        own->Wind = read->Wind;
    });
    return true;
}

bool WriteAtmLayer(CPersistenceContext& context, IAtmLayer& layer, std::uint32_t)
{
    const std::uint32_t wind = WriteRef(context, layer.Wind);
    context.Parser().set_attr("Turbulance", layer.Turbulance).set_attr("WindID", wind);
    return true;
}

MVNPtr<IAtmLayer> CreateAtmLayer(CPersistenceContext&, std::uint32_t) { return MakeInstance<CAtmLayer>(); }

// Unlike FillMeteo, this ignores the read's result: the layer's wind is replaced by whatever the
// read left in the pointer, even when the read failed.
bool FillAtmLayer(CPersistenceContext& context, IAtmLayer& layer, std::uint32_t)
{
    XMLparser& parser = context.Parser();
    parser.get_attr("Turbulance", layer.Turbulance);
    MVNPtr<IWind> wind;
    context.ReadById(ReadId(parser, "WindID"), wind);
    layer.Wind = wind;
    return true;
}

bool WriteWind(CPersistenceContext& context, IWind& wind, std::uint32_t)
{
    context.Parser().set_attr("Speed", wind.Speed).set_attr("Direction", wind.Direction);
    return true;
}

MVNPtr<IWind> CreateWind(CPersistenceContext& context, std::uint32_t)
{
    auto wind = MakeInstance<CWind>();
    context.Parser().get_attr("Speed", wind->Speed).get_attr("Direction", wind->Direction);
    return wind;
}

bool WriteFog(CPersistenceContext& context, IFog& fog, std::uint32_t)
{
    context.Parser().set_attr("Density", fog.Density).set_attr("Thickness", fog.Thickness);
    return true;
}

MVNPtr<IFog> CreateFog(CPersistenceContext& context, std::uint32_t)
{
    auto fog = MakeInstance<CFog>();
    context.Parser().get_attr("Density", fog->Density).get_attr("Thickness", fog->Thickness);
    return fog;
}

bool WriteClouds(CPersistenceContext& context, IClouds& clouds, std::uint32_t)
{
    context.Parser()
        .set_attr("Base", clouds.Base)
        .set_attr("Density", clouds.Density)
        .set_attr("Thickness", clouds.Thickness);
    return true;
}

MVNPtr<IClouds> CreateClouds(CPersistenceContext& context, std::uint32_t)
{
    auto clouds = MakeInstance<CClouds>();
    context.Parser()
        .get_attr("Base", clouds->Base)
        .get_attr("Density", clouds->Density)
        .get_attr("Thickness", clouds->Thickness);
    return clouds;
}

// Seasons and precipitations are handbook items: only their CLSID is stored.
bool WriteSeason(CPersistenceContext& context, ISeason& season, std::uint32_t)
{
    context.Parser().set_attr("CLSID", season.CLSID);
    return true;
}

MVNPtr<ISeason> CreateSeason(CPersistenceContext& context, std::uint32_t)
{
    // An empty CLSID gives a fresh season from MakeInstance; any other CLSID is taken as the world
    // service's object of that CLSID.
    const std::string clsid = context.Parser().get_attr_str("CLSID");
    if (clsid.empty())
        return MakeInstance<CSeason>();
    return MVNPtr<ISeason>(GetWorldService()->FindObject(clsid));
}

bool WritePrecipitation(CPersistenceContext& context, IPrecipitation& precipitation, std::uint32_t)
{
    context.Parser().set_attr("CLSID", precipitation.CLSID);
    return true;
}

MVNPtr<IPrecipitation> CreatePrecipitation(CPersistenceContext& context, std::uint32_t)
{
    const std::string clsid = context.Parser().get_attr_str("CLSID");
    // Unlike seasons, an empty CLSID gets no special case here; it goes to FindObject like any
    // other.
    return MVNPtr<IPrecipitation>(GetWorldService()->FindObject(clsid));
}

}  // namespace

// Meteo and layer rows register a fill step beside their create step; the other five types are
// built entirely by their create functions.
void RegisterWeatherRows(RowRegistry& rows)
{
    rows.Add<IMeteo>(WriteMeteo, CreateMeteo, FillMeteo);
    rows.Add<IAtmLayer>(WriteAtmLayer, CreateAtmLayer, FillAtmLayer);
    rows.Add<IWind>(WriteWind, CreateWind);
    rows.Add<IFog>(WriteFog, CreateFog);
    rows.Add<IClouds>(WriteClouds, CreateClouds);
    rows.Add<ISeason>(WriteSeason, CreateSeason);
    rows.Add<IPrecipitation>(WritePrecipitation, CreatePrecipitation);
}

}  // namespace mervane
