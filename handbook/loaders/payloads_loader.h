#pragma once

#include "mervane/interfaces.h"

namespace mervane {

// Reads the "Payload" children of an aircraft's "Payloads" element, each
// with its "Pylon" children, and registers every payload under its CLSID.
void ReadPayloads(XMLparser& parser, IWLService* service);

// ReadPayloads as a node loader.
class CPayloadsLoader : public IXMLNodeLoader {
public:
    ~CPayloadsLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// The result holds one reference.
IXMLNodeLoader* CreatePayloadsLoader();

}  // namespace mervane
