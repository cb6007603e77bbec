#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// Reads "Application": the "Flags" of its "PathInfo" child into the
// service's ServiceText.
class CAppDataLoader : public IXMLNodeLoader {
public:
    ~CAppDataLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// The result holds one reference.
IXMLNodeLoader* CreateAppDataLoader();

}  // namespace mervane
