// The sky: a full-screen triangle; each pixel's view ray picks a colour from ground, horizon and zenith, with
// a sun disc and glow where the light comes from.
#ifdef VERTEX
uniform mat4 u_inv_view_proj;
// The far-plane point under each corner, unprojected once per corner instead of once per pixel
out vec4 v_far;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_far = u_inv_view_proj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec4 v_far;
uniform vec3 u_camera_pos;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec2 u_sun;  // cosines of the sun disc's inner and outer edge; both 2.0 for no sun
out vec4 frag_color;

void main() {
    vec3 dir = normalize(v_far.xyz / v_far.w - u_camera_pos);
    float up = dir.y;
    // A quick rise from the horizon, without pow(): software renderers make it costly
    float t = up > 0.0 ? 1.0 - (1.0 - up) * (1.0 - up) : 1.0 - (1.0 + up) * (1.0 + up) * (1.0 + up);
    vec3 col = up > 0.0 ? mix(u_horizon, u_top, t) : mix(u_horizon, u_ground, t);
    float c = dot(dir, -u_light_dir);
    float disc = smoothstep(u_sun.y, u_sun.x, c);
    float glow = max(c, 0.0);
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    col += u_light_color * (disc + glow * 0.35);
    frag_color = vec4(col, 1.0);
}
#endif
