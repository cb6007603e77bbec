#pragma once

#include "handbook/specification_impl.h"
#include "mervane/interfaces.h"

namespace mervane {

// Specifications of things that are no units: they carry only the common
// part (and an airport its world type id).

class CCannonSpecification : public IWorldObjectSpecificationImpl<ICannonSpecification> {
public:
    ~CCannonSpecification() override;
};

class CAirportSpecification : public IWorldObjectSpecificationImpl<IAirportSpecification>,
                              public IWorldTypeIDKeeper {
public:
    ~CAirportSpecification() override;
};

// Rates 5 until a loader says otherwise.
class CLandObjectSpecification : public IWorldObjectSpecificationImpl<ILandObjectSpecification> {
public:
    ~CLandObjectSpecification() override;

    bool FinalConstruct() override;
};

// The factory of places; rates 5 until a loader says otherwise.
class CPlaceSpecification : public IWorldObjectSpecificationImpl<IPlaceSpecification> {
public:
    ~CPlaceSpecification() override;

    bool FinalConstruct() override;

    MVNPtr<IPlace> CreatePlace() override;
};

// The specification every group is given.
class CGroupSpecification : public IWorldObjectSpecificationImpl<IWorldObjectSpecification> {
public:
    ~CGroupSpecification() override;
};

}  // namespace mervane
