#pragma once

#include "mervane/interfaces.h"
#include "handbook/loaders/loader_support.h"

namespace mervane {

// Reads "Weapons": one launcher per "Category"/"Launcher" element, filed
// under the weapon category its "Category" names and registered under its
// CLSID, with its drawing elements.
class CWeaponsLoader : public CDefaultCategoriesLoader, public IXMLNodeLoader {
public:
    ~CWeaponsLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;

private:
    void ReadLauncher(XMLparser& parser, IWLService* service, ICategory* category,
                      IWorldObjectSpecifications* categoryList, ICategories* defaults);
};

// The result holds one reference.
IXMLNodeLoader* CreateWeaponsLoader();

// With the cursor on the document element, after "Weapons": gives every
// launcher the devices its "Required"/"Device" children name. Only what is
// registered by now is found, which is what the sections before and
// including "Weapons" define.
void LinkLauncherRequiredDevices(XMLparser& parser, IWLService* service);

}  // namespace mervane
