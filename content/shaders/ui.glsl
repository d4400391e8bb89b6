// Screen-space UI: positions in target pixels, a colour per vertex, one texture (the sprite atlas or a text
// image).
#ifdef VERTEX
layout(location = 0) in vec2 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform vec2 u_target;  // pixels
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_target * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
// highp: every GLES 3 device has it, and Mesa's software renderer runs mediump far slower (16-bit emulation)
precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
out vec4 frag_color;
void main() {
    frag_color = texture(_MainTex, v_uv) * v_color;
}
#endif
