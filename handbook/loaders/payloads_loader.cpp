/*
 * Builds a payload specification for each Payload element and gathers its pylons as (pylon number,
 * launcher) items. It hands the items over in one AppendLoadedItems call and registers the payload
 * by CLSID. CPayloadsLoader runs this as a node loader.
 */
#include "handbook/loaders/payloads_loader.h"

#include <string>
#include <vector>

#include "handbook/loaders/loader_support.h"
#include "handbook/payload_specification.h"

namespace mervane {

void ReadPayloads(XMLparser& parser, IWLService* service, std::vector<CPayloadSpecification::LoadedItem>& items)
{
    items.clear();
    std::string text;
    ForEachChild(parser, "Payload", [&] {
        const MVNPtr<CPayloadSpecification> payload = MakeInstance<CPayloadSpecification>();
        payload->Name = AttributeView(parser, "Name");
        payload->CLSID = AttributeView(parser, "CLSID");
        ForEachChild(parser, "Pylon", [&] {
            MVNPtr<ILauncherSpecification> launcher =
                FindObjectNamedByAs<ILauncherSpecification>(parser, service, "LauncherCLSID");
            // A pylon whose LauncherCLSID finds no launcher is dropped, so launchers must already
            // be registered.
            if (launcher)
                items.emplace_back(ParsePylonNumber(TextView(parser, text)), std::move(launcher));
        });
        payload->AppendLoadedItems(items);
        // Cleared for the next payload; the vector keeps its capacity from one payload to the
        // next.
        items.clear();
        service->RegisterObject(payload->CLSID, payload.get());
    });
}

CPayloadsLoader::~CPayloadsLoader() = default;

bool CPayloadsLoader::Load(XMLparser& parser, IWLService* service)
{
    std::vector<CPayloadSpecification::LoadedItem> items;
    ReadPayloads(parser, service, items);
    return true;
}

IXMLNodeLoader* CreatePayloadsLoader()
{
    return CreateInstance<CPayloadsLoader>();
}

}  // namespace mervane
