#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "mervane/platform/export.h"

namespace mervane {

// A reference count. Only ++ and -- are atomic; they return the new value.
class MERVANE_API Counter {
public:
    Counter() noexcept = default;
    explicit Counter(std::int32_t value) noexcept : value_(value) {}
    Counter(const Counter& other) noexcept : value_(other.value()) {}
    Counter& operator=(const Counter& other) noexcept
    {
        set_value(other.value());
        return *this;
    }

    std::int32_t value() const noexcept { return value_.load(std::memory_order_relaxed); }
    void set_value(std::int32_t value) noexcept { value_.store(value, std::memory_order_relaxed); }

    std::int32_t operator++() noexcept { return value_.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::int32_t operator--() noexcept { return value_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    std::atomic<std::int32_t> value_{0};
};

// The virtual base of every object of the library: one count per object,
// however many interfaces it implements.
class MERVANE_API IShared {
public:
    IShared() noexcept = default;
    // A copy is a new object: it never inherits the source's references, and
    // assignment never touches the target's own.
    IShared(const IShared&) noexcept {}
    IShared& operator=(const IShared&) noexcept { return *this; }
    virtual ~IShared();

    virtual bool FinalConstruct() { return true; }
    virtual void FinalRelease() {}

    void AddRef() noexcept { ++count_; }
    // Lowers the count but never destroys; only PtrBase::release does.
    std::int32_t Release() noexcept { return --count_; }
    std::int32_t GetRef() const noexcept { return count_.value(); }

private:
    friend class PtrBase;
    Counter count_;
};

class MERVANE_API PtrBase {
public:
    static void acquire(IShared* object) noexcept;
    // At count 0: FinalRelease, then the destructor, exactly once.
    static void release(IShared* object);

protected:
    // The inline forms MVNPtr uses on its hot paths, with the same effect.
    static void take(IShared* object) noexcept
    {
        if (object)
            object->AddRef();
    }
    static void give(IShared* object)
    {
        if (object && object->Release() == 0)
            tear_down(object);
    }

private:
    // FinalRelease, then the destructor, of an object whose count reached 0.
    static void tear_down(IShared* object);
};

// The creator of every concrete class: the result holds one reference, which
// the caller adopts (MVNPtr's adopt form).
template <class C, class... Args>
C* CreateInstance(Args&&... args)
{
    C* object = new C(std::forward<Args>(args)...);
    IShared* shared = object;
    shared->AddRef();
    try {
        object->FinalConstruct();
    } catch (...) {
        PtrBase::release(shared);
        throw;
    }
    return object;
}

}  // namespace mervane
