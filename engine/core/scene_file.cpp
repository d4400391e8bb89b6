#include "engine/core/scene_file.h"

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/log/log.h"

namespace th {
namespace {

struct Deferred {
    const void* component;
    std::string field;
    std::string ref;
    std::function<bool(SceneObject*, std::string&)> assign;
    std::string where;  // file: object 'path': Type.field
};

class Loader {
public:
    Loader(World& world, std::string content_dir, SceneLoadResult& result)
        : world_(world), content_dir_(std::move(content_dir)), result_(result) {}

    void load_root(const Json& doc, const std::string& file) {
        if (!doc.is_object()) {
            fault(file + ": expected a JSON object at the top");
            return;
        }
        if (doc.contains("scene")) {
            if (doc["scene"].is_string()) {
                result_.scene_name = doc["scene"].get<std::string>();
            } else {
                fault(file + ": 'scene': expected string, got " + json_kind(doc["scene"]));
            }
        }
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it.key() != "scene" && it.key() != "objects" && it.key() != "templates" && it.key() != "build_index") {
                fault(file + ": unknown top-level key '" + it.key() + "'");
            }
        }
        if (doc.contains("objects")) {
            const Json& objs = doc["objects"];
            if (!objs.is_array()) {
                fault(file + ": 'objects': expected list, got " + json_kind(objs));
            } else {
                for (const Json& o : objs) build(o, nullptr, file, "", 0);
            }
        }
        if (doc.contains("templates")) {
            const Json& tpls = doc["templates"];
            if (!tpls.is_array()) {
                fault(file + ": 'templates': expected list, got " + json_kind(tpls));
            } else {
                for (const Json& o : tpls) build(o, &world_.template_root()->transform(), file, "@", 0);
            }
        }
        resolve();
    }

private:
    void fault(const std::string& message) { result_.faults.push_back(message); }

    std::string resolve_path(const std::string& path) const {
        if (!path.empty() && path[0] == '/') return path;
        return content_dir_.empty() ? path : content_dir_ + "/" + path;
    }

    bool read_json(const std::string& rel, const std::string& from, Json& out) {
        std::string text;
        std::string full = resolve_path(rel);
        if (!read_text_file(full, text)) {
            fault(from + ": cannot read '" + rel + "'");
            return false;
        }
        if (++depth_guard_ > 32) {
            fault(from + ": includes nest deeper than 32 ('" + rel + "')");
            return false;
        }
        out = Json::parse(text, nullptr, false);
        if (out.is_discarded()) {
            fault(rel + ": not valid JSON");
            return false;
        }
        return true;
    }

    static std::string child_path(const std::string& parent, const std::string& name) {
        if (parent.empty()) return name;
        if (parent == "@") return "@" + name;
        return parent + "/" + name;
    }

    SceneObject* build(const Json& j, Transform* parent, const std::string& file, const std::string& parent_path,
                       int depth) {
        if (depth > 64) {
            fault(file + ": object '" + parent_path + "': hierarchy deeper than 64");
            return nullptr;
        }
        if (!j.is_object()) {
            fault(file + ": object under '" + parent_path + "': expected an object, got " + json_kind(j));
            return nullptr;
        }
        if (j.contains("include")) {
            if (!j["include"].is_string()) {
                fault(file + ": 'include': expected string, got " + json_kind(j["include"]));
                return nullptr;
            }
            std::string inc = j["include"].get<std::string>();
            Json doc;
            if (!read_json(inc, file, doc)) return nullptr;
            SceneObject* last = nullptr;
            if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
                fault(inc + ": an included file needs an 'objects' list");
            } else {
                for (const Json& o : doc["objects"]) last = build(o, parent, inc, parent_path, depth + 1);
            }
            --depth_guard_;
            return last;
        }
        const Json* prefab_root = nullptr;
        Json prefab_doc;
        std::string prefab_file;
        if (j.contains("prefab")) {
            if (!j["prefab"].is_string()) {
                fault(file + ": 'prefab': expected string, got " + json_kind(j["prefab"]));
                return nullptr;
            }
            prefab_file = j["prefab"].get<std::string>();
            if (!read_json(prefab_file, file, prefab_doc)) return nullptr;
            if (!prefab_doc.is_object() || !prefab_doc.contains("root") || !prefab_doc["root"].is_object()) {
                fault(prefab_file + ": a prefab needs a 'root' object");
                --depth_guard_;
                return nullptr;
            }
            prefab_root = &prefab_doc["root"];
        }
        SceneObject* o = nullptr;
        if (prefab_root) {
            o = build(*prefab_root, parent, prefab_file, parent_path, depth + 1);
            --depth_guard_;
            if (!o) return nullptr;
            std::string path = child_path(parent_path, j.value("name", o->name()));
            apply_object_keys(*o, j, file, path, true);
            if (j.contains("overrides")) apply_overrides(*o, j["overrides"], file, path);
            return o;
        }
        std::string name = "GameObject";
        if (j.contains("name")) {
            if (j["name"].is_string()) {
                name = j["name"].get<std::string>();
            } else {
                fault(file + ": object under '" + parent_path + "': 'name': expected string, got " +
                      json_kind(j["name"]));
            }
        }
        o = world_.create_object(name, parent);
        std::string path = child_path(parent_path, name);
        apply_object_keys(*o, j, file, path, false);
        if (j.contains("children")) {
            const Json& kids = j["children"];
            if (!kids.is_array()) {
                fault(file + ": object '" + path + "': 'children': expected list, got " + json_kind(kids));
            } else {
                for (const Json& k : kids) build(k, &o->transform(), file, path, depth + 1);
            }
        }
        return o;
    }

    void apply_object_keys(SceneObject& o, const Json& j, const std::string& file, const std::string& path,
                           bool prefab_instance) {
        static const std::unordered_set<std::string> known = {
            "name", "tag", "active", "id", "layer", "position", "rotation", "scale", "components", "children",
            "prefab", "overrides", "include"};
        LoadContext ctx = context(file, path);
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!known.count(it.key())) fault(file + ": object '" + path + "': unknown key '" + it.key() + "'");
        }
        std::string why;
        if (j.contains("name") && prefab_instance && j["name"].is_string()) o.set_name(j["name"].get<std::string>());
        if (j.contains("tag")) {
            std::string tag;
            if (FieldCodec<std::string>::read(j["tag"], tag, ctx, why)) {
                o.set_tag(tag);
            } else {
                fault(file + ": object '" + path + "': tag: " + why);
            }
        }
        if (j.contains("layer")) {
            if (!FieldCodec<int>::read(j["layer"], o.layer, ctx, why)) fault(file + ": object '" + path + "': layer: " + why);
        }
        if (j.contains("active")) {
            bool a = true;
            if (FieldCodec<bool>::read(j["active"], a, ctx, why)) {
                o.set_active(a);
            } else {
                fault(file + ": object '" + path + "': active: " + why);
            }
        }
        Vec3 v;
        if (j.contains("position")) {
            if (FieldCodec<Vec3>::read(j["position"], v, ctx, why)) {
                o.transform().set_local_position(v);
            } else {
                fault(file + ": object '" + path + "': position: " + why);
            }
        }
        if (j.contains("rotation")) {
            if (FieldCodec<Vec3>::read(j["rotation"], v, ctx, why)) {
                o.transform().set_local_euler_angles(v);
            } else {
                fault(file + ": object '" + path + "': rotation: " + why);
            }
        }
        if (j.contains("scale")) {
            if (FieldCodec<Vec3>::read(j["scale"], v, ctx, why)) {
                o.transform().set_local_scale(v);
            } else {
                fault(file + ": object '" + path + "': scale: " + why);
            }
        }
        if (j.contains("id")) {
            if (!j["id"].is_string()) {
                fault(file + ": object '" + path + "': id: expected string, got " + json_kind(j["id"]));
            } else {
                std::string id = j["id"].get<std::string>();
                if (ids_.count(id)) {
                    fault(file + ": object '" + path + "': id: duplicate id '" + id + "' (also on '" +
                          ids_[id]->path() + "')");
                } else {
                    ids_[id] = &o;
                }
            }
        }
        if (j.contains("components")) {
            const Json& comps = j["components"];
            if (!comps.is_array()) {
                fault(file + ": object '" + path + "': components: expected list, got " + json_kind(comps));
            } else {
                for (const Json& c : comps) build_component(o, c, file, path);
            }
        }
    }

    LoadContext context(const std::string& file, const std::string& path) {
        LoadContext ctx;
        ctx.file = file;
        ctx.object_path = path;
        ctx.fault = [this](const std::string& m) { fault(m); };
        return ctx;
    }

    void build_component(SceneObject& o, const Json& c, const std::string& file, const std::string& path) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            fault(file + ": object '" + path + "': component without a string 'type'");
            return;
        }
        std::string type = c["type"].get<std::string>();
        const TypeDesc* desc = registry().find(type);
        if (!desc || !desc->create) {
            fault(file + ": object '" + path + "': unknown component type '" + type + "'");
            return;
        }
        Component* comp = nullptr;
        if (type == "Transform") {
            comp = &o.transform();
        } else {
            comp = o.attach(desc->create());
        }
        set_fields(*comp, *desc, c, file, path);
    }

    void set_fields(Component& comp, const TypeDesc& desc, const Json& c, const std::string& file,
                    const std::string& path) {
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            std::string where = file + ": object '" + path + "': " + desc.name + "." + key;
            if (key == "enabled") {
                if (!comp.is_behaviour() || !it.value().is_boolean()) {
                    fault(where + ": expected bool on a behaviour");
                } else {
                    static_cast<Behaviour&>(comp).set_enabled(it.value().get<bool>());
                }
                continue;
            }
            const FieldDesc* f = desc.field(key);
            if (!f) {
                fault(file + ": object '" + path + "': " + desc.name + ": unknown field '" + key + "'");
                continue;
            }
            LoadContext ctx = context(file, path);
            ctx.component = desc.name;
            ctx.field = key;
            // A field set again (a prefab override) drops what its earlier value still had pending
            const void* key_comp = &comp;
            std::erase_if(deferred_, [&](const Deferred& d) { return d.component == key_comp && d.field == key; });
            ctx.defer_ref = [this, where, key_comp, key](const std::string& ref,
                                                         std::function<bool(SceneObject*, std::string&)> fn) {
                deferred_.push_back({key_comp, key, ref, std::move(fn), where});
            };
            std::string why;
            if (!f->read(comp, it.value(), ctx, why)) fault(where + ": " + why);
        }
    }

    SceneObject* find_target(const std::string& ref) {
        if (ref.empty()) return nullptr;
        if (ref[0] == '#') {
            auto it = ids_.find(ref.substr(1));
            return it == ids_.end() ? nullptr : it->second;
        }
        if (ref[0] == '@') {
            Transform* t = world_.template_root()->transform().find(ref.substr(1));
            return t ? &t->object() : nullptr;
        }
        auto slash = ref.find('/');
        std::string head = ref.substr(0, slash);
        Scene& scene = world_.building_scene() ? *world_.building_scene() : world_.active_scene();
        for (SceneObject* root : scene.roots()) {
            if (root->name() != head) continue;
            if (slash == std::string::npos) return root;
            if (Transform* t = root->transform().find(ref.substr(slash + 1))) return &t->object();
        }
        // Persistent objects can be named too
        for (SceneObject* root : world_.persistent_scene().roots()) {
            if (root->name() != head) continue;
            if (slash == std::string::npos) return root;
            if (Transform* t = root->transform().find(ref.substr(slash + 1))) return &t->object();
        }
        return nullptr;
    }

    void apply_overrides(SceneObject& root, const Json& ov, const std::string& file, const std::string& path) {
        if (!ov.is_object()) {
            fault(file + ": object '" + path + "': overrides: expected object, got " + json_kind(ov));
            return;
        }
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            SceneObject* target = &root;
            if (!it.key().empty()) {
                Transform* t = root.transform().find(it.key());
                if (!t) {
                    fault(file + ": object '" + path + "': overrides: no child '" + it.key() + "'");
                    continue;
                }
                target = &t->object();
            }
            std::string tpath = it.key().empty() ? path : path + "/" + it.key();
            if (!it.value().is_object()) {
                fault(file + ": object '" + tpath + "': overrides: expected object");
                continue;
            }
            for (auto f = it.value().begin(); f != it.value().end(); ++f) {
                const std::string& key = f.key();
                auto dot = key.find('.');
                if (dot == std::string::npos) {
                    Json single = Json::object();
                    single[key] = f.value();
                    apply_object_keys(*target, single, file, tpath, true);
                    continue;
                }
                std::string type = key.substr(0, dot);
                const TypeDesc* desc = registry().find(type);
                Component* comp = nullptr;
                if (desc) {
                    for (const auto& c : target->components()) {
                        if (c->type() == desc) {
                            comp = c.get();
                            break;
                        }
                    }
                }
                if (!comp) {
                    fault(file + ": object '" + tpath + "': overrides: no component '" + type + "'");
                    continue;
                }
                Json single = Json::object();
                single[key.substr(dot + 1)] = f.value();
                set_fields(*comp, *desc, single, file, tpath);
            }
        }
    }

    void resolve() {
        for (auto& d : deferred_) {
            SceneObject* target = find_target(d.ref);
            if (!target) {
                fault(d.where + ": dangling reference '" + d.ref + "'");
                continue;
            }
            std::string why;
            if (!d.assign(target, why)) fault(d.where + ": reference '" + d.ref + "': " + why);
        }
        deferred_.clear();
    }

    World& world_;
    std::string content_dir_;
    SceneLoadResult& result_;
    std::unordered_map<std::string, SceneObject*> ids_;
    std::vector<Deferred> deferred_;
    int depth_guard_ = 0;
};

}  // namespace

bool read_text_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

SceneLoadResult load_scene_text(World& world, const std::string& text, const std::string& file_label,
                                const std::string& content_dir) {
    SceneLoadResult result;
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        result.faults.push_back(file_label + ": not valid JSON");
        return result;
    }
    result.ok = true;
    world.begin_batch();
    Loader loader(world, content_dir, result);
    loader.load_root(doc, file_label);
    world.end_batch();
    return result;
}

SceneLoadResult load_scene_file(World& world, const std::string& path, const std::string& content_dir) {
    std::string text;
    if (!read_text_file(path, text)) {
        SceneLoadResult r;
        r.faults.push_back(path + ": cannot read the file");
        return r;
    }
    std::string label = path;
    if (!content_dir.empty() && label.rfind(content_dir + "/", 0) == 0) label = label.substr(content_dir.size() + 1);
    return load_scene_text(world, text, label, content_dir);
}

void install_json_scene_loader(World& world, std::string content_dir) {
    world.content_dir = content_dir;
    world.set_scene_loader([content_dir](World& w, const std::string& path, std::string& scene_name) {
        SceneLoadResult r = load_scene_file(w, path, content_dir);
        for (const auto& f : r.faults) log::error(f);
        scene_name = r.scene_name;
        return r.ok;
    });
}

}  // namespace th
