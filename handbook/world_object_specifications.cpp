/*
 * Holds the handbook's non-unit specifications. Land objects and places start with a Rate of 5 in
 * FinalConstruct. A place specification creates places that refer back to it as their
 * specification.
 */
#include "handbook/world_object_specifications.h"

#include "world/place.h"

namespace mervane {

CCannonSpecification::~CCannonSpecification() = default;

CAirportSpecification::~CAirportSpecification() = default;

CLandObjectSpecification::~CLandObjectSpecification() = default;

bool CLandObjectSpecification::FinalConstruct()
{
    Rate = 5;
    return true;
}

CPlaceSpecification::~CPlaceSpecification() = default;

bool CPlaceSpecification::FinalConstruct()
{
    Rate = 5;
    return true;
}

MVNPtr<IPlace> CPlaceSpecification::CreatePlace()
{
    MVNPtr<IPlace> place(CreateInstance<CPlace>(), adopt);
    place->Specification = static_cast<IPlaceSpecification*>(this);
    return place;
}

CGroupSpecification::~CGroupSpecification() = default;

}  // namespace mervane
