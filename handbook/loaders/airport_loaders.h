#pragma once

#include "handbook/loaders/loader_support.h"
#include "mervane/interfaces.h"

namespace mervane {

// Reads "Airports": one airport specification per "Airport" element, listed
// in file order (duplicates included) and registered under its CLSID.
class CAirportsLoader : public CDefaultCategoriesLoader, public IXMLNodeLoader {
public:
    ~CAirportsLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// Reads Units/GroundObjects: one land-object specification per
// "GroundObject" element, registered by its world id and by its CLSID (not
// in the general registry).
class CGroundObjectsLoader : public CDefaultCategoriesLoader, public IXMLNodeLoader {
public:
    ~CGroundObjectsLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// Each result holds one reference.
IXMLNodeLoader* CreateAirportsLoader();
IXMLNodeLoader* CreateGroundObjectsLoader();

}  // namespace mervane
