#pragma once
// glTF models (.gltf with embedded buffers, or .glb) from content/models, flattened into one mesh: node
// transforms applied, material base colours baked into vertex colours so one renderer material tints the
// whole model. glTF is right-handed; the loader mirrors X so the model's front (+Z) is our forward.
#include <memory>
#include <string>

#include "engine/core/mesh.h"

namespace th {

// "vessel", "vessel.gltf" or "models/vessel.glb"; shared per name; null (with an error naming the file) when
// the file is missing or bad
std::shared_ptr<const MeshData> load_model(const std::string& name);
// Parses glTF text or GLB bytes; `label` names the source in `why`
std::shared_ptr<MeshData> parse_model(const std::string& bytes, const std::string& label, std::string& why);
// Forgets loaded models (tests)
void clear_models();

}  // namespace th
