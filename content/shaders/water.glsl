// Animated water: the grid is lifted by three travelling waves (the same three as
// WaterSurface::wave_height_at), shaded from deep to shallow colour by height, with sky reflection at grazing
// angles, a sun glint and fog.
#ifdef VERTEX
layout(location = 0) in vec3 a_position;

uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform vec4 u_wave;  // height, length, speed, time

out vec3 v_world;
out vec3 v_normal;
out float v_height;

const vec3 kDir0 = vec3(0.958, 0.287, 1.0);
const vec3 kDir1 = vec3(-0.371, 0.928, 0.57);
const vec3 kDir2 = vec3(0.707, -0.707, 0.31);
const vec3 kAmp = vec3(0.55, 0.30, 0.15);

void wave(vec3 d, float amp, vec2 p, inout float h, inout vec2 slope) {
    float k = 6.2831853 / (max(u_wave.y, 0.01) * d.z);
    float phase = k * dot(d.xy, p) - k * u_wave.z * u_wave.w;
    h += amp * sin(phase);
    slope += amp * k * cos(phase) * d.xy;
}

void main() {
    vec2 p = a_position.xz;
    float h = 0.0;
    vec2 slope = vec2(0.0);
    wave(kDir0, kAmp.x, p, h, slope);
    wave(kDir1, kAmp.y, p, h, slope);
    wave(kDir2, kAmp.z, p, h, slope);
    h *= u_wave.x;
    slope *= u_wave.x;
    vec4 world = u_model * vec4(p.x, a_position.y + h, p.y, 1.0);
    v_world = world.xyz;
    v_normal = normalize(mat3(u_model) * vec3(-slope.x, 1.0, -slope.y));
    v_height = u_wave.x > 0.0 ? h / u_wave.x : 0.0;
    gl_Position = u_view_proj * world;
}
#endif

#ifdef FRAGMENT
// highp: every GLES 3 device has it, and Mesa's software renderer runs mediump far slower (16-bit emulation)
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in float v_height;
uniform vec3 u_camera_pos;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_sky_color;
uniform vec3 u_fog_color;
uniform vec2 u_fog;
uniform vec4 u_deep;
uniform vec4 u_shallow;
uniform float u_opacity;
uniform vec4 u_dry;  // min x, min z, max x, max z: no water over a dry dock
out vec4 frag_color;

void main() {
    if (v_world.x > u_dry.x && v_world.x < u_dry.z && v_world.z > u_dry.y && v_world.z < u_dry.w) discard;
    vec3 n = normalize(v_normal);
    vec3 view = normalize(u_camera_pos - v_world);
    vec3 base = mix(u_deep.rgb, u_shallow.rgb, clamp(v_height * 0.5 + 0.5, 0.0, 1.0));
    float diffuse = max(dot(n, -u_light_dir), 0.0);
    vec3 col = base * (u_ambient + u_light_color * diffuse * 0.6);
    // Powers by multiplication: software renderers make pow() costly
    float edge = 1.0 - max(dot(n, view), 0.0);
    edge *= edge;
    float fresnel = edge * edge;
    col = mix(col, u_sky_color, fresnel * 0.65);
    vec3 half_vector = normalize(-u_light_dir + view);
    float glint = max(dot(n, half_vector), 0.0);
    glint *= glint;
    glint *= glint;
    glint *= glint;
    glint *= glint;
    glint *= glint;
    glint *= glint;
    col += u_light_color * glint * 0.8;
    float dist = length(u_camera_pos - v_world);
    float fog = u_fog.y > u_fog.x ? clamp((dist - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0) : 0.0;
    frag_color = vec4(mix(col, u_fog_color, fog), u_opacity >= 0.999 ? 1.0 : mix(u_opacity, 1.0, fresnel));
}
#endif
