/*
 * Loads the airport and ground-object sections. Each Load reads the section's "DefaultCategories"
 * child first, then builds one specification per matching child, gives it those categories plus
 * its own, and registers it with the service. Airports also go into the service's airport list,
 * while ground objects go into no list. Both Load methods answer true whatever the elements hold.
 */
#include "handbook/loaders/airport_loaders.h"

#include "handbook/world_object_specifications.h"

namespace mervane {

CAirportsLoader::~CAirportsLoader() = default;

bool CAirportsLoader::Load(XMLparser& parser, IWLService* service)
{
    const MVNPtr<ICategories> defaults = ReadCategoriesChild(parser, service, "DefaultCategories");
    const MVNPtr<IAirportSpecifications> airports = service->GetAirportSpecifications();
    ForEachChild(parser, "Airport", [&] {
        const MVNPtr<IAirportSpecification> airport = MakeInstance<CAirportSpecification>();
        ApplyCategories(parser, service, airport.get(), defaults);
        airport->Name = parser.get_attr_str("Name");
        airport->CLSID = parser.get_attr_str("CLSID");
        // The world id is set through the airport's IWorldTypeIDKeeper view, not through
        // IAirportSpecification.
        MVNPtr<IWorldTypeIDKeeper>(airport)->WorldTypeID = ReadLong(parser, "WorldID");
        service->RegisterObject(airport->CLSID, airport.get());
        airport->Rate = ReadLong(parser, "Rate");
        airports->Add(airport.get());
    });
    return true;
}

CGroundObjectsLoader::~CGroundObjectsLoader() = default;

bool CGroundObjectsLoader::Load(XMLparser& parser, IWLService* service)
{
    const MVNPtr<ICategories> defaults = ReadCategoriesChild(parser, service, "DefaultCategories");
    ForEachChild(parser, "GroundObject", [&] {
        const MVNPtr<ILandObjectSpecification> object = MakeInstance<CLandObjectSpecification>();
        ApplyCategories(parser, service, object.get(), defaults);
        object->CLSID = parser.get_attr_str("CLSID");
        object->Name = parser.get_attr_str("Name");
        // Both registrations hand over the same object, so the world id and the CLSID find it
        // alike.
        service->RegisterLandObjectSpecificationById(ReadLong(parser, "WorldID"), object.get());
        service->RegisterLandObjectSpecification(object->CLSID, object.get());
    });
    return true;
}

IXMLNodeLoader* CreateAirportsLoader()
{
    return CreateInstance<CAirportsLoader>();
}

IXMLNodeLoader* CreateGroundObjectsLoader()
{
    return CreateInstance<CGroundObjectsLoader>();
}

}  // namespace mervane
