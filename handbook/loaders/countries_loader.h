#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// Reads "Countries": one country specification per "Country" element, with
// the unit types it fields per category, its paint schemes per unit type
// and its call signs.
class CCountriesLoader : public IXMLNodeLoader {
public:
    ~CCountriesLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// The result holds one reference.
IXMLNodeLoader* CreateCountriesLoader();

}  // namespace mervane
