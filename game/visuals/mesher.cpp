#include "game/visuals/mesher.h"

#include "engine/core/registry.h"
#include "engine/core/renderer.h"
#include "engine/core/transform.h"
#include "engine/kits/animation/animation.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"

#include "game/state/checked_objects.h"

namespace th {

void mesher::awake() {
    MESH_FOR_ALL();
}

void mesher::MESH_FOR_ALL() {
    Transform* root = checked::ref(*this, &mesher::XXX);
    if (root) FindTransform(*root, "ARasdasdasdROW__");
    log::debug(std::to_string(count_objects));
}

Transform* mesher::FindTransform(Transform& parent, const std::string& name) {
    if (parent.object().name() == name) return &parent;
    checker(parent);
    count_objects += 1;
    // A copy: preparing a child never changes the list, but the walk must not depend on that
    std::vector<Transform*> children = parent.children();
    for (Transform* child : children) {
        if (Transform* found = FindTransform(*child, name)) return found;
    }
    return nullptr;
}

void mesher::checker(Transform& t) {
    SceneObject& o = t.object();
    // Drawn meshes only: UI graphics and text are renderers too, but have no mesh to collide with
    if (o.get_component<MeshRenderer>() && !o.get_component<Collider>()) o.add_component<MeshCollider>();
    if (auto* animator = o.get_component<Animator>()) o.remove_component(animator);
    if (auto* animation = o.get_component<Animation>()) o.remove_component(animation);
}

void mesher::describe(TypeInfo<mesher>& t) {
    t.field("XXX", &mesher::XXX);
    t.method("MESH_FOR_ALL", &mesher::MESH_FOR_ALL);
}

} // namespace th
