#include "mervane/core/shared.h"

#include <limits>

namespace mervane {

namespace {

// Set while an object is torn down, far from 0, so that references its
// FinalRelease or destructor take and give back never bring it to 0 again.
constexpr std::int32_t kTearingDown = std::numeric_limits<std::int32_t>::min() / 2;

}  // namespace

IShared::~IShared() = default;

void PtrBase::acquire(IShared* object) noexcept
{
    take(object);
}

void PtrBase::release(IShared* object)
{
    give(object);
}

void PtrBase::tear_down(IShared* object)
{
    object->count_.set_value(kTearingDown);
    object->FinalRelease();
    delete object;
}

}  // namespace mervane
