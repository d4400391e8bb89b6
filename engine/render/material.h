#pragma once
// Materials: a shader (by name), a colour, a main texture with offset and scale, and named float, colour and
// texture properties. Materials are shared assets: content/materials.json names them, scene fields refer to
// them by name (or give one inline), and every renderer naming the same material shares one object, so
// changing its colour changes every renderer that uses it. MeshRenderer::material() makes a renderer's own
// copy on first use.
//
// materials.json:
//   { "materials": { "Hull": { "shader": "Standard", "color": "#c83c32", "texture": "planks",
//                              "offset": [0, 0], "scale": [1, 1],
//                              "floats": { "_Glossiness": 0.3 }, "colors": { "_EmissionColor": [0, 0, 0] },
//                              "textures": { "_Detail": "noise" } } } }
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/registry.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace th {

class Material {
public:
    // The "Standard" lit shader
    Material();
    explicit Material(const std::string& shader_name);
    explicit Material(const Shader* shader);
    // A copy for one renderer (or code): same shader and properties, its own state from now on
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    std::string name;
    Color color{1, 1, 1, 1};        // "_Color"; default white
    TextureRef main_texture;        // "_MainTex"; default none (draws as white)
    Vec2 main_texture_offset{0, 0}; // in texture widths; default [0, 0]
    Vec2 main_texture_scale{1, 1};  // repeats across the mesh; default [1, 1]
    // Made at run time by code: never written back to content; default false
    bool hidden = false;

    const std::string& shader_name() const { return shader_name_; }
    // Null while the shader is unknown or unavailable (the renderer then draws with "Standard")
    const Shader* shader() const;
    void set_shader(const std::string& shader_name);
    void set_shader(const Shader* shader);

    // Named properties. "_Color" and "_MainTex" are the fields above; other names are kept in lists.
    void set_float(const std::string& property, float value);
    float get_float(const std::string& property, float fallback = 0.0f) const;
    bool has_float(const std::string& property) const;
    void set_int(const std::string& property, int value) { set_float(property, static_cast<float>(value)); }
    void set_color(const std::string& property, const Color& value);
    Color get_color(const std::string& property) const;
    void set_texture(const std::string& property, TextureRef texture);
    TextureRef get_texture(const std::string& property) const;
    bool has_texture(const std::string& property) const;
    void set_texture_offset(const std::string& property, Vec2 offset);
    Vec2 get_texture_offset(const std::string& property) const;
    void set_texture_scale(const std::string& property, Vec2 scale);
    Vec2 get_texture_scale(const std::string& property) const;

    struct TextureSlot {
        std::string property;
        TextureRef texture;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };
    const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
    const std::vector<TextureSlot>& textures() const { return textures_; }

    // Blended after opaque geometry: a transparent shader, or a colour with alpha below 1
    bool transparent() const;

    // The materials.json form; `why` names the bad key
    static std::shared_ptr<Material> from_json(const Json& j, std::string& why);
    Json to_json() const;

private:
    TextureSlot* slot(const std::string& property);
    const TextureSlot* slot(const std::string& property) const;

    std::string shader_name_ = "Standard";
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<TextureSlot> textures_;
};

using MaterialRef = std::shared_ptr<Material>;

// Scene fields: a material by name ("Hull"), an inline material object, or null
template <> struct FieldCodec<MaterialRef> {
    static std::string label() { return "material"; }
    static bool read(const Json& j, MaterialRef& out, const LoadContext& ctx, std::string& why);
    static Json write(const MaterialRef& m);
    static void copy(const MaterialRef& s, MaterialRef& d, const CopyContext&) { d = s; }
};

// Scene fields: a texture by name (content/textures/NAME.png or a generated one), or null
template <> struct FieldCodec<TextureRef> {
    static std::string label() { return "texture"; }
    static bool read(const Json& j, TextureRef& out, const LoadContext& ctx, std::string& why);
    static Json write(const TextureRef& t);
    static void copy(const TextureRef& s, TextureRef& d, const CopyContext&) { d = s; }
};

} // namespace th
