#include "handbook/loaders/payloads_loader.h"

#include "handbook/loaders/loader_support.h"
#include "handbook/payload_specification.h"

namespace mervane {

CPayloadsLoader::~CPayloadsLoader() = default;

bool CPayloadsLoader::Load(XMLparser& parser, IWLService* service)
{
    ForEachChild(parser, "Payload", [&] {
        const MVNPtr<IPayloadSpecification> payload(CreatePayloadSpecification(), adopt);
        payload->Name = parser.get_attr_str("Name");
        payload->CLSID = parser.get_attr_str("CLSID");
        const MVNPtr<IPayloadItemSpecifications> items = payload->GetItems();
        ForEachChild(parser, "Pylon", [&] {
            if (!parser.is_text_exist())
                return;
            const MVNPtr<ILauncherSpecification> launcher =
                FindObjectNamedByAs<ILauncherSpecification>(parser, service, "LauncherCLSID");
            if (!launcher)
                return;
            const MVNPtr<IPayloadItemSpecification> item(CreatePayloadItemSpecification(), adopt);
            item->PylonNo = ParsePylonNumber(parser.get_text());
            item->Launcher = launcher;
            items->Add(item.get());
        });
        service->RegisterObject(payload->CLSID, payload.get());
    });
    return true;
}

IXMLNodeLoader* CreatePayloadsLoader()
{
    return CreateInstance<CPayloadsLoader>();
}

}  // namespace mervane
