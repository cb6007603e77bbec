#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// Reads the "Season" children of "Seasons", each with its "Precipitation"
// children.
class CSeasonLoader : public IXMLNodeLoader {
public:
    ~CSeasonLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// The result holds one reference.
IXMLNodeLoader* CreateSeasonLoader();

}  // namespace mervane
