/*
 * Creates a season for each Season element, appends it to the service's season list and registers
 * it by name and by CLSID. It then fills that season's own precipitation list from its
 * Precipitation children, registering each precipitation by CLSID.
 */
#include "handbook/loaders/season_loader.h"

#include "handbook/loaders/loader_support.h"
#include "handbook/season.h"

namespace mervane {

CSeasonLoader::~CSeasonLoader() = default;

bool CSeasonLoader::Load(XMLparser& parser, IWLService* service)
{
    const MVNPtr<ISeasons> seasons = service->GetSeasons();
    ForEachChild(parser, "Season", [&] {
        const MVNPtr<ISeason> season = MakeInstance<CSeason>();
        season->Name = parser.get_attr_str("Name");
        season->CLSID = parser.get_attr_str("CLSID");
        season->WorldID = ReadLong(parser, "WorldID");
        seasons->Add(season.get());
        // There are two registrations: RegisterSeason keys the season by Name, and RegisterObject
        // keys it by CLSID.
        service->RegisterSeason(season->Name, season.get());
        service->RegisterObject(season->CLSID, season.get());

        // Precipitations go to this season's own list, not to a service-wide one, and are
        // registered only by CLSID.
        const MVNPtr<IPrecipitations> precipitations = season->GetPrecipitations();
        ForEachChild(parser, "Precipitation", [&] {
            const MVNPtr<IPrecipitation> precipitation = MakeInstance<CPrecipitation>();
            precipitation->Name = parser.get_attr_str("Name");
            precipitation->CLSID = parser.get_attr_str("CLSID");
            precipitation->WorldID = ReadLong(parser, "WorldID");
            precipitations->Add(precipitation.get());
            service->RegisterObject(precipitation->CLSID, precipitation.get());
        });
    });
    return true;
}

IXMLNodeLoader* CreateSeasonLoader()
{
    return CreateInstance<CSeasonLoader>();
}

}  // namespace mervane
