#pragma once
// A callback bound to its owner: an object and one of its member functions, called on that
// object. An empty one is skipped when called, so callers need no test of their own.
//
//   list.OnLoad = TMethodPointer<TStoredTextList&>(this, &TMosavelForm::ReadOptions);
//
// The pointer does not own the object: the owner outlives the callback or clears it.

#include <functional>
#include <utility>

template <class... Args>
class TMethodPointer {
public:
    TMethodPointer() = default;

    template <class Owner>
    TMethodPointer(Owner* owner, void (Owner::*method)(Args...))
        : Owner_(owner)
    {
        if (owner != nullptr && method != nullptr)
            Call_ = [owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); };
    }

    explicit operator bool() const { return static_cast<bool>(Call_); }
    const void* Owner() const { return Owner_; }

    void operator()(Args... args) const
    {
        if (Call_)
            Call_(std::forward<Args>(args)...);
    }

private:
    const void* Owner_ = nullptr;
    std::function<void(Args...)> Call_;
};
