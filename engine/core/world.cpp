/*
 * Owns the objects through their scenes and takes behaviours from awake and enable through start
 * and updates to disable and destroy. Objects and behaviours also sit in flat lists and name and
 * tag indexes. Removal leaves null gaps in the flat lists, so indexes into them stay valid until
 * end_frame closes the gaps. Inside a batch, awake and enable hooks wait until the outermost batch
 * ends. Destroy calls mark and queue, and flush_destroyed frees. end_frame carries out what was
 * put off: due removals first, then a requested scene change, then compaction.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/log/assert.h"
#include "engine/log/log.h"
#include "engine/log/service.h"

namespace th {
namespace {
ServiceSlot<World> g_current_world("world", "no world installed; using an idle empty one");

// A parent is listed before its children, so walking the result backwards reaches children first;
// destroy_now frees in that order.
void collect_subtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children())
        collect_subtree(c->object(), out);
}
} // namespace

Random& random() {
    static Random r;
    return r;
}

World& current_world() {
    return g_current_world.get();
}
void set_current_world(World* world) {
    g_current_world.install(world);
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (!o->transform().parent()) out.push_back(o.get());
    }
    // Storage order is not enough: dont_destroy_on_load moves objects between scenes and appends
    // them in the order they were moved.
    std::sort(out.begin(), out.end(), [](SceneObject* a, SceneObject* b) { return a->id() < b->id(); });
    return out;
}

World::World() {
    active_scene_ = std::make_unique<Scene>();
    active_scene_->name_ = "Untitled";
    active_scene_->loaded_ = true;
    // Objects in this second scene survive scene changes, because replace_active_scene unloads
    // just the active one.
    persistent_ = std::make_unique<Scene>();
    persistent_->name_ = "DontDestroyOnLoad";
    persistent_->loaded_ = true;
}

World::~World() {
    clear();
    g_current_world.release(this);
}

void World::clear() {
    // Tear down without hooks: the game is gone
    listeners_.clear();
    for (Scene* s : {active_scene_.get(), persistent_.get()}) {
        // Children before parents, newest first
        while (!s->objects_.empty())
            s->objects_.pop_back();
    }
    all_objects_.clear();
    behaviours_.clear();
    for (auto& list : hook_lists_)
        list.clear();
    pending_start_.clear();
    by_name_.clear();
    by_tag_.clear();
    pending_destroy_.clear();
    pending_component_destroy_.clear();
    delayed_destroy_.clear();
    batch_objects_.clear();
    template_root_ = nullptr;
}

// -- Registration -------------------------------------------------------------------------------------

Scene* World::scene_of_new_object(Transform* parent) const {
    // A parent's scene takes precedence even while a file is being built. set_parent does not
    // change scene_, so parent and child can later belong to different scenes.
    if (parent) return parent->object().scene();
    if (building_scene_) return building_scene_;
    return active_scene_.get();
}

SceneObject* World::create_object(std::string name, Transform* parent) {
    Scene* scene = scene_of_new_object(parent);
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* o = owned.get();
    o->scene_ = scene;
    scene->objects_.push_back(std::move(owned));
    if (parent) {
        // The link has to exist before register_object, which derives the object's active state
        // from its parent.
        o->transform_->parent_ = parent;
        parent->children_.push_back(o->transform_);
    }
    register_object(o);
    return o;
}

void World::register_object(SceneObject* o) {
    o->in_world_ = true;
    o->world_index_ = all_objects_.size();
    all_objects_.push_back(o);
    // Appending keeps these lists sorted by id only while newer objects have higher ids;
    // index_insert's binary search needs that order.
    by_name_[o->name_].push_back(o);
    by_tag_[o->tag_].push_back(o);
    Transform* p = o->transform_->parent();
    o->active_in_hierarchy_ = o->active_self_ && (!p || p->object().active_in_hierarchy_);
    // Objects created during a batch are remembered here so that end_batch can run the awake and
    // enable hooks of their behaviours.
    if (batch_depth_ > 0) batch_objects_.push_back(o);
    for (auto& c : o->components_)
        register_component(c.get());
}

// Gives a behaviour a slot in behaviours_ and in one list per frame hook it has, and stores the
// slot numbers so forget_behaviour can blank them without a search. It is queued for start even
// when inactive; run_starts drops it then, and activation queues it again. Outside a batch, awake
// and on_enable run before attach returns.
void World::register_component(Component* c) {
    if (!c->is_behaviour()) return;
    auto* b = static_cast<Behaviour*>(c);
    b->list_index_ = behaviours_.size();
    behaviours_.push_back(b);
    constexpr BehaviourHook kListHooks[kHookLists] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
    for (size_t k = 0; k < kHookLists; ++k) {
        // The hook flags must be set by now, as the templated add_component does through
        // note_hooks: an unflagged hook gets no slot and is not looked at again.
        if (!b->has_hook(kListHooks[k])) continue;
        b->hook_index_[k] = static_cast<uint32_t>(hook_lists_[k].size());
        hook_lists_[k].push_back(b);
    }
    queue_start(*b);
    if (batch_depth_ == 0 && c->object_->active_in_hierarchy_) {
        awake_behaviour(*b);
        enable_behaviour(*b);
    }
}

namespace {
void index_insert(std::vector<SceneObject*>& list, SceneObject* o) {
    // A renamed or retagged object goes back to its place by id, so lookups keep preferring the
    // lowest id: inserting 5 into 2, 7 gives 2, 5, 7.
    auto it =
        std::lower_bound(list.begin(), list.end(), o, [](SceneObject* a, SceneObject* b) { return a->id() < b->id(); });
    list.insert(it, o);
}
void index_erase(std::unordered_map<std::string, std::vector<SceneObject*>>& map, const std::string& key,
                 SceneObject* o) {
    auto it = map.find(key);
    if (it == map.end()) return;
    // Each object is listed once. Searched from the back: removals mostly take the newest objects (effects,
    // projectiles, and scene unloads, which go newest first), so little of the list moves
    auto& list = it->second;
    auto found = std::find(list.rbegin(), list.rend(), o);
    // A reverse iterator's base() lies one past its element, so it is advanced once first. For a
    // match on the last element, found.base() would be end().
    if (found != list.rend()) list.erase(std::next(found).base());
    // Dropping empty lists keeps names that are no longer used from piling up in the map.
    if (list.empty()) map.erase(it);
}
} // namespace

void World::index_name(SceneObject* o, const std::string& old_name) {
    // The object already carries its new name, so the entry to remove can be found only under the
    // old one.
    index_erase(by_name_, old_name, o);
    index_insert(by_name_[o->name_], o);
}

void World::index_tag(SceneObject* o, const std::string& old_tag) {
    index_erase(by_tag_, old_tag, o);
    index_insert(by_tag_[o->tag_], o);
}

void World::unregister_object(SceneObject* o) {
    index_erase(by_name_, o->name_, o);
    index_erase(by_tag_, o->tag_, o);
    if (o->world_index_ < all_objects_.size() && all_objects_[o->world_index_] == o) {
        // Blanked rather than erased: erasing would shift the later objects and make their
        // world_index_ wrong, and would disturb a loop that is walking the list.
        all_objects_[o->world_index_] = nullptr;
        holes_ = true;
    }
    for (auto& c : o->components_) {
        if (c->is_behaviour()) forget_behaviour(static_cast<Behaviour&>(*c));
    }
    // Without this, an object freed before its batch ends would leave end_batch with a dangling
    // pointer.
    std::erase(batch_objects_, o);
    o->in_world_ = false;
}

void World::forget_behaviour(Behaviour& b) {
    if (b.list_index_ < behaviours_.size() && behaviours_[b.list_index_] == &b) {
        behaviours_[b.list_index_] = nullptr;
        holes_ = true;
    }
    for (size_t k = 0; k < kHookLists; ++k) {
        auto& list = hook_lists_[k];
        // These gaps need no flag of their own, because blanking the behaviours_ slot above has
        // set holes_ for the next compaction.
        if (b.hook_index_[k] < list.size() && list[b.hook_index_[k]] == &b) list[b.hook_index_[k]] = nullptr;
    }
    if (b.start_queued_) {
        // The entry is overwritten, not erased, because run_starts may be walking this list by
        // index, for instance when a start hook loads a scene at once.
        std::replace(pending_start_.begin(), pending_start_.end(), &b, static_cast<Behaviour*>(nullptr));
        b.start_queued_ = false;
    }
}

void World::queue_start(Behaviour& b) {
    // The two flags give a behaviour at most one place in the queue and one start in its life.
    if (b.started_ || b.start_queued_) return;
    b.start_queued_ = true;
    pending_start_.push_back(&b);
}

size_t World::object_count() const {
    size_t n = 0;
    // Gaps are skipped, while objects marked for destruction still count until they are really
    // removed.
    for (SceneObject* o : all_objects_)
        n += o != nullptr;
    return n;
}

// -- Lifecycle -----------------------------------------------------------------------------------------

void World::awake_behaviour(Behaviour& b) {
    if (b.awoken_ || b.destroy_pending_) return;
    // Set before the hook runs, so an awake that switches its own object off and on again is not
    // called a second time.
    b.awoken_ = true;
    b.awake();
}

void World::enable_behaviour(Behaviour& b) {
    if (!b.enabled_ || b.enable_notified_ || b.destroy_pending_ || !b.object_->active_in_hierarchy_) return;
    // This flag pairs the hooks: on_disable runs only after an on_enable. Setting it first lets a
    // behaviour that disables itself inside on_enable receive its on_disable at once.
    b.enable_notified_ = true;
    b.on_enable();
}

void World::disable_behaviour(Behaviour& b) {
    if (!b.enable_notified_) return;
    b.enable_notified_ = false;
    b.on_disable();
}

void World::behaviour_enabled_changed(Behaviour& b) {
    // On an inactive object the new flag is just stored; on_active_changed reads it when the
    // object becomes active.
    if (!b.object_->in_world_ || !b.object_->active_in_hierarchy_) return;
    if (batch_depth_ > 0) {
        // The batch's end runs the hooks; the start must still come
        if (b.enabled_) queue_start(b);
        return;
    }
    if (b.enabled_) {
        awake_behaviour(b);
        enable_behaviour(b);
        queue_start(b);
    } else {
        disable_behaviour(b);
    }
}

// Recomputes active_in_hierarchy_ for a whole subtree without running hooks, and records just the
// objects whose state flipped. If a parent is switched off, a child that was on goes into down,
// while a child that was already off itself is in neither list. Hooks run afterwards and so see
// settled flags everywhere.
void World::refresh_active(SceneObject& o, bool parent_active, std::vector<SceneObject*>& up,
                           std::vector<SceneObject*>& down) {
    bool now = o.active_self_ && parent_active;
    if (now != o.active_in_hierarchy_) {
        o.active_in_hierarchy_ = now;
        (now ? up : down).push_back(&o);
    }
    for (Transform* c : o.transform_->children_)
        refresh_active(c->object(), now, up, down);
}

void World::on_active_changed(SceneObject& o) {
    if (!o.in_world_) return;
    Transform* p = o.transform_->parent();
    std::vector<SceneObject*> up, down;
    refresh_active(o, !p || p->object().active_in_hierarchy_, up, down);
    for (SceneObject* d : down) {
        for (auto& c : d->components_) {
            if (!c->is_behaviour()) continue;
            auto& b = static_cast<Behaviour&>(*c);
            disable_behaviour(b);
            // Listeners hear of every behaviour on a deactivated object, even of one that was
            // disabled and so gets no on_disable.
            for (WorldListener* l : listeners_)
                l->on_behaviour_deactivated(b);
        }
    }
    if (up.empty()) return;
    if (batch_depth_ > 0) {
        // The batch's end runs the hooks; the starts must still come
        for (SceneObject* u : up) {
            for (auto& c : u->components_) {
                if (c->is_behaviour() && static_cast<Behaviour&>(*c).enabled_) queue_start(static_cast<Behaviour&>(*c));
            }
        }
        return;
    }
    // Every creation first, then every enable notification
    std::vector<Behaviour*> list;
    for (SceneObject* u : up) {
        for (auto& c : u->components_) {
            if (c->is_behaviour()) list.push_back(static_cast<Behaviour*>(c.get()));
        }
    }
    // Hooks can free objects, for example through an immediate scene load, so the gathered
    // behaviours are held as checked handles. An awake may also deactivate objects, which is why
    // the active state is tested again for each one.
    std::vector<Ref<Behaviour>> refs(list.begin(), list.end());
    for (auto& r : refs) {
        if (r && r->object_->active_in_hierarchy_) awake_behaviour(*r);
    }
    for (auto& r : refs) {
        if (!r) continue;
        enable_behaviour(*r);
        // Here it matters that queue_start ignores behaviours already started: reactivation
        // enables them again but does not start them again.
        if (r->enabled_) queue_start(*r);
    }
}

void World::begin_batch() {
    ++batch_depth_;
}

void World::end_batch() {
    // Batches nest: an inner end only lowers the depth, and an end without a matching begin does
    // nothing.
    if (batch_depth_ == 0 || --batch_depth_ > 0) return;
    // No hook runs while the list is gathered, so the objects are all alive here; the hooks themselves may
    // remove behaviours, hence the checked handles
    std::vector<Ref<Behaviour>> list;
    for (SceneObject* o : batch_objects_) {
        for (auto& c : o->components_) {
            if (c->is_behaviour()) list.emplace_back(static_cast<Behaviour*>(c.get()));
        }
    }
    // The depth is already zero here, so objects created by the hooks below get their own hooks at
    // once and must not be collected again.
    batch_objects_.clear();
    for (auto& b : list) {
        // Behaviours on inactive objects stay unawoken; on_active_changed wakes them when the
        // object is first activated.
        if (b && b->object_->active_in_hierarchy_) awake_behaviour(*b);
    }
    for (auto& b : list) {
        if (b) enable_behaviour(*b);
    }
}

void World::run_starts() {
    if (pending_start_.empty()) return;
    // Waiting behaviours start in creation order. Each is taken off the list when reached: one that cannot
    // start yet (inactive, disabled) is listed again when it is activated or enabled. Starts may activate or
    // create more behaviours; those are listed behind and start in this same pass.
    auto earlier = [](const Behaviour* a, const Behaviour* b) {
        // Blanked entries sort to the back, and two blanks compare as equal, which std::sort needs
        // from its ordering. Waiting slots 4, null, 2 become 2, 4, null.
        if (!a || !b) return a != nullptr && b == nullptr;
        return a->list_index_ < b->list_index_;
    };
    // Mostly in order already: new behaviours are listed as they are created
    if (!std::is_sorted(pending_start_.begin(), pending_start_.end(), earlier))
        std::sort(pending_start_.begin(), pending_start_.end(), earlier);
    // Start hooks may append to the list and reallocate it, so the loop uses an index and reads
    // the size again on each turn.
    for (size_t i = 0; i < pending_start_.size(); ++i) {
        Behaviour* b = pending_start_[i];
        if (!b) continue;
        // Cleared before the checks, so a behaviour passed over now can be queued again once it is
        // enabled or activated.
        b->start_queued_ = false;
        if (b->started_ || b->destroy_pending_ || !b->enabled_ || !b->object_->active_in_hierarchy_) continue;
        b->started_ = true;
        b->start();
    }
    pending_start_.clear();
}

void World::run_updates() {
    auto hook = [](Behaviour& b) { b.update(); };
    // The list holds just the behaviours whose flag for this hook was set at registration, so the
    // others cost nothing per frame. The fixed and late passes work the same way.
    visit_started(hook_lists_[kUpdateList], hook);
}
void World::run_fixed_updates() {
    auto hook = [](Behaviour& b) { b.fixed_update(); };
    visit_started(hook_lists_[kFixedUpdateList], hook);
}
void World::run_late_updates() {
    auto hook = [](Behaviour& b) { b.late_update(); };
    visit_started(hook_lists_[kLateUpdateList], hook);
}

// -- Finding ----------------------------------------------------------------------------------------------

template <class F> void World::each_found(const Index& index, const std::string& key, F&& fn) {
    auto it = index.find(key);
    if (it == index.end()) return;
    for (SceneObject* o : it->second) {
        // The callback returns true to stop the walk. It runs directly over the index's list, so
        // it must not rename, retag or create objects.
        if (o->active_in_hierarchy_ && !o->destroy_pending_ && fn(*o)) return;
    }
}

// Among active objects that share the name, the one with the lowest id wins.
SceneObject* World::find(const std::string& name) const {
    SceneObject* found = nullptr;
    each_found(by_name_, name, [&](SceneObject& o) {
        found = &o;
        return true;
    });
    return found;
}

SceneObject* World::find_with_tag(const std::string& tag) const {
    SceneObject* found = nullptr;
    each_found(by_tag_, tag, [&](SceneObject& o) {
        found = &o;
        return true;
    });
    return found;
}

std::vector<SceneObject*> World::find_all_with_tag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    each_found(by_tag_, tag, [&](SceneObject& o) {
        out.push_back(&o);
        return false;
    });
    return out;
}

Camera* World::main_camera() const {
    Camera* found = nullptr;
    each_found(by_tag_, "MainCamera", [&](SceneObject& o) {
        for (auto& c : o.components_) {
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled() && !cam->destroyed()) {
                found = cam;
                return true;
            }
        }
        // A tagged object without a usable camera does not end the search; the next object with
        // the tag is tried.
        return false;
    });
    return found;
}

// -- Copying ------------------------------------------------------------------------------------------------

namespace {
// First stage of a copy: builds the object tree with names, tags, flags and local poses, but no
// components beyond the transforms. It records each source object and transform with its copy in
// ctx, so that references can be redirected later. It must run inside a batch, as the copies are
// not complete yet.
SceneObject* clone_tree(World& world, const SceneObject& src, Transform* parent, CopyContext& ctx,
                        std::vector<std::pair<const SceneObject*, SceneObject*>>& pairs) {
    SceneObject* dst = world.create_object(src.name(), parent);
    dst->set_tag(src.tag());
    dst->layer = src.layer;
    dst->set_active(src.active_self());
    Transform& t = dst->transform();
    t.set_local_position(src.transform().local_position());
    t.set_local_rotation(src.transform().local_rotation());
    t.set_local_scale(src.transform().local_scale());
    ctx.objects[&src] = dst;
    ctx.components[&src.transform()] = &dst->transform();
    pairs.emplace_back(&src, dst);
    for (Transform* c : src.transform().children())
        clone_tree(world, c->object(), &t, ctx, pairs);
    return dst;
}
} // namespace

SceneObject* World::instantiate(const SceneObject& source, Transform* parent) {
    CopyContext ctx;
    std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
    begin_batch();
    SceneObject* root = clone_tree(*this, source, parent, ctx, pairs);
    // Components second, so references can map onto any object of the copy
    std::vector<std::pair<const Component*, Component*>> comps;
    for (auto& [src, dst] : pairs) {
        // Index 0 is the transform, which create_object made and clone_tree has already filled in.
        for (size_t i = 1; i < src->components().size(); ++i) {
            const Component* sc = src->components()[i].get();
            const TypeDesc* desc = sc->type();
            if (!desc || !desc->create) {
                log::debug("world", "copy of '" + src->path() + "': component '" + sc->type_name() +
                                        "' can't be copied (unregistered)");
                continue;
            }
            auto made = desc->create();
            if (sc->is_behaviour()) {
                // Written straight to the field before attaching, because the component has no
                // object yet and behaviour_enabled_changed would need one.
                static_cast<Behaviour*>(made.get())->enabled_ = static_cast<const Behaviour*>(sc)->enabled_;
            }
            Component* dc = dst->attach(std::move(made));
            comps.emplace_back(sc, dc);
            ctx.components[sc] = dc;
        }
    }
    // Field values come last: by now ctx maps every component that was copied, so a field can
    // refer to one that was attached later.
    for (auto& [sc, dc] : comps) {
        for (const FieldDesc& f : sc->type()->fields)
            f.copy(*sc, *dc, ctx);
    }
    // Unless an outer batch is open, awake and on_enable run here and find the copied fields in
    // place.
    end_batch();
    return root;
}

SceneObject* World::instantiate(const SceneObject& source, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    // The outer batch holds the hooks back until the pose is set; the batch inside the other
    // overload only lowers the depth. The pose is in world space, even under a parent.
    begin_batch();
    SceneObject* o = instantiate(source, parent);
    o->transform().set_position(position);
    o->transform().set_rotation(rotation);
    end_batch();
    return o;
}

// -- Removal ------------------------------------------------------------------------------------------------

void World::destroy(SceneObject* object, float delay) {
    if (!object || object->destroy_pending_) return;
    if (delay > 0.0f) {
        // The time counts from the last end_frame. With scaled_time_ at 10 and a delay of 0.5, the
        // object outlives end_frame(10.4) and goes in end_frame(10.5). It is not marked as pending
        // meanwhile, so an immediate destroy still works.
        delayed_destroy_.push_back({ObjectRef(object), scaled_time_ + delay});
        return;
    }
    std::vector<SceneObject*> subtree;
    collect_subtree(*object, subtree);
    // The whole subtree is marked so that lookups by name and tag skip it from now on. Only its
    // top is queued, since destroy_now gathers the subtree again; on_disable also waits until
    // then.
    for (SceneObject* o : subtree)
        o->destroy_pending_ = true;
    pending_destroy_.push_back(object);
}

void World::destroy(Component* component) {
    if (!component || component->destroy_pending_) return;
    // An object cannot exist without its transform, so destroying the transform means destroying
    // the object.
    if (dynamic_cast<Transform*>(component)) {
        destroy(&component->object());
        return;
    }
    component->destroy_pending_ = true;
    // on_disable runs right away, while on_destroy and the freeing wait for flush_destroyed.
    if (component->is_behaviour()) disable_behaviour(static_cast<Behaviour&>(*component));
    pending_component_destroy_.push_back(component);
}

// Works in three passes over the subtree: every on_disable, then every on_destroy with the
// listener calls, then the freeing. During the hooks a behaviour can therefore still reach its
// siblings, parent and children. Components already disabled get no second on_disable.
void World::destroy_now(SceneObject* root) {
    std::vector<SceneObject*> subtree;
    collect_subtree(*root, subtree);
    std::vector<ObjectRef> refs(subtree.begin(), subtree.end());
    for (auto& r : refs) {
        if (!r) continue;
        r->destroy_pending_ = true;
        for (auto& c : r->components_) {
            if (!c->is_behaviour()) continue;
            auto& b = static_cast<Behaviour&>(*c);
            disable_behaviour(b);
        }
    }
    for (auto& r : refs) {
        if (!r) continue;
        for (auto& c : r->components_) {
            if (c->is_behaviour()) {
                auto& b = static_cast<Behaviour&>(*c);
                // A behaviour that never awoke gets no on_destroy. The flag is cleared first, so
                // the hook cannot run twice.
                if (b.awoken_) {
                    b.awoken_ = false;
                    b.on_destroy();
                }
            }
            for (WorldListener* l : listeners_)
                l->on_component_destroyed(*c);
        }
        for (WorldListener* l : listeners_)
            l->on_object_destroyed(*r);
    }
    // Children first, each taken out of its parent's child list before it is freed, so no list is left
    // holding a dead transform (the subtree includes children re-parented in from another scene)
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* o = *it;
        unregister_object(o);
        o->transform_->detach_from_parent();
        // A hook may have parented an object under this one after the subtree was gathered: it stays, as a root
        for (Transform* c : o->transform_->children_)
            c->parent_ = nullptr;
        o->transform_->children_.clear();
        // Uses the object's own scene rather than the root's, because a re-parented child may be
        // owned by another one.
        auto& list = o->scene_->objects_;
        // Search from the back: short-lived objects (projectiles, effects) are the recent ones
        auto found = std::find_if(list.rbegin(), list.rend(), [o](const auto& p) { return p.get() == o; });
        if (found != list.rend()) list.erase(std::next(found).base());
    }
}

void World::flush_destroyed() {
    // Destroy hooks may ask for further removals, so the passes repeat until both queues are
    // empty.
    while (!pending_component_destroy_.empty() || !pending_destroy_.empty()) {
        // The queue is moved out before it is walked, because hooks can add to the member list
        // during the loop.
        auto comps = std::move(pending_component_destroy_);
        pending_component_destroy_.clear();
        for (Component* c : comps) {
            SceneObject* o = c->object_;
            if (!o || o->destroy_pending_) continue; // goes with its object
            if (c->is_behaviour()) {
                auto* b = static_cast<Behaviour*>(c);
                if (b->awoken_) b->on_destroy();
                // The world's lists must let go of the behaviour before the erase below frees it.
                forget_behaviour(*b);
            }
            for (WorldListener* l : listeners_)
                l->on_component_destroyed(*c);
            std::erase_if(o->components_, [c](const auto& p) { return p.get() == c; });
        }
        auto objs = std::move(pending_destroy_);
        pending_destroy_.clear();
        std::vector<ObjectRef> refs(objs.begin(), objs.end());
        for (auto& r : refs) {
            // An object parented under another one after that one was queued may be freed with it;
            // its handle then tests false and it is skipped.
            if (r) destroy_now(r.get());
        }
    }
}

// Hands ownership of a whole tree to the persistent scene. Only the owning pointers move, so
// object addresses, handles and index entries stay valid.
void World::dont_destroy_on_load(SceneObject* object) {
    if (!object) return;
    if (object->transform_->parent()) {
        log::debug("world", "dont_destroy_on_load: '" + object->path() + "' is not a root object; keeping its root");
        object = &object->transform_->root()->object();
    }
    if (object->scene_ == persistent_.get()) return;
    std::vector<SceneObject*> subtree;
    collect_subtree(*object, subtree);
    for (SceneObject* o : subtree) {
        Scene* from = o->scene_;
        auto it =
            std::find_if(from->objects_.begin(), from->objects_.end(), [o](const auto& p) { return p.get() == o; });
        if (it == from->objects_.end()) continue;
        persistent_->objects_.push_back(std::move(*it));
        from->objects_.erase(it);
        o->scene_ = persistent_.get();
    }
}

bool World::is_persistent(const SceneObject& object) const {
    return object.scene_ == persistent_.get();
}

SceneObject* World::template_root() {
    // unload_scene resets the pointer, and the scene test also catches a template root that was
    // moved to the persistent scene. In both cases a new one is made.
    if (!template_root_ || template_root_->scene_ != active_scene_.get()) {
        Scene* saved = building_scene_;
        // With no building scene set, the root goes into the active scene, which is the one tested
        // above.
        building_scene_ = nullptr;
        template_root_ = create_object("__templates");
        // An inactive root keeps everything created below it inactive, so templates run no awake
        // hooks and lookups do not return them.
        template_root_->set_active(false);
        building_scene_ = saved;
    }
    return template_root_;
}

// -- Scenes -------------------------------------------------------------------------------------------------

void World::set_build_list(std::vector<BuildEntry> entries) {
    build_list_ = std::move(entries);
}

int World::build_index_of(const std::string& name) const {
    for (size_t i = 0; i < build_list_.size(); ++i) {
        // The first entry wins when a name occurs twice; an unknown name gives -1.
        if (build_list_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool World::load_scene(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
        log::debug("scene", "no scene with build index " + std::to_string(build_index));
        return false;
    }
    // Only notes the request: end_frame makes the change, and a later request in the same frame
    // replaces this one. True means the index was accepted, not that the scene loaded.
    requested_scene_ = build_index;
    return true;
}

bool World::load_scene(const std::string& name) {
    int index = build_index_of(name);
    if (index < 0) {
        log::debug("scene", "no scene named '" + name + "' in the build list");
        return false;
    }
    return load_scene(index);
}

std::shared_ptr<AsyncLoad> World::load_scene_async(int build_index) {
    auto op = std::make_shared<AsyncLoad>();
    op->build_index = build_index;
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
        log::debug("scene", "no scene with build index " + std::to_string(build_index) + " to load in the background");
        // A bad index gives an operation that is already done, so a caller waiting for it does not
        // wait forever.
        op->done = true;
        return op;
    }
    async_loads_.emplace_back(op, 0);
    return op;
}

void World::unload_scene(Scene& scene) {
    // Newest first, the reverse of creation, which also keeps every removal near the end of the lists
    std::vector<SceneObject*> roots = scene.roots();
    std::vector<ObjectRef> refs(roots.rbegin(), roots.rend());
    for (auto& root : refs) {
        // Destroying one root can free another through its hooks, so each handle is tested before
        // use.
        if (root && root->in_world_) destroy_now(root.get());
    }
    // Anything left (objects whose parent sat in another scene)
    while (!scene.objects_.empty())
        destroy_now(scene.objects_.back().get());
    scene.loaded_ = false;
    // The template root belonged to the scene just emptied, so this pointer would dangle.
    template_root_ = nullptr;
}

bool World::perform_scene_change(int build_index) {
    TH_ASSERT(build_index >= 0 && build_index < static_cast<int>(build_list_.size()),
              "scene changes are checked against the build list when they are asked for");
    const BuildEntry& entry = build_list_[static_cast<size_t>(build_index)];
    auto scene = std::make_unique<Scene>();
    scene->build_index_ = build_index;
    scene->name_ = entry.name;
    scene->path_ = entry.path;
    std::string path = entry.path;
    // Content directory "data" and entry "scenes/a.json" give "data/scenes/a.json"; absolute and
    // empty paths stay as they are.
    if (!path.empty() && path[0] != '/' && !content_dir.empty()) path = content_dir + "/" + path;
    return replace_active_scene(std::move(scene), path, false,
                                "'" + entry.name + "' (" + path + ") did not load; running it empty");
}

bool World::replace_active_scene(std::unique_ptr<Scene> scene, const std::string& file, bool named_by_file,
                                 const std::string& failure) {
    // Removals asked for earlier go first (an immediate load mid-frame), so none points into the freed scene
    flush_destroyed();
    // The old scene is still the active one while its disable and destroy hooks run; it is freed
    // by the assignment below, once it is empty.
    unload_scene(*active_scene_);
    ++scene_changes_;
    active_scene_ = std::move(scene);
    std::string loaded_name;
    building_scene_ = active_scene_.get();
    // Holds awake and on_enable until the whole file is built, so hooks can find objects that come
    // later in it.
    begin_batch();
    // Without an installed loader this counts as a failed load, and the change still completes
    // with an empty scene.
    bool ok = scene_loader_ ? scene_loader_(*this, file, loaded_name) : false;
    building_scene_ = nullptr;
    end_batch();
    if (named_by_file) {
        active_scene_->name_ = loaded_name;
        // The index is -1 when the file's scene name is not in the build list.
        active_scene_->build_index_ = build_index_of(loaded_name);
    }
    if (!ok && !failure.empty()) log::error("scene", failure);
    active_scene_->loaded_ = true;
    // Comes after the new behaviours' awake and on_enable, but before their start, which waits for
    // run_starts.
    notify_scene_loaded(*active_scene_);
    return ok;
}

void World::notify_scene_loaded(Scene& scene) {
    std::vector<Ref<Behaviour>> list;
    // Gathered before any call, since a hook may create behaviours and grow behaviours_; those
    // newcomers are not told. Enabled behaviours in the persistent scene are told too.
    for (Behaviour* b : behaviours_) {
        if (b && b->enable_notified_) list.emplace_back(b);
    }
    for (auto& b : list) {
        if (b && b->is_active_and_enabled()) b->on_scene_loaded(scene);
    }
}

bool World::load_scene_now(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
        log::debug("scene", "no scene with build index " + std::to_string(build_index));
        return false;
    }
    // Unlike load_scene, this does everything before it returns, so a caller that lives in the
    // active scene has been freed by then.
    return perform_scene_change(build_index);
}

bool World::load_scene_file_now(const std::string& path) {
    auto scene = std::make_unique<Scene>();
    scene->path_ = path;
    // The empty failure text means nothing is logged here; the caller learns of a failed load from
    // the return value.
    return replace_active_scene(std::move(scene), path, true, {});
}

void World::end_frame(float scaled_time) {
    scaled_time_ = scaled_time;
    if (!delayed_destroy_.empty()) {
        // Waiting entries move to the front. The rest are either due or refer to an object already
        // gone, and the latter are dropped without a destroy.
        auto due = std::partition(delayed_destroy_.begin(), delayed_destroy_.end(),
                                  [&](const DelayedDestroy& d) { return d.object && d.due > scaled_time_; });
        std::vector<DelayedDestroy> fire(due, delayed_destroy_.end());
        delayed_destroy_.erase(due, delayed_destroy_.end());
        for (auto& d : fire) {
            if (d.object) destroy(d.object.get());
        }
    }
    flush_destroyed();

    // Background loads: read, then parse, then activate on the third frame
    int async_target = -1;
    for (auto& [op, frames] : async_loads_) {
        if (op->done) continue;
        ++frames;
        // Progress reads 0.45 after the first end_frame and 0.9 from the second on, where
        // activation becomes possible. If activation is not allowed yet, it stays at 0.9.
        op->progress = std::min(0.9f, 0.45f * static_cast<float>(frames));
        if (frames >= 2 && op->allow_activation && async_target < 0) async_target = op->build_index;
    }
    int target = requested_scene_;
    // Cleared before the change, so a request made by the new scene's own hooks survives for the
    // next end_frame.
    requested_scene_ = -1;
    // A direct request goes ahead of a background load, which stays listed and can activate in a
    // later frame.
    if (target < 0 && async_target >= 0) target = async_target;
    if (target >= 0) {
        perform_scene_change(target);
        for (auto& [op, frames] : async_loads_) {
            // Finishes every ready operation for this scene, even when a direct request loaded it,
            // so the scene is not loaded again for them.
            if (op->build_index == target && frames >= 2) {
                op->progress = 1.0f;
                op->done = true;
            }
        }
        std::erase_if(async_loads_, [](const auto& e) { return e.first->done; });
    }

    if (holes_) {
        // std::erase keeps the order, so list_index_ still follows creation order, which
        // run_starts sorts by. After A, null, C is closed up, C's stored index drops from 2 to 1;
        // skipping that would make later removals miss its slot.
        std::erase(all_objects_, nullptr);
        for (size_t i = 0; i < all_objects_.size(); ++i)
            all_objects_[i]->world_index_ = i;
        std::erase(behaviours_, nullptr);
        for (size_t i = 0; i < behaviours_.size(); ++i)
            behaviours_[i]->list_index_ = i;
        for (size_t k = 0; k < kHookLists; ++k) {
            auto& list = hook_lists_[k];
            std::erase(list, nullptr);
            for (size_t i = 0; i < list.size(); ++i)
                list[i]->hook_index_[k] = static_cast<uint32_t>(i);
        }
        holes_ = false;
    }
}

void World::add_listener(WorldListener* listener) {
    // Listeners are borrowed, so each must be removed before it dies. Adding or removing one from
    // inside a callback would upset the loops that walk this list.
    listeners_.push_back(listener);
}
void World::remove_listener(WorldListener* listener) {
    std::erase(listeners_, listener);
}

} // namespace th
