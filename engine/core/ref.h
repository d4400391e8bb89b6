#pragma once
// Checked handles. A Ref tests false once its target is destroyed (by a removal or a scene unload),
// so game state may keep references across scene changes without dangling.
#include <memory>
#include <type_traits>

namespace th {

class SceneObject;
class Component;

// Every object and component owns one token; refs watch it.
using LifeToken = std::shared_ptr<const bool>;
using LifeWatch = std::weak_ptr<const bool>;

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target); // defined in scene_object.h (needs the token accessor)
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.raw_unchecked()), watch_(other.watch()) {}

    explicit operator bool() const { return ptr_ != nullptr && !watch_.expired(); }
    T* get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() {
        ptr_ = nullptr;
        watch_.reset();
    }

    // Same target (both may be dead)
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    T* raw_unchecked() const { return ptr_; }
    const LifeWatch& watch() const { return watch_; }

private:
    T* ptr_ = nullptr;
    LifeWatch watch_;
};

using ObjectRef = Ref<SceneObject>;

} // namespace th
