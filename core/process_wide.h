#pragma once

#include <utility>
#include <vector>

#include "mervane/core/ptr.h"

namespace mervane {

// An object the library keeps once per process: the library-wide pointer
// that its accessor hands out, and the reference each creation through the
// accessor took. That reference keeps the object alive after the pointer is
// cleared, so whoever still holds it can go on using it, until the process
// ends.
//
// Each holder is made with ProcessWide<I>::Make and never destroyed: a host
// may release library objects from its own static destructors, in any order
// with the library's, and their teardown must still find the holder intact.
// What it holds stays reachable, so a leak check at exit does not report it.
template <class I>
class ProcessWide {
public:
    static ProcessWide& Make() { return *new ProcessWide; }

    MVNPtr<I> Current() const { return current_; }

    // The current object, made by `create` (a new object holding one
    // reference) when there is none.
    template <class Create>
    MVNPtr<I> GetOrCreate(Create create)
    {
        if (!current_) {
            MVNPtr<I> made(create(), adopt);
            current_ = made;
            made_.push_back(std::move(made));
        }
        return current_;
    }

    // An application takes the current object, made as GetOrCreate makes it.
    // The library-wide pointer stays while any application that took it
    // lives: one application's end must not take from another what the
    // library finds through that pointer.
    template <class Create>
    MVNPtr<I> Join(Create create)
    {
        MVNPtr<I> object = GetOrCreate(create);
        ++users_;
        return object;
    }

    // An application gives back the object it took; true when it was the
    // last one using the current object, which it should then clear. An
    // object that is no longer current (cleared meanwhile) concerns no one.
    bool Leave(const IShared* object)
    {
        return object && current_.Identity() == object && users_ > 0 && --users_ == 0;
    }

    // An object under construction publishes itself, so that what it makes
    // meanwhile finds it rather than making another.
    void Publish(I* object) { current_ = object; }

    // Gives back the library-wide reference only. Moved out first: the
    // object's teardown may look at the holder.
    void Clear()
    {
        users_ = 0;
        MVNPtr<I> released = std::move(current_);
    }

    // Gives back every reference the holder took, after `last` has seen
    // each object made (to break the loops it is part of).
    template <class Last = void (*)(I&)>
    void ReleaseAll(Last last = [](I&) {})
    {
        Clear();
        std::vector<MVNPtr<I>> made = std::exchange(made_, {});
        for (const MVNPtr<I>& object : made)
            last(*object);
    }

private:
    ProcessWide() = default;

    MVNPtr<I> current_;
    std::vector<MVNPtr<I>> made_;
    int users_ = 0;
};

}  // namespace mervane
