// Ref<T>: a handle to a game object or component that reads empty once its
// target has been destroyed. Every reference kept across frames is a Ref.
#pragma once

#include <type_traits>

#include "platform/core/Object.h"

namespace up {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : id_(o.id()) {}

    T* Get() const { return static_cast<T*>(ObjectRegistry::Find(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return Get() == p; }

    ObjectId id() const { return id_; }
    void Reset() { id_ = {}; }

private:
    ObjectId id_;
};

// Narrowing cast: empty when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.Get()));
}

}  // namespace up
