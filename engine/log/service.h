#pragma once
// One rule for the engine's global services (th::clock(), th::scheduler(), th::tweens(), th::prefs(),
// th::physics(), th::audio(), th::input(), th::device(), th::ui(), th::current_world()): the owner installs
// its instance (the Engine does, and so do test fixtures) and takes it out again; the accessor returns it.
// With none installed the accessor warns once, under the service's tag, and returns an idle instance: a
// function-local static that nothing advances, freed at exit like any other static. It never hands out null.
// Installing a service arms the warning again, so each stretch without one says so once.
//
//   namespace { ServiceSlot<Clock> g_clock("clock", "no clock installed; using an idle one that stays at 0 s"); }
//   Clock& clock() { return g_clock.get(); }
//   void set_clock(Clock* c) { g_clock.install(c); }
//
// Lives here, in the lowest module, so that every module can use it; it needs nothing but the log.
#include "engine/log/log.h"

namespace th {

template <class T> T& idle_service() {
    static T instance;
    return instance;
}

template <class T> class ServiceSlot {
public:
    using IdleFn = T& (*)();

    // `tag` and `missing` are the warning's tag and text; `idle` makes (once) and returns the idle instance
    constexpr ServiceSlot(const char* tag, const char* missing, IdleFn idle = &idle_service<T>)
        : tag_(tag), missing_(missing), idle_(idle) {}

    T& get() {
        if (installed_) return *installed_;
        if (!warned_) {
            warned_ = true;
            log::warning(tag_, missing_);
        }
        return idle_();
    }
    // The installed instance, or null: for code that does something else when there is none
    T* installed() const { return installed_; }
    // Null takes the installed one out
    void install(T* service) {
        installed_ = service;
        if (service) warned_ = false;
    }
    // Takes `service` out if it is the installed one (its destructor calls this)
    void release(const T* service) {
        if (installed_ == service) installed_ = nullptr;
    }

private:
    const char* tag_;
    const char* missing_;
    IdleFn idle_;
    T* installed_ = nullptr;
    bool warned_ = false;
};

} // namespace th
