/*
 * Sets up the ground vehicle, ship, heliport, fortification and unit complex specifications. Those
 * with a FinalConstruct run the shared one first, which makes their task list.
 */
#include "handbook/unit_specifications.h"

namespace mervane {

namespace {

// The top speed given to every car and ship specification when it is constructed.
constexpr float kGroundUnitMaxSpeed = 100.0f;

}  // namespace

CCarSpecification::~CCarSpecification() = default;

bool CCarSpecification::FinalConstruct()
{
    IUnitSpecificationImpl::FinalConstruct();
    MaxSpeed = kGroundUnitMaxSpeed;
    return true;
}

CShipSpecification::~CShipSpecification() = default;

bool CShipSpecification::FinalConstruct()
{
    IUnitSpecificationImpl::FinalConstruct();
    MaxSpeed = kGroundUnitMaxSpeed;
    return true;
}

CHeliportSpecification::~CHeliportSpecification() = default;

CFortificationSpecification::~CFortificationSpecification() = default;

CUnitComplexSpecification::~CUnitComplexSpecification() = default;

bool CUnitComplexSpecification::FinalConstruct()
{
    IUnitSpecificationImpl::FinalConstruct();
    // The item list exists from construction on, so AddItem and GetItems can use it at once.
    items_ = MakeInstance<CUnitComplexItemSpecifications>();
    return true;
}

MVNPtr<IUnitComplexItemSpecification> CUnitComplexSpecification::AddItem(IUnitSpecification* specification,
                                                                         IPosition* position)
{
    // The item takes the given specification and position and goes last in the complex's list.
    MVNPtr<IUnitComplexItemSpecification> item = MakeInstance<CUnitComplexItemSpecification>();
    item->UnitSpecification = specification;
    item->Position = position;
    items_->Add(item.get());
    return item;
}

MVNPtr<IUnitComplexItemSpecifications> CUnitComplexSpecification::GetItems()
{
    return items_;
}

CUnitComplexItemSpecification::~CUnitComplexItemSpecification() = default;

CUnitComplexItemSpecifications::~CUnitComplexItemSpecifications() = default;

}  // namespace mervane
