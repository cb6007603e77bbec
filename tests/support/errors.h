#pragma once

#include <cstdint>

#include "mervane/platform/com_error.h"

namespace mervane::testing {

// The code of the _com_error that `action` raises, 0 when none.
template <class Action>
std::int32_t ErrorCodeOf(Action&& action)
{
    try {
        action();
    } catch (const _com_error& e) {
        return e.Error();
    }
    return 0;
}

}  // namespace mervane::testing
