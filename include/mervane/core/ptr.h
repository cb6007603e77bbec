#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "mervane/core/shared.h"
#include "mervane/platform/com_error.h"

namespace mervane {

// Tag for taking over a reference that a creator already took.
struct AdoptRef {
    explicit AdoptRef() = default;
};
inline constexpr AdoptRef adopt{};

// The answers of RememberedCast are kept in one atomic word per slot: the
// vtable's address (below 2^48, as user space is on 64-bit Linux) over 16
// bits of answer, 0 for a cast that fails and otherwise 0x8000 plus the
// offset in steps of 8 bytes. A cast that does not fit is not remembered.
inline constexpr std::uint64_t kCastAnswerBias = 0x8000;

// The full search of RememberedCast, remembered in `slot` when it fits; out
// of line, so that what is remembered is read inline.
template <class T, class U>
[[gnu::noinline]] T* CastAndRemember(U* p, std::uintptr_t vtable, std::atomic<std::uint64_t>& slot) noexcept
{
    T* converted = dynamic_cast<T*>(p);
    const std::ptrdiff_t offset = converted ? reinterpret_cast<char*>(converted) - reinterpret_cast<char*>(p) : 0;
    const std::ptrdiff_t steps = offset / 8;
    if (std::uint64_t{vtable} >> 48 == 0 && offset % 8 == 0 && steps > -std::ptrdiff_t{kCastAnswerBias} &&
        steps < std::ptrdiff_t{kCastAnswerBias}) {
        const std::uint64_t answer = converted ? static_cast<std::uint64_t>(steps) + kCastAnswerBias : 0;
        slot.store(std::uint64_t{vtable} << 16 | answer, std::memory_order_relaxed);
    }
    return converted;
}

// dynamic_cast<T*>(p) for a non-null p, remembered by the vtable of p's
// class. Under the Itanium C++ ABI (GCC and Clang) the vtable pointer at the
// start of every polymorphic subobject tells the complete class and where in
// it the subobject sits (construction vtables are separate tables), so the
// cast from it always moves the pointer by the same offset or always fails.
// The deep interface hierarchies with IShared as a virtual base make the full
// search cost thousands of instructions. The memo is shared by all threads:
// static thread-local storage would come out of every thread's stack, for
// each pair of types.
template <class T, class U>
T* RememberedCast(U* p) noexcept
{
#if defined(__GXX_ABI_VERSION)
    static std::atomic<std::uint64_t> memo[16];
    std::uintptr_t vtable = 0;
    std::memcpy(&vtable, static_cast<const void*>(p), sizeof vtable);
    std::atomic<std::uint64_t>& slot = memo[(std::uint64_t{vtable} * 0x9E3779B97F4A7C15) >> 60];
    const std::uint64_t word = slot.load(std::memory_order_relaxed);
    if (word >> 16 != vtable)
        return CastAndRemember<T>(p, vtable, slot);
    const std::uint64_t answer = word & 0xffff;
    if (answer == 0)
        return nullptr;
    const auto offset = static_cast<std::ptrdiff_t>(answer - kCastAnswerBias) * 8;
    return static_cast<T*>(static_cast<void*>(reinterpret_cast<char*>(p) + offset));
#else
    return dynamic_cast<T*>(p);
#endif
}

// Owns one reference to an object, or nothing. Conversions between interfaces
// are run-time casts that give an empty pointer on a mismatch; identity and
// order go by the object's IShared part.
template <class T>
class MVNPtr : public PtrBase {
public:
    using element_type = T;

    MVNPtr() noexcept = default;
    MVNPtr(std::nullptr_t) noexcept {}
    MVNPtr(T* p) noexcept : p_(p) { take(Shared(p_)); }
    MVNPtr(T* p, AdoptRef) noexcept : p_(p) {}
    MVNPtr(const MVNPtr& other) noexcept : MVNPtr(other.p_) {}
    MVNPtr(MVNPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <class U>
    MVNPtr(U* p) noexcept : MVNPtr(Cast(p))
    {
    }
    template <class U>
    MVNPtr(const MVNPtr<U>& other) noexcept : MVNPtr(Cast(other.get()))
    {
    }
    // Adopting a converted pointer: the reference moves over, or is given
    // back when the object does not implement T.
    template <class U>
    MVNPtr(MVNPtr<U>&& other) noexcept : p_(Cast(other.p_))
    {
        if (p_)
            other.p_ = nullptr;
        else
            other.Reset();
    }

    ~MVNPtr() { give(Shared(p_)); }

    MVNPtr& operator=(const MVNPtr& other)
    {
        Assign(other.p_);
        return *this;
    }
    MVNPtr& operator=(MVNPtr&& other) noexcept
    {
        T* old = std::exchange(p_, std::exchange(other.p_, nullptr));
        give(Shared(old));
        return *this;
    }
    MVNPtr& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }
    MVNPtr& operator=(T* p)
    {
        Assign(p);
        return *this;
    }
    template <class U>
    MVNPtr& operator=(U* p)
    {
        Assign(Cast(p));
        return *this;
    }
    template <class U>
    MVNPtr& operator=(const MVNPtr<U>& other)
    {
        Assign(Cast(other.get()));
        return *this;
    }

    T* operator->() const
    {
        if (!p_)
            throw _com_error(1);
        return p_;
    }
    T& operator*() const { return *operator->(); }

    T* get() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    bool operator!() const noexcept { return p_ == nullptr; }

    // The pointer is cleared before the object is given back, so teardown
    // never sees this pointer naming a dying object.
    void Reset() { give(Shared(std::exchange(p_, nullptr))); }

    // Hands the object out with one reference for the receiver.
    template <class U>
    bool CopyTo(U** out) const
    {
        if (!out)
            return false;
        U* converted = p_ ? MVNPtr<U>::Cast(p_) : nullptr;
        if (converted)
            take(converted);
        *out = converted;
        return true;
    }

    // The identity of the object: the address of its IShared part.
    IShared* Identity() const noexcept { return Shared(p_); }

    template <class U>
    static T* Cast(U* p) noexcept
    {
        if constexpr (std::is_convertible_v<U*, T*>)
            return p;
        else
            return p ? RememberedCast<T>(p) : nullptr;
    }

private:
    template <class U>
    friend class MVNPtr;

    static IShared* Shared(T* p) noexcept { return p; }

    void Assign(T* p)
    {
        take(Shared(p));
        give(Shared(std::exchange(p_, p)));
    }

    T* p_ = nullptr;
};

template <class T, class U>
bool operator==(const MVNPtr<T>& a, const MVNPtr<U>& b) noexcept
{
    return a.Identity() == b.Identity();
}

template <class T>
bool operator==(const MVNPtr<T>& a, std::nullptr_t) noexcept
{
    return !a;
}

// Empty first, then by identity.
template <class T, class U>
bool operator<(const MVNPtr<T>& a, const MVNPtr<U>& b) noexcept
{
    return std::less<const IShared*>()(a.Identity(), b.Identity());
}

// Hands a fresh object out through an out-parameter with one reference for
// the receiver; `out` stays as it was when either side is empty.
template <class T>
bool HandOut(MVNPtr<T> source, T** out)
{
    if (source && out) {
        *out = source.get();
        source.Identity()->AddRef();
    }
    return true;
}

// Creates an object and adopts the creator's reference.
template <class C, class... Args>
MVNPtr<C> MakeInstance(Args&&... args)
{
    return MVNPtr<C>(CreateInstance<C>(std::forward<Args>(args)...), adopt);
}

}  // namespace mervane

template <class T>
struct std::hash<mervane::MVNPtr<T>> {
    std::size_t operator()(const mervane::MVNPtr<T>& p) const noexcept
    {
        return std::hash<const mervane::IShared*>()(p.Identity());
    }
};
