#include "engine/render/image_effect.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/component.h"

namespace th {
namespace {

GraphicsBackend* g_backend = nullptr;

// Owners added through add_image_effect, so a destroyed owner is noticed before its pointer is used.
// Entries stay (a handful of effect owners per run); the effect itself also keeps its owner's watch.
std::unordered_map<const Behaviour*, LifeWatch>& owners() {
    static std::unordered_map<const Behaviour*, LifeWatch> map;
    return map;
}

bool owner_alive(const Behaviour* owner) {
    if (!owner) return true; // an effect without an owner always runs
    auto& map = owners();
    auto it = map.find(owner);
    if (it == map.end()) return true;
    return !it->second.expired();
}

void drop_dead(Camera& camera) {
    auto& list = camera.image_effects;
    std::erase_if(list, [](const Camera::ImageEffect& e) { return !owner_alive(e.owner); });
}

bool runs(const Camera::ImageEffect& e) {
    if (!e.apply) return false;
    return !e.owner || e.owner->is_active_and_enabled();
}

} // namespace

namespace graphics {
void set_backend(GraphicsBackend* backend) {
    g_backend = backend;
}
GraphicsBackend* backend() {
    return g_backend;
}
void blit(const RenderImage& source, RenderImage& destination, const Material* material) {
    if (g_backend) g_backend->blit(source, destination, material);
}
} // namespace graphics

void add_image_effect(Camera& camera, Behaviour& owner, ImageEffectFn effect) {
    // One effect per owner: adding again (each time it is enabled, say) replaces the earlier one
    remove_image_effects(camera, owner);
    owners()[&owner] = owner.life_token();
    LifeWatch watch = owner.life_token();
    camera.image_effects.push_back({&owner, [fn = std::move(effect), watch](void* source, void* destination) {
                                        const auto& src = *static_cast<const RenderImage*>(source);
                                        auto& dst = *static_cast<RenderImage*>(destination);
                                        if (watch.expired()) {
                                            graphics::blit(src, dst);
                                            return;
                                        }
                                        fn(src, dst);
                                    }});
}

void remove_image_effects(Camera& camera, const Behaviour& owner) {
    std::erase_if(camera.image_effects, [&](const Camera::ImageEffect& e) { return e.owner == &owner; });
}

int active_image_effects(Camera& camera) {
    drop_dead(camera);
    return static_cast<int>(std::count_if(camera.image_effects.begin(), camera.image_effects.end(), runs));
}

void run_image_effects(Camera& camera, const RenderImage& source, RenderImage& destination,
                       const std::function<RenderImage&(int index)>& scratch) {
    drop_dead(camera);
    // Snapshot: an effect may add or remove effects while it runs
    std::vector<Camera::ImageEffect> active;
    for (const auto& e : camera.image_effects) {
        if (runs(e)) active.push_back(e);
    }
    if (active.empty()) {
        graphics::blit(source, destination);
        return;
    }
    const RenderImage* from = &source;
    for (size_t i = 0; i < active.size(); ++i) {
        bool last = i + 1 == active.size();
        RenderImage& to = last ? destination : scratch(static_cast<int>(i % 2));
        active[i].apply(const_cast<RenderImage*>(from), &to);
        from = &to;
    }
}

} // namespace th
