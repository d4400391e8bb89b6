// Copies an image over the whole target.
#ifdef VERTEX
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
// highp: every GLES 3 device has it, and Mesa's software renderer runs mediump far slower (16-bit emulation)
precision highp float;
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 frag_color;
void main() {
    frag_color = vec4(texture(_MainTex, v_uv).rgb, 1.0);
}
#endif
