/*
 * Gives _com_error its message text, singling out code 1 from all others.
 */
#include "mervane/platform/com_error.h"

namespace mervane {

_com_error::~_com_error() = default;

const char* _com_error::what() const noexcept
{
    return code_ == 1 ? "mervane: call through an empty object pointer" : "mervane: internal error";
}

}  // namespace mervane
