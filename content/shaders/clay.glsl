// "ClayShader/Clay": redraws the camera image as if modelled in plasticine. The picture is gently kneaded
// (a wobble of `_Distortion` that drifts with `_TimeX`), its colours pressed into a few flat tones, pressed
// with a pattern of thumb dents `_DotSize` pixels apart, and laid on a clay background cell from the atlas
// `_MainTex2` (the cell's lower-left corner is `_BackGroundX`, `_BackGroundY`; cells are a quarter of the
// atlas wide and tall). `_Inverse` >= 0.5 inverts the result.
#ifdef VERTEX
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform sampler2D _MainTex2;
uniform vec2 u_target;  // pixels of the image being drawn
uniform float _TimeX;
uniform float _Distortion;
uniform float _DotSize;
uniform float _BackGroundX;
uniform float _BackGroundY;
uniform float _Inverse;
out vec4 frag_color;

float hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x),
               u.y);
}

float luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}

void main() {
    float t = _TimeX;
    // Kneading: a slow wobble of the picture
    vec2 wobble = vec2(noise(v_uv * 6.0 + vec2(t * 0.35, 0.0)), noise(v_uv * 6.0 + vec2(0.0, t * 0.3) + 17.0)) - 0.5;
    vec2 uv = clamp(v_uv + wobble * clamp(_Distortion, 0.0, 10.0) * 0.012, 0.0, 1.0);

    vec3 src = texture(_MainTex, uv).rgb;
    // Flat tones, as if each shape were one lump of clay
    float levels = 6.0;
    vec3 tone = floor(src * levels + 0.5) / levels;
    vec3 col = mix(src, tone, 0.65);

    // Edges between lumps read darker, like the creases between pressed pieces
    vec2 px = 1.5 / max(u_target, vec2(1.0));
    float edge = abs(luma(texture(_MainTex, uv + vec2(px.x, 0.0)).rgb) - luma(texture(_MainTex, uv - vec2(px.x, 0.0)).rgb)) +
                 abs(luma(texture(_MainTex, uv + vec2(0.0, px.y)).rgb) - luma(texture(_MainTex, uv - vec2(0.0, px.y)).rgb));
    col *= 1.0 - clamp(edge * 1.6, 0.0, 0.45);

    // Thumb dents on a grid of `_DotSize` pixels (at least 2), each a soft shaded bowl
    float dot_size = max(_DotSize, 1.0) * 6.0;
    vec2 cell = v_uv * u_target / dot_size;
    vec2 f = fract(cell) - 0.5;
    float bowl = 1.0 - smoothstep(0.15, 0.5, length(f + (hash(floor(cell)) - 0.5) * 0.2));
    col *= 0.93 + 0.09 * bowl;

    // The clay background cell shows through, strongest where the picture is plain
    // Three cells across and two down, every other one mirrored so that neighbours meet without a seam
    vec2 tiled = 1.0 - abs(1.0 - 2.0 * fract(v_uv * vec2(1.5, 1.0)));
    vec2 cell_uv = vec2(_BackGroundX, _BackGroundY) + tiled * 0.25;
    cell_uv = clamp(cell_uv, vec2(_BackGroundX, _BackGroundY) + 0.002, vec2(_BackGroundX, _BackGroundY) + 0.248);
    vec3 clay = texture(_MainTex2, cell_uv).rgb;
    float plain = 1.0 - clamp(edge * 4.0, 0.0, 1.0);
    col = mix(col, col * (clay * 1.35), 0.35 * plain);

    if (_Inverse >= 0.5) {
        col = vec3(1.0) - col;
    }
    frag_color = vec4(clamp(col, 0.0, 1.0), 1.0);
}
#endif
