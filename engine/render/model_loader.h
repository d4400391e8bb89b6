#pragma once
// glTF models (.gltf with embedded buffers, or .glb) from content/models, flattened into one mesh: node
// transforms applied, material base colours baked into vertex colours so one renderer material tints the
// whole model. glTF is right-handed; the loader mirrors X so the model's front (+Z) is our forward.
#include <memory>
#include <string>

#include "engine/core/mesh.h"

namespace th {

// "vessel", "vessel.gltf" or "models/vessel.glb"; shared per name. A missing or bad file is an error naming
// it; the installed model of that name stands in when the content folder is another one, else null.
std::shared_ptr<const MeshData> load_model(const std::string& name);
// Parses glTF text or GLB bytes; `label` names the source in `why`
std::shared_ptr<MeshData> parse_model(const std::string& bytes, const std::string& label, std::string& why);
// Forgets loaded models (tests)
void clear_models();

} // namespace th
