#pragma once

#include <vector>

#include "handbook/loaders/loader_support.h"
#include "handbook/payload_specification.h"
#include "mervane/interfaces.h"

namespace mervane {

enum class AircraftKind { Aeroplane, Helicopter };

// Arrays a section's reader fills for each aircraft in turn, their room kept
// from one aircraft to the next.
struct AircraftScratch {
    std::vector<CPayloadSpecification::LoadedItem> payloadItems;
    LoadedPylons pylons;
};

// Reads one "Plane" or "Helicopter" element into a new plane specification
// and registers it, as an aeroplane or a helicopter by `kind`, under its Name
// and its CLSID; with it the payloads and paint schemes the element defines,
// its tasks with their payloads, and its pylons. `defaultTasks` must not be
// empty. The cursor may end anywhere inside the element.
void ReadAircraftSpecification(XMLparser& parser, IWLService* service, const MVNPtr<ICategories>& defaultCategories,
                               const MVNPtr<ICategories>& defaultRWCategories, const MVNPtr<ITasks>& defaultTasks,
                               const MVNPtr<ICategory>& cannonCategory,
                               const MVNPtr<ICannonSpecification>& cannonSpecification, AircraftKind kind,
                               AircraftScratch& scratch);

// Reads Units/Planes: the aeroplane tasks and route tasks (category 2), the
// section defaults and one aeroplane per "Plane" element. False, reading no
// plane, without the cannon category (100) or the aeroplane category (2).
class CPlanesLoader : public CDefaultCategoriesLoader, public CRWCategoriesLoader, public IXMLNodeLoader {
public:
    ~CPlanesLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// Reads Units/Helicopters after the planes: copies the aeroplane tasks into
// the helicopter category (3), files its route tasks under category 2, and
// reads one helicopter per "Helicopter" element. False, reading nothing,
// without the cannon category (100) or either group category.
class CHelicoptersLoader : public CDefaultCategoriesLoader, public CRWCategoriesLoader, public IXMLNodeLoader {
public:
    ~CHelicoptersLoader() override;

    bool Load(XMLparser& parser, IWLService* service) override;
};

// Each result holds one reference.
IXMLNodeLoader* CreatePlanesLoader();
IXMLNodeLoader* CreateHelicoptersLoader();

}  // namespace mervane
