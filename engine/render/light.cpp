/*
 * Registers the fields of the light, sky and ambience components under text names with TypeInfo;
 * their defaults come from the member initialisers, not from here.
 */
#include "engine/render/light.h"

#include "engine/core/registry.h"

namespace th {

void Light::describe(TypeInfo<Light>& t) {
    // The one name here that differs from its member: `type` is registered as "light_type", so
    // code using the text name needs that spelling.
    t.field("light_type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spot_angle", &Light::spot_angle)
        .field("shadows", &Light::shadows);
}

void Skybox::describe(TypeInfo<Skybox>& t) {
    t.field("top_color", &Skybox::top_color)
        .field("horizon_color", &Skybox::horizon_color)
        .field("ground_color", &Skybox::ground_color)
        .field("sun_size", &Skybox::sun_size);
}

void RenderSettings::describe(TypeInfo<RenderSettings>& t) {
    t.field("ambient_color", &RenderSettings::ambient_color)
        .field("fog", &RenderSettings::fog)
        .field("fog_color", &RenderSettings::fog_color)
        .field("fog_start", &RenderSettings::fog_start)
        .field("fog_end", &RenderSettings::fog_end);
}

} // namespace th
