#pragma once
// Draws the mesh of its object's MeshFilter with a list of materials (one per sub-mesh; our meshes have one,
// so the first material is the one that shows). Switching `enabled` off hides it.
#include <memory>
#include <vector>

#include "engine/core/mesh.h"
#include "engine/core/renderer.h"
#include "engine/render/material.h"

namespace th {

class MeshRenderer : public Renderer {
public:
    // The renderer's materials; scene field "materials" (list of names or inline materials)
    const std::vector<MaterialRef>& shared_materials() const { return materials_; }
    std::vector<MaterialRef> material_list() const { return materials_; }
    void set_shared_materials(std::vector<MaterialRef> materials);
    // First shared material (null when the list is empty); setting it replaces slot 0
    MaterialRef shared_material() const { return materials_.empty() ? nullptr : materials_[0]; }
    void set_shared_material(MaterialRef material);

    // The renderer's own copies: the first call copies every shared material, so edits through them touch
    // only this renderer. Null when the list is empty.
    Material* material();
    const std::vector<MaterialRef>& materials();
    void set_materials(std::vector<MaterialRef> materials) { set_shared_materials(std::move(materials)); }

    // Accepted from scene files for completeness; shadows are not drawn (defaults true)
    bool cast_shadows = true;
    bool receive_shadows = true;

    // The mesh it draws (MeshFilter on the same object), or null
    virtual std::shared_ptr<const MeshData> mesh() const;

    static void describe(TypeInfo<MeshRenderer>& t);

protected:
    std::vector<MaterialRef> materials_;
    bool instanced_ = false;
};

// Skinned meshes draw like plain ones here (no bones); the mesh is its own field or the object's MeshFilter
class SkinnedMeshRenderer : public MeshRenderer {
public:
    std::string mesh_name; // scene field "mesh": primitive or model name; default empty (the MeshFilter's mesh)
    std::shared_ptr<const MeshData> mesh() const override;
    static void describe(TypeInfo<SkinnedMeshRenderer>& t);

private:
    mutable std::shared_ptr<const MeshData> own_;
    mutable std::string built_for_;
};

} // namespace th
