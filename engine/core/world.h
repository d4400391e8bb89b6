#pragma once
// The world owns every scene object: the loaded scene, the persistent objects that survive scene changes,
// and the hidden templates that scenes copy at run time. It runs the lifecycle hooks and the scene changes.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/scene_object.h"

namespace th {

class World;

class Scene {
public:
    const std::string& name() const { return name_; }
    int build_index() const { return build_index_; }
    const std::string& path() const { return path_; }
    bool is_loaded() const { return loaded_; }
    // Top-level objects in creation order
    std::vector<SceneObject*> roots() const;
    size_t object_count() const { return objects_.size(); }

private:
    friend class World;
    std::string name_;
    std::string path_;
    int build_index_ = -1;
    bool loaded_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

struct BuildEntry {
    std::string name;
    std::string path; // scene file, relative to the content folder or absolute
};

// Background scene load: progress runs from 0 to 1; `done` once the new scene is active.
struct AsyncLoad {
    float progress = 0.0f;
    bool done = false;
    bool allow_activation = true;
    int build_index = -1;
};

// Services that want to hear about objects going away (scheduler, tweens, physics)
class WorldListener {
public:
    virtual ~WorldListener() = default;
    virtual void on_behaviour_deactivated(Behaviour&) {}
    virtual void on_object_destroyed(SceneObject&) {}
    virtual void on_component_destroyed(Component&) {}
};

class Camera;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // Frees every object without running hooks (shutting down)
    void clear();

    // -- Objects ---------------------------------------------------------------------------------
    // Creates an active object in the active scene (or under `parent`, in the parent's scene)
    SceneObject* create_object(std::string name, Transform* parent = nullptr);
    // Copies `source` and its subtree with every component and field value; references that point
    // inside the source subtree point into the copy. The copy is placed at the given world pose.
    SceneObject* instantiate(const SceneObject& source, Transform* parent = nullptr);
    SceneObject* instantiate(const SceneObject& source, const Vec3& position, const Quat& rotation,
                             Transform* parent = nullptr);
    // Removal happens at the end of the frame, or after `delay` scaled seconds
    void destroy(SceneObject* object, float delay = 0.0f);
    void destroy(Component* component);
    // Moves a root object into the persistent set that scene loads leave alone
    void dont_destroy_on_load(SceneObject* object);
    bool is_persistent(const SceneObject& object) const;

    // Active objects only; the first in creation order
    SceneObject* find(const std::string& name) const;
    SceneObject* find_with_tag(const std::string& tag) const;
    std::vector<SceneObject*> find_all_with_tag(const std::string& tag) const;
    // First enabled camera on an active object tagged "MainCamera"
    Camera* main_camera() const;
    // Every live object (loaded scene, persistent, templates), creation order
    template <class F> void for_each_object(F&& fn) const {
        for (SceneObject* o : all_objects_) {
            if (o) fn(*o);
        }
    }
    size_t object_count() const;

    // -- Frame steps (called by the engine loop) -------------------------------------------------
    void run_starts();
    void run_updates();
    void run_fixed_updates();
    void run_late_updates();
    // Delayed removals, then pending removals, then a requested scene change
    void end_frame(float scaled_time);
    // Calls fn on every active, enabled, started behaviour (snapshot of the list)
    template <class F> void for_each_behaviour(F&& fn) { visit_started(behaviours_, fn); }

    // -- Scenes ----------------------------------------------------------------------------------
    void set_build_list(std::vector<BuildEntry> entries);
    const std::vector<BuildEntry>& build_list() const { return build_list_; }
    int build_index_of(const std::string& name) const;
    Scene& active_scene() { return *active_scene_; }
    const Scene& active_scene() const { return *active_scene_; }
    Scene& persistent_scene() { return *persistent_; }
    // Requests take effect at the end of the frame; false (with a debug line) for an unknown scene
    bool load_scene(int build_index);
    bool load_scene(const std::string& name);
    std::shared_ptr<AsyncLoad> load_scene_async(int build_index);
    // Loads at once (used at start-up and by tests); false and an empty scene when the file is bad
    bool load_scene_now(int build_index);
    // Loads a scene file that is not in the build list (fixtures, tools)
    bool load_scene_file_now(const std::string& path);
    int scene_changes() const { return scene_changes_; }

    // A scene file loader; set by the engine (the JSON loader in scene_file.h by default)
    using SceneLoader = std::function<bool(World&, const std::string& path, std::string& scene_name)>;
    void set_scene_loader(SceneLoader loader) { scene_loader_ = std::move(loader); }

    // Objects built between begin_batch and end_batch get their hooks in two passes at end_batch:
    // every creation first, then every enable notification (a loaded scene, a copied template).
    void begin_batch();
    void end_batch();
    bool batching() const { return batch_depth_ > 0; }
    // Loading a scene builds into this scene; templates go to the template container
    Scene* building_scene() const { return building_scene_; }
    SceneObject* template_root();

    void add_listener(WorldListener* listener);
    void remove_listener(WorldListener* listener);
    uint64_t next_object_id() { return ++last_id_; }

    // Content folder for scene paths in the build list
    std::string content_dir;

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class Transform;

    void register_object(SceneObject* object);
    void unregister_object(SceneObject* object);
    void index_name(SceneObject* object, const std::string& old_name);
    void index_tag(SceneObject* object, const std::string& old_tag);
    void register_component(Component* component);
    void on_active_changed(SceneObject& object);
    void activate_subtree(SceneObject& object);
    void deactivate_subtree(SceneObject& object);
    void awake_behaviour(Behaviour& b);
    void enable_behaviour(Behaviour& b);
    void disable_behaviour(Behaviour& b);
    void behaviour_enabled_changed(Behaviour& b);
    void refresh_active(SceneObject& object, bool parent_active, std::vector<SceneObject*>& became_active,
                        std::vector<SceneObject*>& became_inactive);
    // The hook lists of run_updates, run_fixed_updates and run_late_updates, in that order
    enum HookList : uint8_t { kUpdateList, kFixedUpdateList, kLateUpdateList, kHookLists };
    // Calls fn on each behaviour of `list` that is active, enabled and started. Behaviours listed during the
    // pass wait for the next one; one that stops being eligible during the pass is passed over when reached.
    template <class F> static void visit_started(const std::vector<Behaviour*>& list, F& fn) {
        size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = list[i];
            if (b && b->started_ && b->enabled_ && b->object_->active_in_hierarchy_ && !b->destroy_pending_) fn(*b);
        }
    }
    void queue_start(Behaviour& b);
    // Takes a behaviour off every list (it is being freed)
    void forget_behaviour(Behaviour& b);
    void destroy_now(SceneObject* object);
    void flush_destroyed();
    void unload_scene(Scene& scene);
    // False when the loader failed (the scene runs empty)
    bool perform_scene_change(int build_index);
    // Unloads the active scene and builds `file` into `scene`, which becomes the active one; `named_by_file`
    // gives it the name (and build index) the file states. `failure` (when not empty) is logged as an error
    // if the file does not load. Returns whether it loaded.
    bool replace_active_scene(std::unique_ptr<Scene> scene, const std::string& file, bool named_by_file,
                              const std::string& failure);
    Scene* scene_of_new_object(Transform* parent) const;
    void notify_scene_loaded(Scene& scene);
    // Name and tag indexes: every object under its name (or tag), in creation order
    using Index = std::unordered_map<std::string, std::vector<SceneObject*>>;
    // Calls fn(object) on the findable objects (active, not being removed) under `key`, in creation order,
    // until fn returns true
    template <class F> static void each_found(const Index& index, const std::string& key, F&& fn);

    std::unique_ptr<Scene> active_scene_;
    std::unique_ptr<Scene> persistent_;
    SceneObject* template_root_ = nullptr;
    Scene* building_scene_ = nullptr;

    std::vector<SceneObject*> all_objects_; // creation order; null holes compacted at end of frame
    std::vector<Behaviour*> behaviours_;    // creation order; null holes compacted at end of frame
    // The behaviours whose type has update, fixed_update or late_update: creation order, null holes compacted
    // at the end of the frame. A behaviour stays listed while inactive or disabled, so its place never changes.
    std::vector<Behaviour*> hook_lists_[kHookLists];
    // Behaviours that may need their start: each listed once (start_queued_), taken off at the next start pass
    std::vector<Behaviour*> pending_start_;
    Index by_name_;
    Index by_tag_;
    std::vector<SceneObject*> pending_destroy_;
    std::vector<Component*> pending_component_destroy_;
    struct DelayedDestroy {
        ObjectRef object;
        float due;
    };
    std::vector<DelayedDestroy> delayed_destroy_;
    float scaled_time_ = 0.0f;
    bool holes_ = false;

    int batch_depth_ = 0;
    std::vector<SceneObject*> batch_objects_;

    std::vector<BuildEntry> build_list_;
    int requested_scene_ = -1;
    std::vector<std::pair<std::shared_ptr<AsyncLoad>, int>> async_loads_;
    int scene_changes_ = 0;
    SceneLoader scene_loader_;
    std::vector<WorldListener*> listeners_;
    uint64_t last_id_ = 0;
};

// The world that free helpers (find, instantiate, destroy) act on
// With none installed: a warning once and an idle one (engine/log/service.h)
World& current_world();
void set_current_world(World* world);

} // namespace th
