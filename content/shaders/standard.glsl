// Lit (or unlit) surfaces: vertex colour x material colour x main texture, one directional light with a soft
// wrap, a hint of sky rim light, and distance fog.
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_matrix;
uniform vec4 _MainTex_transform;  // scale xy, offset zw

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = u_normal_matrix * a_normal;
    v_uv = a_uv * _MainTex_transform.xy + _MainTex_transform.zw;
    v_color = a_color;
    gl_Position = u_view_proj * world;
}
#endif

#ifdef FRAGMENT
// highp: every GLES 3 device has it, and Mesa's software renderer runs mediump far slower (16-bit emulation)
precision highp float;

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec3 u_camera_pos;
uniform vec3 u_light_dir;    // direction the light travels
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_sky_color;
uniform vec3 u_fog_color;
uniform vec2 u_fog;          // start, end (end <= start: no fog)

out vec4 frag_color;

void main() {
#ifdef UNTEXTURED
    vec4 albedo = _Color * v_color;
#else
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
#endif
#ifdef UNLIT
    vec3 lit = albedo.rgb;
#else
    vec3 n = normalize(v_normal);
    vec3 to_light = -u_light_dir;
    float diffuse = max(dot(n, to_light) * 0.85 + 0.15, 0.0);
    vec3 view = normalize(u_camera_pos - v_world);
    // Powers by multiplication: software renderers make pow() costly
    float edge = 1.0 - max(dot(n, view), 0.0);
    float rim = edge * edge * edge * 0.25;
    vec3 half_vector = normalize(to_light + view);
    float shine = max(dot(n, half_vector), 0.0);
    shine *= shine;
    shine *= shine;
    shine *= shine;
    shine *= shine;
    shine *= shine;
    shine *= 0.18;
    float sky = n.y * 0.5 + 0.5;
    vec3 ambient = u_ambient * mix(0.75, 1.1, sky);
    vec3 lit = albedo.rgb * (ambient + u_light_color * diffuse) + u_light_color * shine + u_sky_color * rim;
#endif
    float dist = length(u_camera_pos - v_world);
    float fog = u_fog.y > u_fog.x ? clamp((dist - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0) : 0.0;
    frag_color = vec4(mix(lit, u_fog_color, fog), albedo.a);
}
#endif
