#pragma once

// Steps that must all run although one of them may throw (a host's handler
// called among the library's own reactions): what is thrown first is kept
// and thrown again once every step has run.

#include <exception>
#include <utility>

namespace mervane {

class FirstException {
public:
    template <class Step>
    void Run(Step&& step) noexcept
    {
        try {
            step();
        } catch (...) {
            if (!first_)
                first_ = std::current_exception();
        }
    }

    void Rethrow()
    {
        if (first_)
            std::rethrow_exception(std::exchange(first_, nullptr));
    }

private:
    std::exception_ptr first_;
};

}  // namespace mervane
