#pragma once

#include <vector>

#include "handbook/payload_specification.h"
#include "mervane/interfaces.h"

namespace mervane {

// Reads the "Payload" children of an aircraft's "Payloads" element, each
// with its "Pylon" children, and registers every payload under its CLSID.
// `items` is room for the items of one payload at a time, each payload
// taking its own in a single block; its content on entry is dropped.
void ReadPayloads(XMLparser& parser, IWLService* service, std::vector<CPayloadSpecification::LoadedItem>& items);

// ReadPayloads as a node loader.
class CPayloadsLoader : public IXMLNodeLoader {
public:
    ~CPayloadsLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// The result holds one reference.
IXMLNodeLoader* CreatePayloadsLoader();

}  // namespace mervane
