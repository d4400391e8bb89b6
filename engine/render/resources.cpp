/*
 * Turns names into shared textures and materials and resolves file paths against one content
 * folder. The state sits in a single Store that fills itself on demand: load_texture tries the
 * cache, then the generators, then an image file, while the material functions read materials.json
 * before they touch the table. Failed files are remembered as well, so a bad one is not read and
 * logged on every lookup. clear drops what was loaded but keeps the folder and the generators.
 */
#include "engine/render/resources.h"

#include <map>

#include "engine/core/scene_file.h"
#include "engine/log/log.h"
#include "engine/render/generated_textures.h"
#include "engine/render/image_io.h"
#include "engine/render/model_loader.h"
#include "engine/render/sprite_atlas.h"

#ifndef TIDEHAUL_CONTENT_DIR
#define TIDEHAUL_CONTENT_DIR "content"
#endif

namespace th::resources {
namespace {

struct Store {
    std::string content_dir = TIDEHAUL_CONTENT_DIR;
    std::map<std::string, TextureGenerator> generators;
    bool builtins = false;
    std::map<std::string, TextureRef> textures;
    std::map<std::string, bool> missing_textures; // reported once
    bool materials_loaded = false;
    std::map<std::string, MaterialRef> materials;
};

Store& store() {
    static Store s;
    return s;
}

void add_builtins(Store& s) {
    if (s.builtins) return;
    s.builtins = true;
    s.generators.emplace("white", [] { return make_white_texture(); });
    s.generators.emplace("ClayShader", [] { return make_clay_atlas(); });
    s.generators.emplace("noise", [] { return make_noise_texture(); });
    s.generators.emplace("particle", [] { return make_particle_texture(); });
    s.generators.emplace(SpriteAtlas::kTextureName, [] { return SpriteAtlas::ui().texture(); });
}

constexpr const char* kMaterials = "materials.json";

void load_materials(Store& s) {
    if (s.materials_loaded) return;
    // Set before reading, so a missing or broken file is tried once and not again until clear.
    s.materials_loaded = true;
    std::string text;
    if (!read_file(kMaterials, text)) {
        log::debug("render", std::string("no ") + kMaterials + " in '" + s.content_dir + "'; no shared materials");
        return;
    }
    const std::string file = path(kMaterials);
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("materials") || !doc["materials"].is_object()) {
        log::error("render", file + ": expected an object with a 'materials' object; no shared materials");
        return;
    }
    for (auto it = doc["materials"].begin(); it != doc["materials"].end(); ++it) {
        std::string why;
        MaterialRef m = Material::from_json(it.value(), why);
        if (!m) {
            log::error("render", file + ": material '" + it.key() + "': " + why);
            // One bad material is skipped; the rest of the file still loads.
            continue;
        }
        m->name = it.key();
        s.materials[it.key()] = std::move(m);
    }
}

// Turns 'sand' into textures/sand.png and leaves textures/sand.jpg as it is. The extension test is
// case-sensitive, so 'sand.PNG' becomes textures/sand.PNG.png.
std::string texture_file(const std::string& name) {
    std::string file = name;
    if (file.rfind("textures/", 0) != 0) file = "textures/" + file;
    auto ends_with = [&](const char* ext) {
        std::string e(ext);
        return file.size() >= e.size() && file.compare(file.size() - e.size(), e.size(), e) == 0;
    };
    if (!ends_with(".png") && !ends_with(".jpg")) file += ".png";
    return file;
}

} // namespace

void set_content_dir(std::string dir) {
    Store& s = store();
    if (s.content_dir == dir) return;
    s.content_dir = std::move(dir);
    // Cached assets came from the old folder. Setting the same folder again returns above and
    // keeps them.
    clear();
}

const std::string& content_dir() {
    return store().content_dir;
}

std::string path(const std::string& relative) {
    // Absolute paths bypass the content folder.
    if (!relative.empty() && relative[0] == '/') return relative;
    const std::string& dir = store().content_dir;
    return dir.empty() ? relative : dir + "/" + relative;
}

bool read_file(const std::string& relative, std::string& out) {
    return read_text_file(path(relative), out);
}

const std::string& installed_content_dir() {
    static const std::string dir = TIDEHAUL_CONTENT_DIR;
    return dir;
}

bool read_installed_file(const std::string& relative, std::string& out) {
    // Compared as text; when equal, a second read would only repeat the first.
    if (store().content_dir == installed_content_dir()) return false;
    return read_text_file(installed_content_dir() + "/" + relative, out);
}

TextureRef load_texture(const std::string& name) {
    Store& s = store();
    add_builtins(s);
    if (auto it = s.textures.find(name); it != s.textures.end()) return it->second;
    if (auto g = s.generators.find(name); g != s.generators.end()) {
        TextureRef t = g->second();
        // A null result is neither cached nor marked missing, so the generator runs again at the
        // next lookup.
        if (t) {
            t->name = name;
            s.textures[name] = t;
        }
        return t;
    }
    if (s.missing_textures.count(name)) return nullptr;
    std::string file = texture_file(name);
    std::string bytes;
    if (!read_file(file, bytes)) {
        s.missing_textures[name] = true;
        log::debug("render", "no texture '" + name + "' (" + file + ")");
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->name = name;
    std::string why;
    if (!decode_image(bytes, t->width, t->height, t->pixels, why)) {
        s.missing_textures[name] = true;
        log::error("render", path(file) + ": cannot decode texture: " + why);
        return nullptr;
    }
    // Keyed by the name as asked: 'sand' and 'sand.png' read the same file but become two
    // textures.
    s.textures[name] = t;
    return t;
}

void add_texture_generator(const std::string& name, TextureGenerator generator) {
    Store& s = store();
    add_builtins(s);
    s.generators[name] = std::move(generator);
    // Makes the next lookup run the new generator; holders of the old texture keep it.
    s.textures.erase(name);
}

MaterialRef find_material(const std::string& name) {
    Store& s = store();
    load_materials(s);
    auto it = s.materials.find(name);
    return it == s.materials.end() ? nullptr : it->second;
}

std::vector<std::string> material_names() {
    Store& s = store();
    load_materials(s);
    std::vector<std::string> out;
    for (const auto& [n, m] : s.materials)
        out.push_back(n);
    return out;
}

void add_material(const std::string& name, MaterialRef material) {
    Store& s = store();
    // Loading first lets the added material replace one from the file; loaded later, the file
    // would overwrite it. A null material stays listed by material_names, though find_material
    // answers null.
    load_materials(s);
    if (material) material->name = name;
    s.materials[name] = std::move(material);
}

void clear() {
    Store& s = store();
    s.textures.clear();
    s.missing_textures.clear();
    s.materials.clear();
    // Lets materials.json be read again; materials put in through add_material are gone until
    // added again.
    s.materials_loaded = false;
    Shader::reset();
    clear_models();
}

} // namespace th::resources
