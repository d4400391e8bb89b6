#pragma once
// An animated water plane centred on its object, lying in the object's XZ plane at its height. The waves
// move in the vertex shader; wave_height_at gives the same surface for code that wants it (foam, floats).
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/mesh.h"

namespace th {

template <class T> class TypeInfo;

class WaterSurface : public Behaviour {
public:
    float size = 400.0f;                           // metres along X and Z (before the object's scale); default 400
    int resolution = 64;                           // grid cells along each side; default 64
    float wave_height = 0.25f;                     // metres, crest above rest level; default 0.25
    float wave_length = 14.0f;                     // metres between crests; default 14
    float wave_speed = 1.6f;                       // metres per second; default 1.6
    Color deep_color{0.04f, 0.23f, 0.36f, 1.0f};   // troughs; default dark blue
    Color shallow_color{0.12f, 0.52f, 0.6f, 1.0f}; // crests; default teal
    float opacity = 1.0f; // 0..1; below 1 the sea is blended over what lies under it; default 1
    // World X/Z rectangle (min x, min z, max x, max z) where no water is drawn: a dry dock or pit dug below the
    // water line. Empty (max not above min) by default
    Vec4 dry_area{0.0f, 0.0f, 0.0f, 0.0f};

    // Height offset of the surface (object space, before scale) at (x, z) at scaled time `time`
    float wave_height_at(float x, float z, float time) const;
    // The flat grid the shader displaces (object space), built once per size and resolution
    std::shared_ptr<const MeshData> grid() const;

    static void describe(TypeInfo<WaterSurface>& t);

private:
    mutable std::shared_ptr<const MeshData> grid_;
    mutable float grid_size_ = 0;
    mutable int grid_resolution_ = 0;
};

} // namespace th
