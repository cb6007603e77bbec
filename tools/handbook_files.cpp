#include "tools/handbook_files.h"

#include <iostream>

#include "mervane/handbook/interfaces.h"

namespace mervane::tools {

bool LoadHandBookFiles(IApplication* application)
{
    bool loaded = false;
    try {
        const MVNPtr<IApplication> app(application);
        loaded = app->GetWLService()->LoadHandBook("MEInit.xml");
        if (loaded)
            app->GetCustomData()->LoadCustomData("MECustom.xml");
    } catch (...) {
        loaded = false;
    }
    if (!loaded)
        std::cout << kHandBookMessage << std::endl;
    return loaded;
}

}  // namespace mervane::tools
