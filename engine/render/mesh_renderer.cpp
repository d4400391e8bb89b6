/*
 * Holds a renderer's material list and finds the mesh it draws. The list starts out shared with
 * other renderers; the first call to materials() or material() swaps its entries for private
 * copies, and setting materials marks the list as shared again. A skinned renderer can name its
 * own mesh and otherwise uses the MeshFilter's.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/scene_object.h"

namespace th {

void MeshRenderer::set_shared_materials(std::vector<MaterialRef> materials) {
    materials_ = std::move(materials);
    instanced_ = false;
}

void MeshRenderer::set_shared_material(MaterialRef material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
    } else {
        materials_[0] = std::move(material);
    }
    // The next materials() call copies the whole list again, even slots that already hold private
    // copies, so fetch material() pointers afresh after this.
    instanced_ = false;
}

const std::vector<MaterialRef>& MeshRenderer::materials() {
    if (!instanced_) {
        for (auto& m : materials_) {
            // Empty slots stay null, so material() can return null for a non-empty list too.
            if (!m) continue;
            auto copy = std::make_shared<Material>(*m);
            copy->name = m->name + " (Instance)";
            copy->hidden = true;
            m = std::move(copy);
        }
        instanced_ = true;
    }
    return materials_;
}

Material* MeshRenderer::material() {
    const auto& list = materials();
    return list.empty() ? nullptr : list[0].get();
}

std::shared_ptr<const MeshData> MeshRenderer::mesh() const {
    if (!object_) return nullptr;
    const MeshFilter* f = object().get_component<MeshFilter>();
    return f ? f->data() : nullptr;
}

void MeshRenderer::describe(TypeInfo<MeshRenderer>& t) {
    t.property("materials", &MeshRenderer::material_list, &MeshRenderer::set_shared_materials);
    t.property("material", &MeshRenderer::shared_material, &MeshRenderer::set_shared_material);
    t.field("cast_shadows", &MeshRenderer::cast_shadows)
        .field("receive_shadows", &MeshRenderer::receive_shadows)
        .field("sorting_order", &MeshRenderer::sorting_order);
}

std::shared_ptr<const MeshData> SkinnedMeshRenderer::mesh() const {
    if (mesh_name.empty()) return MeshRenderer::mesh();
    // Looked up again when the name changes, and on each call while the last lookup gave null.
    if (!own_ || built_for_ != mesh_name) {
        MeshFilter probe;
        probe.mesh = mesh_name;
        own_ = probe.data();
        built_for_ = mesh_name;
    }
    return own_;
}

void SkinnedMeshRenderer::describe(TypeInfo<SkinnedMeshRenderer>& t) {
    t.base<MeshRenderer>();
    t.field("mesh", &SkinnedMeshRenderer::mesh_name);
}

} // namespace th
