#pragma once

#include "handbook/specification_impl.h"
#include "mervane/interfaces.h"

namespace mervane {

// Ground vehicles. The handbook file gives no top speed: every car type runs
// at 100, which the vehicle group logic reads.
class CCarSpecification : public IUnitSpecificationImpl<ICarSpecification> {
public:
    ~CCarSpecification() override;

    bool FinalConstruct() override;
};

// Ships run at 100 as well, for the same reason.
class CShipSpecification : public IUnitSpecificationImpl<IShipSpecification> {
public:
    ~CShipSpecification() override;

    bool FinalConstruct() override;
};

class CHeliportSpecification : public IUnitSpecificationImpl<IHeliportSpecification> {
public:
    ~CHeliportSpecification() override;
};

class CFortificationSpecification : public IUnitSpecificationImpl<IFortificationSpecification> {
public:
    ~CFortificationSpecification() override;
};

// A unit type made of other unit types, each at its own place.
class CUnitComplexSpecification : public IUnitSpecificationImpl<IUnitComplexSpecification> {
public:
    ~CUnitComplexSpecification() override;

    bool FinalConstruct() override;

    MVNPtr<IUnitComplexItemSpecification> AddItem(IUnitSpecification* specification, IPosition* position) override;
    MVNPtr<IUnitComplexItemSpecifications> GetItems() override;

private:
    MVNPtr<IUnitComplexItemSpecifications> items_;
};

class CUnitComplexItemSpecification : public IUnitComplexItemSpecification {
public:
    ~CUnitComplexItemSpecification() override;
};

class CUnitComplexItemSpecifications : public IUnitComplexItemSpecifications {
public:
    ~CUnitComplexItemSpecifications() override;
};

}  // namespace mervane
