#pragma once

#include <cstdint>
#include <exception>

#include "mervane/platform/export.h"

namespace mervane {

// Raised for internal inconsistencies; code 1 means a call through an empty
// smart pointer. Only the code is carried.
class MERVANE_API _com_error : public std::exception {
public:
    explicit _com_error(std::int32_t code) noexcept : code_(code) {}
    ~_com_error() override;

    std::int32_t Error() const noexcept { return code_; }
    const char* what() const noexcept override;

private:
    std::int32_t code_;
};

}  // namespace mervane
