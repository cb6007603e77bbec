#include "world/create_unit.h"

#include "world/plane.h"
#include "world/units.h"

namespace mervane {

namespace {

template <class C>
MVNPtr<IUnit> Made(IWorldObjectSpecification* specification)
{
    MVNPtr<C> unit = MakeInstance<C>();
    unit->Specification = specification;
    return unit;
}

}  // namespace

MVNPtr<IUnit> CreateUnit(IShared* specification)
{
    if (!specification)
        return {};
    if (auto* car = dynamic_cast<ICarSpecification*>(specification))
        return Made<CCar>(car);
    if (auto* fortification = dynamic_cast<IFortificationSpecification*>(specification))
        return Made<CFortification>(fortification);
    if (auto* planeSpecification = dynamic_cast<IPlaneSpecification*>(specification)) {
        MVNPtr<IPlane> plane = Made<CPlane>(planeSpecification);
        plane->SetPayload(planeSpecification->GetDefaultPayload().get());
        plane->SetFuelQuantity(planeSpecification->MaxFuelWeight);
        return plane;
    }
    if (auto* ship = dynamic_cast<IShipSpecification*>(specification))
        return Made<CShip>(ship);
    if (auto* heliport = dynamic_cast<IHeliportSpecification*>(specification))
        return Made<CHeliport>(heliport);
    return {};
}

}  // namespace mervane
