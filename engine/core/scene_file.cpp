/*
 * Turns scene JSON into live objects in a World, collecting problems as fault strings so that one
 * bad entry doesn't stop the rest. The entry functions read and parse the text, then hand the tree
 * to a Loader between begin_batch() and end_batch(). The Loader walks it depth first: build()
 * makes an object, sets its keys and components, then its children, and opens further files for
 * include and prefab entries. References met while fields are being set go into a shared deferred
 * list, tagged with the name scope they were written in. resolve() runs once both object lists are
 * built, so a reference may name an object that comes later in the file.
 */
#include "engine/core/scene_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unordered_map>

#include "engine/core/json_reader.h"
#include "engine/log/log.h"

namespace th {
namespace {

// Deeper object trees or include chains than these are refused: real content is far shallower, and the
// limits keep hostile files from exhausting the stack
constexpr int kMaxObjectDepth = 64;
// Compared with the chain of open files, which starts with the root file: the root plus 16 nested
// files is accepted, and one more is refused.
constexpr int kMaxFileDepth = 16;

// A reference waiting for resolve(). It owns copies of its strings, because the document and the
// paths they came from may be gone by the time it is looked up.
struct Deferred {
    // Used purely as an identity, together with `field`, to find what an override replaces; it is
    // not dereferenced.
    const void* component;
    std::string field;
    std::string ref;
    std::function<bool(SceneObject*, std::string&)> assign;
    std::string where; // file: object 'path': Type.field
    // An index into Loader::scopes_ and not a pointer, since that vector grows while more prefabs
    // are read.
    size_t scope;
};

// Names written inside a prefab file stay inside each instance of it: a path that starts with the prefab
// root's own name, and an "#id" given in the prefab, mean that instance's objects. Scope 0 is the scene.
struct Scope {
    // The name written in the prefab file, not the one the instance may be given. With a root
    // "Door" renamed to "FrontDoor" by its instance, "Door/Handle" inside the prefab still finds
    // this instance's handle.
    std::string root_name;
    // Null until the prefab's tree is built, and it stays null if that build is refused;
    // find_target() skips such a scope.
    SceneObject* root = nullptr;
    // The scope that was current when this one was opened, so its index is lower than this one's
    // and a walk along parents ends at 0.
    size_t parent = 0;
    // Filled as objects are built. References read it after the whole file, so an id may be used
    // before it is declared.
    std::unordered_map<std::string, SceneObject*> ids;
};

// The keys of one object entry, found in one pass over its members
struct ObjectKeys {
    // Applied in this order whatever order the file lists them in
    enum Key {
        Name,
        Tag,
        Layer,
        Active,
        Position,
        Rotation,
        Scale,
        Id,
        Components,
        Children,
        Prefab,
        Overrides,
        Include,
        Count
    };
    // Must keep the order of Key, because the same index is used for the enum, this table and
    // `slot`. Components is 8, so kOwnKeys is 9 and loops over own keys cover 0 to 8; a new key an
    // object sets on itself has to go before Children.
    static constexpr std::array<std::string_view, Count> kNames = {
        "name", "tag",        "layer",    "active", "position",  "rotation", "scale",
        "id",   "components", "children", "prefab", "overrides", "include"};
    // The keys an object sets on itself (the rest shape the tree)
    static constexpr int kOwnKeys = Components + 1;

    // A key the entry doesn't have leaves its slot as an empty JsonRef, which tests false.
    std::array<JsonRef, Count> slot;
    // Kept and not reported here, because the object's path for the message isn't known yet;
    // apply_object_keys() reports them.
    std::vector<std::string_view> unknown;

    explicit ObjectKeys(JsonRef j) {
        for (auto it = j.members().begin(); it != j.members().end(); ++it) {
            std::string_view key = it.key();
            int k = 0;
            while (k < Count && kNames[static_cast<size_t>(k)] != key)
                ++k;
            if (k == Count) {
                unknown.push_back(key);
            } else {
                // A repeated key: the last one counts
                slot[static_cast<size_t>(k)] = it.value();
            }
        }
    }
    JsonRef operator[](Key k) const { return slot[static_cast<size_t>(k)]; }
};

// Works on the text of the path alone, without touching the disk, so that two spellings of one
// file compare equal: "content/ui/../a.json" becomes "content/a.json". A symbolic link is not
// followed and counts as a file of its own.
std::string normal_path(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// Same words as json_kind() without building a tree for containers
std::string kind_of(JsonRef v) {
    switch (v.kind()) {
    case JsonRef::Kind::Array: return "list of " + std::to_string(v.size());
    case JsonRef::Kind::Object: return "object";
    default: return json_kind(v.to_json());
    }
}

// On failure `out` may already hold the first elements, so callers must drop it. [1, 2] gives "got
// list of 2", and [0, "x", 0] fails at element 1, as elements count from 0.
bool read_vec3(JsonRef v, Vec3& out, std::string& why) {
    if (!v.is_array() || v.size() != 3) {
        why = "expected list of 3 numbers, got " + kind_of(v);
        return false;
    }
    int i = 0;
    for (JsonRef e : v.elements()) {
        if (!e.is_number()) {
            why = "element " + std::to_string(i) + ": expected number, got " + kind_of(e);
            return false;
        }
        out[i++] = static_cast<float>(e.as_double());
    }
    return true;
}

std::string str(std::string_view s) {
    return std::string(s);
}

// Serves one load: the scopes, pending references and root index built up here belong to a single
// root file.
class Loader {
public:
    Loader(World& world, std::string content_dir, SceneLoadResult& result)
        : world_(world), content_dir_(std::move(content_dir)), result_(result) {
        // Scope 0, the scene. It must exist before anything is built, as ids are stored in the
        // current scope and the walks in find_target() end here.
        scopes_.emplace_back();
        // Both callbacks capture `this`, so the Loader must not be copied or moved once it is
        // built.
        ctx_.fault = [this](const std::string& m) { fault(m); };
        // Set once: a reference read while a field is being set waits for the end of the file
        ctx_.defer_ref = [this](const std::string& ref, std::function<bool(SceneObject*, std::string&)> fn) {
            // Depends on field_ describing the field being read, which set_field() sees to before
            // it calls a codec. The message prefix is built now because field_ merely points at
            // strings of the running call.
            deferred_.push_back({field_.component, str(field_.key), ref, std::move(fn), field_where(), current_scope_});
        };
    }

    void load_root(JsonRef doc, const std::string& file) {
        if (!doc.is_object()) {
            fault(file + ": expected a JSON object at the top, got " + kind_of(doc));
            return;
        }
        // The root file goes on the chain too, so an include or prefab entry that names it is
        // caught as a loop.
        open_files_.push_back(normal_path(resolve_path(file)));
        for (auto it = doc.members().begin(); it != doc.members().end(); ++it) {
            std::string_view key = it.key();
            // An unknown key is reported and otherwise ignored. "build_index" is accepted but
            // nothing in this loader reads it.
            if (key != "scene" && key != "objects" && key != "templates" && key != "build_index") {
                fault(file + ": unknown top-level key '" + str(key) + "'");
            }
        }
        if (JsonRef scene = doc.find("scene")) {
            if (scene.is_string()) {
                result_.scene_name = str(scene.as_string());
            } else {
                fault(file + ": scene: expected string, got " + kind_of(scene));
            }
        }
        if (JsonRef objects = doc.find("objects")) {
            if (!objects.is_array()) {
                fault(file + ": objects: expected list, got " + kind_of(objects));
            } else {
                for (JsonRef o : objects.elements())
                    build(o, nullptr, file, "", 0);
            }
        }
        // Templates are built like scene objects but under the template root. The parent path "@"
        // makes child_path() write their names as "@Name", the same form references use for them.
        if (JsonRef templates = doc.find("templates")) {
            if (!templates.is_array()) {
                fault(file + ": templates: expected list, got " + kind_of(templates));
            } else {
                for (JsonRef o : templates.elements())
                    build(o, &world_.template_root()->transform(), file, "@", 0);
            }
        }
        // Has to come after both lists: a scene object may refer to a template and a template to a
        // scene object.
        resolve();
        open_files_.pop_back();
    }

private:
    // An included or prefab file while its objects are built: its text and tree, and its place on the chain
    // of open files (for loop detection)
    class OpenFile {
    public:
        explicit OpenFile(Loader& loader) : loader_(&loader) {}
        // A copy would take a second entry off the chain when destroyed.
        OpenFile(const OpenFile&) = delete;
        OpenFile& operator=(const OpenFile&) = delete;
        ~OpenFile() {
            // Nested files are locals of deeper calls and have left the chain by now, so the last
            // entry is this file's own. A file that failed to open was never pushed and pops
            // nothing.
            if (open_) loader_->open_files_.pop_back();
        }
        // Call right after pushing the path; the destructor relies on the two going together.
        void mark_open() { open_ = true; }
        JsonDoc doc;

    private:
        Loader* loader_;
        bool open_ = false;
    };

    // Records the message and returns; the caller decides whether to skip the entry or go on.
    void fault(std::string message) { result_.faults.push_back(std::move(message)); }

    static std::string at(const std::string& file, const std::string& path) { return file + ": object '" + path + "'"; }
    // Where a fault about an include or prefab entry sits: under its parent, or at the top of the file
    static std::string entry_at(const std::string& file, const std::string& parent_path, const char* key) {
        if (parent_path.empty()) return file + ": " + key;
        return at(file, parent_path) + ": " + key;
    }

    // A path with a leading '/' is taken as it is, others are relative to the content folder:
    // "a.json" with the folder "content" gives "content/a.json". With no content folder the path
    // stays relative to the working directory.
    std::string resolve_path(const std::string& path) const {
        if (!path.empty() && path[0] == '/') return path;
        return content_dir_.empty() ? path : content_dir_ + "/" + path;
    }

    // Reads and parses `rel` and marks it open; false (with a fault at `where`) when it can't be read, is not
    // JSON, is already open further up the chain, or the chain is too long
    bool open_json(const std::string& rel, const std::string& where, OpenFile& file) {
        std::string full = normal_path(resolve_path(rel));
        // Checks the chain of files open now, not files_read, so one prefab can be used many times
        // side by side and just a file that leads back to itself is refused.
        if (std::find(open_files_.begin(), open_files_.end(), full) != open_files_.end()) {
            fault(where + ": loop: '" + rel + "' is already being read");
            return false;
        }
        if (static_cast<int>(open_files_.size()) > kMaxFileDepth) {
            fault(where + ": files nest deeper than " + std::to_string(kMaxFileDepth) + " at '" + rel + "'");
            return false;
        }
        std::string text;
        if (!read_text_file(full, text)) {
            fault(where + ": cannot read '" + rel + "'");
            return false;
        }
        // Listed once however often it is used, and before parsing, so a file with broken JSON is
        // listed as well.
        if (std::find(result_.files_read.begin(), result_.files_read.end(), full) == result_.files_read.end()) {
            result_.files_read.push_back(full);
        }
        std::string why;
        if (!file.doc.parse(std::move(text), why)) {
            // Names the file itself and not `where`, since the mistake is in its text and not in
            // the entry that asked for it.
            fault(rel + ": not valid JSON: " + why);
            return false;
        }
        open_files_.push_back(full);
        file.mark_open();
        return true;
    }

    // Builds the path used in messages: "" and "Door" give "Door", "@" and "Door" give "@Door",
    // "A/B" and "C" give "A/B/C".
    static std::string child_path(const std::string& parent, std::string_view name) {
        if (parent.empty()) return str(name);
        if (parent == "@") return "@" + str(name);
        std::string p;
        p.reserve(parent.size() + 1 + name.size());
        p.append(parent).append(1, '/').append(name);
        return p;
    }

    // Returns the object built for this entry, or null when it was refused; the loops over
    // siblings carry on either way. `depth` is 0 for top entries and grows by one per child level,
    // and also per include or prefab file, so chains of files count against the same limit.
    SceneObject* build(JsonRef j, Transform* parent, const std::string& file, const std::string& parent_path,
                       int depth) {
        if (depth > kMaxObjectDepth) {
            fault(at(file, parent_path) + ": hierarchy deeper than " + std::to_string(kMaxObjectDepth));
            return nullptr;
        }
        if (!j.is_object()) {
            fault(file + ": object under '" + parent_path + "': expected an object, got " + kind_of(j));
            return nullptr;
        }
        ObjectKeys keys(j);
        // Include is looked at before prefab: an entry with both is an include, and its "prefab"
        // key is reported as unknown beside it.
        if (JsonRef inc = keys[ObjectKeys::Include]) return build_include(j, inc, parent, file, parent_path, depth);
        if (JsonRef pre = keys[ObjectKeys::Prefab]) return build_prefab(keys, pre, parent, file, parent_path, depth);
        std::string_view name = "GameObject";
        if (JsonRef n = keys[ObjectKeys::Name]) {
            if (n.is_string()) {
                name = n.as_string();
            } else {
                // The object is still built, under the default name, so its children and
                // components are not lost.
                fault(file + ": object under '" + parent_path + "': name: expected string, got " + kind_of(n));
            }
        }
        SceneObject* o = world_.create_object(str(name), parent);
        std::string path = child_path(parent_path, name);
        // Own keys come before children, so a parent has its transform and components by the time
        // its children are created.
        apply_object_keys(*o, keys, file, path, false);
        build_children(*o, keys, file, path, depth);
        if (keys[ObjectKeys::Overrides]) {
            fault(at(file, path) + ": overrides: only a prefab instance takes overrides");
        }
        return o;
    }

    // For a prefab instance these children are added to the ones the prefab file gave it.
    void build_children(SceneObject& o, const ObjectKeys& keys, const std::string& file, const std::string& path,
                        int depth) {
        JsonRef kids = keys[ObjectKeys::Children];
        if (!kids) return;
        if (!kids.is_array()) {
            fault(at(file, path) + ": children: expected list, got " + kind_of(kids));
            return;
        }
        for (JsonRef k : kids.elements())
            build(k, &o.transform(), file, path, depth + 1);
    }

    // Puts the listed objects under the includer's own parent, as if they were written in its
    // place. No new scope is opened, so their ids share the includer's and can clash with them.
    SceneObject* build_include(JsonRef j, JsonRef inc, Transform* parent, const std::string& file,
                               const std::string& parent_path, int depth) {
        std::string where = entry_at(file, parent_path, "include");
        if (!inc.is_string()) {
            fault(where + ": expected string, got " + kind_of(inc));
            return nullptr;
        }
        for (auto it = j.members().begin(); it != j.members().end(); ++it) {
            if (it.key() != "include") fault(where + ": unknown key '" + str(it.key()) + "' beside an include");
        }
        std::string rel = str(inc.as_string());
        // Must outlive the loop below, as the JsonRefs read from it belong to its document.
        OpenFile opened(*this);
        if (!open_json(rel, where, opened)) return nullptr;
        JsonRef doc = opened.doc.root();
        JsonRef objects = doc.is_object() ? doc.find("objects") : JsonRef();
        if (!objects || !objects.is_array()) {
            fault(rel + ": an included file needs an 'objects' list");
            return nullptr;
        }
        for (auto it = doc.members().begin(); it != doc.members().end(); ++it) {
            if (it.key() != "objects") {
                fault(rel + ": unknown top-level key '" + str(it.key()) + "' in an included file");
            }
        }
        SceneObject* last = nullptr;
        for (JsonRef o : objects.elements()) {
            // Passes `rel` as the file so that faults name the included file, while the parent
            // path stays the includer's.
            if (SceneObject* built = build(o, parent, rel, parent_path, depth + 1)) last = built;
        }
        // An include can bring in several objects but build() returns one. This matters when a
        // prefab's root is itself an include: the last object built becomes the instance.
        return last;
    }

    // Builds the prefab's root in a scope of its own, then lays the instance's keys, extra
    // children and overrides over it, in that order. Later steps win, so a position on the
    // instance replaces the one in the prefab file.
    SceneObject* build_prefab(const ObjectKeys& keys, JsonRef pre, Transform* parent, const std::string& file,
                              const std::string& parent_path, int depth) {
        // The instance's own name, when it has a usable one, names it in messages from the start
        std::string instance_name;
        if (JsonRef n = keys[ObjectKeys::Name]; n && n.is_string()) instance_name = str(n.as_string());
        std::string where = instance_name.empty() ? entry_at(file, parent_path, "prefab")
                                                  : at(file, child_path(parent_path, instance_name)) + ": prefab";
        if (!pre.is_string()) {
            fault(where + ": expected string, got " + kind_of(pre));
            return nullptr;
        }
        std::string rel = str(pre.as_string());
        SceneObject* o = nullptr;
        {
            // The block closes the prefab file before the instance's own entries are handled, so a
            // child listed on the instance may use the same prefab again without counting as a
            // loop.
            OpenFile opened(*this);
            if (!open_json(rel, where, opened)) return nullptr;
            JsonRef doc = opened.doc.root();
            JsonRef root = doc.is_object() ? doc.find("root") : JsonRef();
            if (!root || !root.is_object()) {
                fault(rel + ": a prefab needs a 'root' object");
                return nullptr;
            }
            Scope scope;
            scope.parent = current_scope_;
            scope.root_name = "GameObject";
            if (JsonRef n = root.find("name"); n && n.is_string()) scope.root_name = str(n.as_string());
            size_t outer = current_scope_;
            // Scopes are added and not removed, because deferred references hold their indexes
            // until resolve(). The early returns above come before this step, so they leave
            // current_scope_ as it was.
            scopes_.push_back(std::move(scope));
            current_scope_ = scopes_.size() - 1;
            o = build(root, parent, rel, parent_path, depth + 1);
            // Goes through the index again because nested prefabs may have made the vector move.
            // They have restored current_scope_ by now, so it is this prefab's scope.
            scopes_[current_scope_].root = o;
            // From here on, ids and references belong to the file that placed the instance: an
            // "id" on the instance is visible to its neighbours.
            current_scope_ = outer;
        }
        if (!o) return nullptr;
        std::string path = child_path(parent_path, instance_name.empty() ? o->name() : instance_name);
        apply_object_keys(*o, keys, file, path, true);
        build_children(*o, keys, file, path, depth);
        // Last, so that an override can also reach children the instance has just added.
        if (JsonRef ov = keys[ObjectKeys::Overrides]) apply_overrides(*o, ov, file, path);
        return o;
    }

    // Walks the keys in enum order, so components are built after the name, tag, transform and id
    // are set.
    void apply_object_keys(SceneObject& o, const ObjectKeys& keys, const std::string& file, const std::string& path,
                           bool prefab_instance) {
        for (std::string_view key : keys.unknown)
            fault(at(file, path) + ": unknown key '" + str(key) + "'");
        // A plain object's name was taken when it was created
        for (int k = prefab_instance ? 0 : 1; k < ObjectKeys::kOwnKeys; ++k) {
            if (JsonRef v = keys.slot[static_cast<size_t>(k)]) {
                apply_object_key(o, static_cast<ObjectKeys::Key>(k), v, file, path);
            }
        }
    }

    // One object key by name (an override); false when it is not a key an object sets on itself
    bool apply_object_key(SceneObject& o, std::string_view key, JsonRef v, const std::string& file,
                          const std::string& path) {
        for (int k = 0; k < ObjectKeys::kOwnKeys; ++k) {
            if (ObjectKeys::kNames[static_cast<size_t>(k)] == key) {
                return apply_object_key(o, static_cast<ObjectKeys::Key>(k), v, file, path);
            }
        }
        return false;
    }

    // True means the key was one of the own keys, even when its value was bad and a fault was
    // recorded; otherwise an override would be reported a second time as not allowed.
    bool apply_object_key(SceneObject& o, ObjectKeys::Key key, JsonRef v, const std::string& file,
                          const std::string& path) {
        std::string why;
        // Reads `why` by reference when called, so `why` has to be filled first.
        auto bad = [&] { fault(at(file, path) + ": " + str(ObjectKeys::kNames[key]) + ": " + why); };
        Vec3 vec;
        if (key == ObjectKeys::Position || key == ObjectKeys::Rotation || key == ObjectKeys::Scale) {
            if (!read_vec3(v, vec, why)) {
                bad();
            } else if (key == ObjectKeys::Position) {
                o.transform().set_local_position(vec);
            } else if (key == ObjectKeys::Rotation) {
                o.transform().set_local_euler_angles(vec);
            } else {
                o.transform().set_local_scale(vec);
            }
        } else if (key == ObjectKeys::Name || key == ObjectKeys::Tag || key == ObjectKeys::Id) {
            if (!v.is_string()) {
                why = "expected string, got " + kind_of(v);
                bad();
            } else if (key == ObjectKeys::Name) {
                o.set_name(str(v.as_string()));
            } else if (key == ObjectKeys::Tag) {
                o.set_tag(str(v.as_string()));
            } else {
                std::string id = str(v.as_string());
                // The first object with an id keeps it. A duplicate is reported, its object stays
                // in the tree, and references go on finding the first one.
                auto [slot, fresh] = scopes_[current_scope_].ids.try_emplace(id, &o);
                if (!fresh) {
                    fault(at(file, path) + ": id: duplicate id '" + id + "' (also on '" + slot->second->path() + "')");
                }
            }
        } else if (key == ObjectKeys::Layer) {
            if (!FieldCodec<int>::read(v.to_json(), o.layer, ctx_, why)) bad();
        } else if (key == ObjectKeys::Active) {
            // Read into a local so that the state changes through set_active(), and not at all
            // when the value is bad.
            bool a = true;
            if (FieldCodec<bool>::read(v.to_json(), a, ctx_, why)) {
                o.set_active(a);
            } else {
                bad();
            }
        } else if (key == ObjectKeys::Components) {
            if (!v.is_array()) {
                fault(at(file, path) + ": components: expected list, got " + kind_of(v));
            } else {
                size_t i = 0;
                for (JsonRef c : v.elements())
                    build_component(o, c, i++, file, path);
            }
        } else {
            return false;
        }
        return true;
    }

    // Attaches one component and sets its fields in the order they are listed. A field that fails
    // is reported and the component stays on the object with the others set.
    void build_component(SceneObject& o, JsonRef c, size_t index, const std::string& file, const std::string& path) {
        JsonRef type_ref = c.is_object() ? c.find("type") : JsonRef();
        if (!type_ref || !type_ref.is_string()) {
            fault(at(file, path) + ": components[" + std::to_string(index) + "]: expected an object with a string " +
                  "'type', got " + kind_of(c));
            return;
        }
        std::string type = str(type_ref.as_string());
        const TypeDesc* desc = registry().find(type);
        // A described type without a create function can't be added from a file; Transform is let
        // through because it is not created here.
        if (!desc || (!desc->create && type != "Transform")) {
            fault(at(file, path) + ": " + type + ": unknown component type");
            return;
        }
        // An object already has its transform, so a "Transform" entry sets fields on that one.
        Component* comp = type == "Transform" ? &o.transform() : o.attach(desc->create());
        set_context(file, path, desc->name);
        for (auto it = c.members().begin(); it != c.members().end(); ++it) {
            // "type" chose the component and is not a field of it.
            if (it.key() != "type") set_field(*comp, *desc, it.key(), it.value(), file, path, false);
        }
    }

    // Where the fields about to be set sit, for codecs that report faults themselves
    void set_context(const std::string& file, const std::string& path, const std::string& type) {
        ctx_.file = file;
        ctx_.object_path = path;
        ctx_.component = type;
    }

    // The field being set right now
    struct FieldInProgress {
        // Points at the arguments of the running set_field() call to spare string copies. The
        // pointers may dangle once that call returns, so what must last has to be copied out.
        const void* component = nullptr;
        const std::string* file = nullptr;
        const std::string* path = nullptr;
        const std::string* type = nullptr;
        std::string_view key;
    };
    // Call this only after set_field() has filled field_, as the pointers start out null.
    std::string field_where() const {
        // "file: object 'path': Type.field", built in one buffer (every reference keeps one)
        std::string w;
        // The fixed text takes 14 characters (10 for ": object '", 3 for "': " and 1 for the dot),
        // so 16 extra avoids a second allocation.
        w.reserve(field_.file->size() + field_.path->size() + field_.type->size() + field_.key.size() + 16);
        w.append(*field_.file).append(": object '").append(*field_.path).append("': ");
        w.append(*field_.type).append(1, '.').append(field_.key);
        return w;
    }

    // `again`: the field may have been set before (a prefab override), so what that value still had pending
    // is dropped first
    void set_field(Component& comp, const TypeDesc& desc, std::string_view key, JsonRef value, const std::string& file,
                   const std::string& path, bool again) {
        // Comes first because both the messages below and defer_ref read it.
        field_ = {&comp, &file, &path, &desc.name, key};
        // The text is put together when a fault needs it, not for fields that read well.
        auto where = [&] { return field_where(); };
        // Handled before the described fields are searched, as it goes through Behaviour and not a
        // FieldDesc. The cast below relies on the is_behaviour() check.
        if (key == "enabled") {
            if (!comp.is_behaviour()) {
                fault(where() + ": only a behaviour can be enabled or disabled");
            } else if (!value.is_bool()) {
                fault(where() + ": expected bool, got " + kind_of(value));
            } else {
                static_cast<Behaviour&>(comp).set_enabled(value.as_bool());
            }
            return;
        }
        const FieldDesc* f = desc.field(str(key));
        if (!f) {
            fault(where() + ": unknown field");
            return;
        }
        const void* comp_key = &comp;
        if (again && !deferred_.empty()) {
            // Has to run before the new value is read, or it would drop that value's references
            // too. If a prefab sets a field to "#a" and the override sets it to a value with no
            // reference, the old "#a" would otherwise be assigned in resolve() and undo the
            // override.
            std::erase_if(deferred_, [&](const Deferred& d) { return d.component == comp_key && d.field == key; });
        }
        ctx_.field = key;
        std::string why;
        if (!f->read(comp, value.to_json(), ctx_, why)) fault(where() + ": " + why);
    }

    // First root of each name, in creation order
    using RootIndex = std::unordered_map<std::string_view, SceneObject*>;
    // The keys are views of the objects' names, so the objects must live and keep their names
    // while the index is in use. Roots about to be destroyed are left out, so a reference can't
    // land on one.
    static RootIndex index_roots(const std::vector<SceneObject*>& roots) {
        RootIndex index;
        index.reserve(roots.size());
        for (SceneObject* r : roots) {
            if (!r->destroy_pending()) index.try_emplace(r->name(), r);
        }
        return index;
    }

    // Splits at the first slash: "UI/Panel/Title" looks up the root "UI", then "Panel/Title" below
    // it. Without a slash the whole text is the root's name.
    static SceneObject* find_in(const RootIndex& roots, const std::string& ref) {
        auto slash = ref.find('/');
        auto it = roots.find(std::string_view(ref).substr(0, slash));
        if (it == roots.end()) return nullptr;
        if (slash == std::string::npos) return it->second;
        Transform* t = it->second->transform().find(ref.substr(slash + 1));
        return t ? &t->object() : nullptr;
    }

    // Tries the forms of a reference in a fixed order: "#id", the root name of an enclosing
    // prefab, "@template", a root of the scene, a persistent root. Null means nothing was found,
    // and resolve() reports it.
    SceneObject* find_target(const std::string& ref, size_t scope) {
        if (ref.empty()) return nullptr;
        if (ref[0] == '#') {
            std::string id = ref.substr(1);
            // Innermost scope first, then outwards to the scene
            for (size_t s = scope;; s = scopes_[s].parent) {
                if (auto it = scopes_[s].ids.find(id); it != scopes_[s].ids.end()) return it->second;
                if (s == 0) return nullptr;
            }
        }
        auto slash = ref.find('/');
        std::string_view head = std::string_view(ref).substr(0, slash);
        // Stops before scope 0, which has no prefab root. The innermost match wins when nested
        // prefabs have roots of the same name.
        for (size_t s = scope; s != 0; s = scopes_[s].parent) {
            const Scope& sc = scopes_[s];
            if (!sc.root || sc.root_name != head) continue;
            if (slash == std::string::npos) return sc.root;
            Transform* t = sc.root->transform().find(ref.substr(slash + 1));
            // Once the head matches a prefab root the search ends there, so a missing child is a
            // dangling reference and doesn't fall through to a scene object of the same name.
            return t ? &t->object() : nullptr;
        }
        if (ref[0] == '@') {
            // "@" alone names no template.
            if (ref.size() == 1) return nullptr;
            Transform* t = world_.template_root()->transform().find(ref.substr(1));
            return t ? &t->object() : nullptr;
        }
        // Built at the first reference that gets this far, so a load without such references
        // doesn't pay for it.
        if (!roots_indexed_) {
            // While a scene is being built its objects are not in the active scene yet, so the one
            // under construction is preferred.
            Scene& scene = world_.building_scene() ? *world_.building_scene() : world_.active_scene();
            scene_roots_ = scene.roots();
            persistent_roots_ = world_.persistent_scene().roots();
            scene_index_ = index_roots(scene_roots_);
            persistent_index_ = index_roots(persistent_roots_);
            roots_indexed_ = true;
        }
        // A scene root hides a persistent one of the same name.
        if (SceneObject* o = find_in(scene_index_, ref)) return o;
        // Persistent objects can be named too
        return find_in(persistent_index_, ref);
    }

    // The keys of `ov` are child paths below the instance, with "" for its root. In {"Lid":
    // {"tag": "x", "Foo.speed": 2}} the key without a dot sets an object key on Lid and the other
    // sets the field speed of its Foo component. A bad entry is reported and the rest still apply.
    void apply_overrides(SceneObject& root, JsonRef ov, const std::string& file, const std::string& path) {
        if (!ov.is_object()) {
            fault(at(file, path) + ": overrides: expected object, got " + kind_of(ov));
            return;
        }
        for (auto it = ov.members().begin(); it != ov.members().end(); ++it) {
            std::string child = str(it.key());
            SceneObject* target = &root;
            if (!child.empty()) {
                // Looked up entry by entry, so an earlier override that renames a child changes
                // the path later ones need.
                Transform* t = root.transform().find(child);
                if (!t) {
                    fault(at(file, path) + ": overrides: no child '" + child + "'");
                    continue;
                }
                target = &t->object();
            }
            std::string tpath = child.empty() ? path : path + "/" + child;
            JsonRef fields = it.value();
            if (!fields.is_object()) {
                fault(at(file, tpath) + ": overrides: expected object, got " + kind_of(fields));
                continue;
            }
            for (auto f = fields.members().begin(); f != fields.members().end(); ++f) {
                std::string_view key = f.key();
                auto dot = key.find('.');
                if (dot == std::string_view::npos) {
                    // "components" is turned away by name because apply_object_key() would accept
                    // it and attach more components.
                    if (key == "components" || !apply_object_key(*target, key, f.value(), file, tpath)) {
                        fault(at(file, tpath) + ": overrides: '" + str(key) + "' can't be overridden");
                    }
                    continue;
                }
                // Splits at the first dot, so anything after it, further dots included, is the
                // field name.
                std::string type = str(key.substr(0, dot));
                const TypeDesc* desc = registry().find(type);
                Component* comp = nullptr;
                if (desc) {
                    for (const auto& c : target->components()) {
                        // Matches the exact type, and the first live component of that type is
                        // taken; a second one of the same type can't be reached from here.
                        if (c->type() == desc && !c->destroyed()) {
                            comp = c.get();
                            break;
                        }
                    }
                }
                if (!comp) {
                    fault(at(file, tpath) + ": overrides: no component '" + type + "'");
                    continue;
                }
                set_context(file, tpath, desc->name);
                // Passes true because the prefab may have left a reference pending for this field.
                set_field(*comp, *desc, key.substr(dot + 1), f.value(), file, tpath, true);
            }
        }
    }

    void resolve() {
        // The list is walked while the callbacks run, so an assign function must not defer another
        // reference: growing the vector would invalidate `d`.
        for (auto& d : deferred_) {
            SceneObject* target = find_target(d.ref, d.scope);
            if (!target) {
                fault(d.where + ": dangling reference '" + d.ref + "'");
                continue;
            }
            std::string why;
            // The object was found but the field may still refuse it; the codec's own reason goes
            // into the fault.
            if (!d.assign(target, why)) fault(d.where + ": reference '" + d.ref + "': " + why);
        }
        deferred_.clear();
    }

    World& world_;
    std::string content_dir_;
    SceneLoadResult& result_;
    std::vector<Scope> scopes_;
    size_t current_scope_ = 0;
    std::vector<Deferred> deferred_;
    std::vector<std::string> open_files_;
    // Roots by name, built once every object exists (references resolve after the whole file)
    bool roots_indexed_ = false;
    std::vector<SceneObject*> scene_roots_;
    std::vector<SceneObject*> persistent_roots_;
    RootIndex scene_index_;
    RootIndex persistent_index_;
    // One context reused for every field: codecs read it during the call and keep nothing of it
    LoadContext ctx_;
    FieldInProgress field_;
};

} // namespace

// Reads the whole file or fails. `out` may have been resized on failure, so use it only when this
// returns true. An empty file succeeds with an empty string.
bool read_text_file(const std::string& path, std::string& out) {
    // Folders and devices open as streams too; only plain files are scene text
    std::error_code ec;
    // The error_code overloads report failure through `ec` and don't throw, so a missing file ends
    // in a plain false.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    // Binary mode keeps the bytes read equal to file_size(); newline translation could make the
    // read come up short and fail.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(out.data(), static_cast<std::streamsize>(size))) return false;
    return true;
}

namespace {

// Takes the text by value because the parser takes it over. `doc` must outlive the loader's walk,
// since the JsonRefs belong to it.
SceneLoadResult load_scene_owned(World& world, std::string text, const std::string& file_label,
                                 const std::string& content_dir) {
    SceneLoadResult result;
    JsonDoc doc;
    std::string why;
    // Returns before the batch begins, so text that isn't JSON leaves the world untouched.
    if (!doc.parse(std::move(text), why)) {
        result.faults.push_back(file_label + ": not valid JSON: " + why);
        return result;
    }
    // Means the text parsed, not that all went well: faults may still be added below, and objects
    // built before or after them stay.
    result.ok = true;
    world.begin_batch();
    Loader loader(world, content_dir, result);
    loader.load_root(doc.root(), file_label);
    world.end_batch();
    return result;
}

} // namespace

SceneLoadResult load_scene_text(World& world, const std::string& text, const std::string& file_label,
                                const std::string& content_dir) {
    return load_scene_owned(world, text, file_label, content_dir);
}

SceneLoadResult load_scene_file(World& world, const std::string& path, const std::string& content_dir) {
    std::string text;
    if (!read_text_file(path, text)) {
        SceneLoadResult r;
        r.faults.push_back(path + ": cannot read the file");
        return r;
    }
    std::string label = path;
    // Cuts the content folder off a path inside it: "content/levels/a.json" becomes
    // "levels/a.json". Messages get shorter, and resolve_path() puts the folder back, so the root
    // file still matches includes of itself.
    if (!content_dir.empty() && label.rfind(content_dir + "/", 0) == 0) label = label.substr(content_dir.size() + 1);
    return load_scene_owned(world, std::move(text), label, content_dir);
}

void install_json_scene_loader(World& world, std::string content_dir) {
    world.content_dir = content_dir;
    // The lambda keeps its own copy of the folder, so a later change to world.content_dir doesn't
    // reach it.
    world.set_scene_loader([content_dir](World& w, const std::string& path, std::string& scene_name) {
        SceneLoadResult r = load_scene_file(w, path, content_dir);
        for (const auto& f : r.faults)
            log::error("scene", f);
        scene_name = r.scene_name;
        // A scene with faults still counts as loaded, with the faults in the log; false means the
        // file couldn't be read or parsed, and scene_name is then empty.
        return r.ok;
    });
}

} // namespace th
