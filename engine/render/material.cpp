/*
 * Stores a material's shader name, main colour and texture, and its extra floats, colours and
 * textures, and converts them to and from JSON. "_Color" and "_MainTex" are routed to dedicated
 * members; other properties sit in lists searched by name. The shader is held by name and looked
 * up when asked for. The codecs at the end let a field refer to a shared material by name or carry
 * one inline, and from_json and to_json do the inline work.
 */
#include "engine/render/material.h"

#include <algorithm>

#include "engine/render/resources.h"

namespace th {
namespace {

constexpr const char* kColor = "_Color";
constexpr const char* kMainTex = "_MainTex";

bool read_vec2(const Json& j, Vec2& out, std::string& why) {
    // Writes two floats from the address of x, so it relies on y following x directly in Vec2.
    return read_floats(j, &out.x, 2, why);
}

} // namespace

Material::Material() = default;
Material::Material(const std::string& shader_name) : shader_name_(shader_name) {}
// A null shader selects "Standard", as it does in set_shader.
Material::Material(const Shader* shader) : shader_name_(shader ? shader->name() : "Standard") {}

const Shader* Material::shader() const {
    return Shader::find(shader_name_);
}
void Material::set_shader(const std::string& shader_name) {
    // The name is not checked here, unlike in from_json; an unknown one shows up when shader()
    // looks it up.
    shader_name_ = shader_name;
}
void Material::set_shader(const Shader* shader) {
    shader_name_ = shader ? shader->name() : "Standard";
}

void Material::set_float(const std::string& property, float value) {
    // Overwriting in place keeps each name in the list at most once, so the getters can stop at
    // the first match.
    for (auto& [n, v] : floats_) {
        if (n == property) {
            v = value;
            return;
        }
    }
    floats_.emplace_back(property, value);
}

float Material::get_float(const std::string& property, float fallback) const {
    for (const auto& [n, v] : floats_) {
        // A stored value wins even when it is 0; the fallback is for names that were not set.
        if (n == property) return v;
    }
    return fallback;
}

bool Material::has_float(const std::string& property) const {
    return std::any_of(floats_.begin(), floats_.end(), [&](const auto& p) { return p.first == property; });
}

void Material::set_color(const std::string& property, const Color& value) {
    // Kept out of colors_ so the property has a single value, the one transparent() also reads.
    if (property == kColor) {
        color = value;
        return;
    }
    for (auto& [n, v] : colors_) {
        if (n == property) {
            v = value;
            return;
        }
    }
    colors_.emplace_back(property, value);
}

Color Material::get_color(const std::string& property) const {
    if (property == kColor) return color;
    for (const auto& [n, v] : colors_) {
        if (n == property) return v;
    }
    // An unset colour reads as transparent black, so callers cannot tell it from one set to that
    // value.
    return Color{0, 0, 0, 0};
}

// The pointer leads into textures_ and may dangle once a new slot is added, so use it at once and
// do not keep it.
Material::TextureSlot* Material::slot(const std::string& property) {
    for (auto& s : textures_) {
        if (s.property == property) return &s;
    }
    return nullptr;
}

const Material::TextureSlot* Material::slot(const std::string& property) const {
    for (const auto& s : textures_) {
        if (s.property == property) return &s;
    }
    return nullptr;
}

void Material::set_texture(const std::string& property, TextureRef texture) {
    if (property == kMainTex) {
        main_texture = std::move(texture);
        return;
    }
    if (TextureSlot* s = slot(property)) {
        // Replaces the image alone; the slot's offset and scale carry over to the new texture.
        s->texture = std::move(texture);
        return;
    }
    textures_.push_back({property, std::move(texture), {0, 0}, {1, 1}});
}

TextureRef Material::get_texture(const std::string& property) const {
    if (property == kMainTex) return main_texture;
    const TextureSlot* s = slot(property);
    // Null means either that there is no slot or that the slot has no image yet.
    return s ? s->texture : nullptr;
}

bool Material::has_texture(const std::string& property) const {
    // Tells whether the property exists, not whether an image is set: "_MainTex" passes with a
    // null texture, and so does a slot made by setting an offset.
    return property == kMainTex || slot(property) != nullptr;
}

void Material::set_texture_offset(const std::string& property, Vec2 offset) {
    if (property == kMainTex) {
        main_texture_offset = offset;
        return;
    }
    if (TextureSlot* s = slot(property)) {
        s->offset = offset;
        return;
    }
    // Makes a slot without an image to hold the offset, so offset, scale and texture can be set in
    // any order.
    textures_.push_back({property, nullptr, offset, {1, 1}});
}

Vec2 Material::get_texture_offset(const std::string& property) const {
    if (property == kMainTex) return main_texture_offset;
    const TextureSlot* s = slot(property);
    return s ? s->offset : Vec2(0, 0);
}

void Material::set_texture_scale(const std::string& property, Vec2 scale) {
    if (property == kMainTex) {
        main_texture_scale = scale;
        return;
    }
    if (TextureSlot* s = slot(property)) {
        s->scale = scale;
        return;
    }
    textures_.push_back({property, nullptr, {0, 0}, scale});
}

Vec2 Material::get_texture_scale(const std::string& property) const {
    if (property == kMainTex) return main_texture_scale;
    const TextureSlot* s = slot(property);
    // Scale defaults to 1, not 0, so an unset property shows the texture once across the uv range.
    return s ? s->scale : Vec2(1, 1);
}

bool Material::transparent() const {
    // The margin below 1 absorbs rounding: alpha 0.9995 counts as opaque, 0.99 as transparent. For
    // an opaque colour the shader decides, and an undeclared shader counts as opaque.
    if (color.a < 0.999f) return true;
    const Shader* s = Shader::declared(shader_name_);
    return s && s->transparent();
}

// Starts from a default material, so absent keys keep their defaults. The first bad value or
// unknown key drops the partly filled material and returns null, with the key at the front of the
// reason for a bad value.
std::shared_ptr<Material> Material::from_json(const Json& j, std::string& why) {
    if (!j.is_object()) {
        why = "expected a material object, got " + json_kind(j);
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    // An empty context to satisfy the codec signature; the texture codec ignores it.
    LoadContext none;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        std::string inner;
        if (key == "name") {
            if (!v.is_string()) {
                why = "name: expected string, got " + json_kind(v);
                return nullptr;
            }
            m->name = v.get<std::string>();
        } else if (key == "shader") {
            if (!v.is_string()) {
                why = "shader: expected string, got " + json_kind(v);
                return nullptr;
            }
            m->shader_name_ = v.get<std::string>();
            // Checked at load so that a misspelt shader is reported with the material instead of
            // surfacing when it is drawn.
            if (!Shader::declared(m->shader_name_)) {
                why = "shader: unknown shader '" + m->shader_name_ + "' (not in shaders/shaders.json)";
                return nullptr;
            }
        } else if (key == "color") {
            if (!FieldCodec<Color>::read(v, m->color, none, inner)) {
                why = "color: " + inner;
                return nullptr;
            }
        } else if (key == "texture") {
            if (!FieldCodec<TextureRef>::read(v, m->main_texture, none, inner)) {
                why = "texture: " + inner;
                return nullptr;
            }
        } else if (key == "offset") {
            if (!read_vec2(v, m->main_texture_offset, inner)) {
                why = "offset: " + inner;
                return nullptr;
            }
        } else if (key == "scale") {
            if (!read_vec2(v, m->main_texture_scale, inner)) {
                why = "scale: " + inner;
                return nullptr;
            }
        } else if (key == "floats") {
            if (!v.is_object()) {
                why = "floats: expected object, got " + json_kind(v);
                return nullptr;
            }
            for (auto f = v.begin(); f != v.end(); ++f) {
                if (!f.value().is_number()) {
                    // The reason carries the full path, such as "floats._TimeX", to point at the
                    // entry inside the nested object.
                    why = "floats." + f.key() + ": expected number, got " + json_kind(f.value());
                    return nullptr;
                }
                m->set_float(f.key(), f.value().get<float>());
            }
        } else if (key == "colors") {
            if (!v.is_object()) {
                why = "colors: expected object, got " + json_kind(v);
                return nullptr;
            }
            for (auto c = v.begin(); c != v.end(); ++c) {
                Color col;
                if (!FieldCodec<Color>::read(c.value(), col, none, inner)) {
                    why = "colors." + c.key() + ": " + inner;
                    return nullptr;
                }
                // Goes through set_color, so "_Color" in this object writes the same member as the
                // "color" key; the one visited later wins.
                m->set_color(c.key(), col);
            }
        } else if (key == "textures") {
            if (!v.is_object()) {
                why = "textures: expected object, got " + json_kind(v);
                return nullptr;
            }
            for (auto t = v.begin(); t != v.end(); ++t) {
                TextureRef tex;
                if (!FieldCodec<TextureRef>::read(t.value(), tex, none, inner)) {
                    why = "textures." + t.key() + ": " + inner;
                    return nullptr;
                }
                // As with colours, "_MainTex" here lands in main_texture, the member that
                // "texture" fills.
                m->set_texture(t.key(), tex);
            }
        } else {
            why = "unknown material key '" + key + "'";
            return nullptr;
        }
    }
    return m;
}

Json Material::to_json() const {
    Json j = Json::object();
    if (!name.empty()) j["name"] = name;
    j["shader"] = shader_name_;
    j["color"] = FieldCodec<Color>::write(color);
    // Textures are written by name, and the texture codec loads them by that name again.
    if (main_texture) j["texture"] = main_texture->name;
    j["offset"] = Json::array({main_texture_offset.x, main_texture_offset.y});
    j["scale"] = Json::array({main_texture_scale.x, main_texture_scale.y});
    if (!floats_.empty()) {
        Json f = Json::object();
        for (const auto& [n, v] : floats_)
            f[n] = v;
        j["floats"] = f;
    }
    if (!colors_.empty()) {
        Json c = Json::object();
        for (const auto& [n, v] : colors_)
            c[n] = FieldCodec<Color>::write(v);
        j["colors"] = c;
    }
    Json t = Json::object();
    for (const auto& s : textures_) {
        // Slots that hold just an offset or scale have no name to write. The object may therefore
        // stay empty even when textures_ is not, so emptiness is tested on the result.
        if (s.texture) t[s.property] = s.texture->name;
    }
    if (!t.empty()) j["textures"] = t;
    return j;
}

// JSON null clears the reference and counts as success. On failure `out` keeps its earlier value,
// since it is assigned after the lookup or parse has succeeded.
bool FieldCodec<MaterialRef>::read(const Json& j, MaterialRef& out, const LoadContext&, std::string& why) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (j.is_string()) {
        std::string name = j.get<std::string>();
        MaterialRef m = resources::find_material(name);
        if (!m) {
            why = "unknown material '" + name + "' (not in materials.json)";
            return false;
        }
        out = std::move(m);
        return true;
    }
    if (j.is_object()) {
        // An inline object builds a new material for this field, while a name takes the one that
        // resources hands out. from_json has already set `why` when it fails.
        MaterialRef m = Material::from_json(j, why);
        if (!m) return false;
        out = std::move(m);
        return true;
    }
    why = "expected material name or object, got " + json_kind(j);
    return false;
}

Json FieldCodec<MaterialRef>::write(const MaterialRef& m) {
    if (!m) return nullptr;
    // A shared asset is written by name; anything else (inline, run-time copies) in full
    if (!m->name.empty() && resources::find_material(m->name) == m) return m->name;
    return m->to_json();
}

bool FieldCodec<TextureRef>::read(const Json& j, TextureRef& out, const LoadContext&, std::string& why) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_string()) {
        why = "expected texture name, got " + json_kind(j);
        return false;
    }
    std::string name = j.get<std::string>();
    // The lookup result is held in a local first, so an unknown name leaves `out` untouched.
    TextureRef t = resources::load_texture(name);
    if (!t) {
        why = "unknown texture '" + name + "' (no textures/" + name + ".png and no generated texture of that name)";
        return false;
    }
    out = std::move(t);
    return true;
}

Json FieldCodec<TextureRef>::write(const TextureRef& t) {
    // An empty reference becomes JSON null, which read turns back into an empty reference.
    return t ? Json(t->name) : Json(nullptr);
}

} // namespace th
