#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// Reads the "Category" children of one group element under "Categories".
// The first definition of a CLSID wins: a CLSID the handbook already holds,
// for anything, is skipped.
class CCategoriesLoader : public IXMLNodeLoader {
public:
    ~CCategoriesLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// The result holds one reference.
IXMLNodeLoader* CreateCategoriesLoader();

}  // namespace mervane
