#include "handbook/loaders/app_data_loader.h"

#include "handbook/loaders/loader_support.h"

namespace mervane {

CAppDataLoader::~CAppDataLoader() = default;

bool CAppDataLoader::Load(XMLparser& parser, IWLService* service)
{
    // Without "PathInfo" the text is empty: the section's own attributes
    // are not the flags.
    if (!EnterChild(parser, "PathInfo")) {
        service->ServiceText.clear();
        return true;
    }
    service->ServiceText = parser.get_attr_str("Flags");
    parser.pop();
    return true;
}

IXMLNodeLoader* CreateAppDataLoader()
{
    return CreateInstance<CAppDataLoader>();
}

}  // namespace mervane
