// Contacts: this step's touching pairs against the last step's, the enter / stay / exit queue and its delivery
// to behaviours, and ignored pairs.
#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/physics_world.h"

namespace th {

using namespace physics_detail;

namespace {
// A trigger hook gets just the other collider, so for trigger pairs `collision` goes unread and
// deliver can pass its scratch object without filling it.
void call_hook(Behaviour& b, EventType type, PairKind kind, Collider& other, const Collision& collision) {
    if (kind == PairKind::Trigger) {
        switch (type) {
        case EventType::Enter: b.on_trigger_enter(other); break;
        case EventType::Stay: b.on_trigger_stay(other); break;
        case EventType::Exit: b.on_trigger_exit(other); break;
        }
    } else {
        switch (type) {
        case EventType::Enter: b.on_collision_enter(collision); break;
        case EventType::Stay: b.on_collision_stay(collision); break;
        case EventType::Exit: b.on_collision_exit(collision); break;
        }
    }
}

// `needs` names the hook a receiver must have (stays), or is 0 for every receiver
void add_receivers(SceneObject& o, std::vector<Behaviour*>& out, uint16_t needs) {
    if (!o.active_in_hierarchy() || o.destroy_pending()) {
        return;
    }
    for (const auto& c : o.components()) {
        if (!c->is_behaviour()) {
            continue;
        }
        auto* b = static_cast<Behaviour*>(c.get());
        // With `needs` at 0 the hook test is skipped, so enters and exits go to each enabled,
        // awoken behaviour whether or not it has the hook.
        if (b->enabled() && b->awoken() && !b->destroyed() && (needs == 0 || b->has_hook(BehaviourHook(needs)))) {
            out.push_back(b);
        }
    }
}

// Asked again right before each call, since a hook run earlier in the same delivery may have
// disabled or destroyed a behaviour that is already on the receiver list.
bool still_receives(const Behaviour& b) {
    return b.enabled() && !b.destroyed() && b.object().active_in_hierarchy() && !b.object().destroy_pending();
}
} // namespace

// -- Contacts -----------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::collect() {
    // Both arrays describe one step only. Events refer to them by index, so an event that outlives
    // this step must not read them; the step stamp set in emit is how deliver can tell.
    records.clear();
    contacts.clear();
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) {
            continue;
        }
        const auto* l0 = static_cast<const ObjectLink*>(m->getBody0()->getUserPointer());
        const auto* l1 = static_cast<const ObjectLink*>(m->getBody1()->getUserPointer());
        if (!l0 || !l1) {
            continue;
        }
        // One trigger side makes the whole pair a trigger pair. A link without a collider stands
        // for a body with its solids and never counts as a trigger by itself.
        bool trigger = (l0->collider && l0->collider->trigger) || (l1->collider && l1->collider->trigger);
        if (trigger) {
            // Triggers report real overlap, not the contact margin around them
            bool overlap = false;
            for (int k = 0; k < n && !overlap; ++k) {
                // One penetrating point is enough, and the test is strict: distances 0.02 and
                // -0.01 count as overlap, while 0.02 and 0.0 do not.
                overlap = m->getContactPoint(k).getDistance() < 0.0f;
            }
            if (!overlap) {
                continue;
            }
        }
        const btManifoldPoint& first = m->getContactPoint(0);
        // The indices of the first point choose the colliders for the whole manifold, so all its
        // points are credited to that one pair.
        Collider* c0 = resolve(l0, first.m_index0);
        Collider* c1 = resolve(l1, first.m_index1);
        if (!c0 || !c1 || c0 == c1) {
            continue;
        }
        uint32_t id0 = c0->state_->id;
        uint32_t id1 = c1->state_->id;
        if (!ignores.empty() && ignored(id0, id1)) {
            continue;
        }
        // The lower id becomes `a`, whichever way round Bullet holds the bodies. With ids 7 and 3,
        // `a` is collider 3, so on_a takes the point on body 1 and the normal is negated. The
        // stored normal thus points from `b` towards `a` in both cases.
        bool zero_first = id0 < id1;
        Record r;
        r.key = pair_key(id0, id1);
        // Several manifolds can resolve to the same pair of colliders. std::sort does not keep
        // equal elements in order, so this number breaks the tie and holds them in manifold order.
        r.order = static_cast<uint32_t>(records.size());
        r.a = zero_first ? c0 : c1;
        r.b = zero_first ? c1 : c0;
        r.kind = trigger ? PairKind::Trigger : PairKind::Collision;
        // The record owns the slice of `contacts` that starts here. For a trigger nothing is
        // pushed and the count comes out as 0.
        r.contact_begin = static_cast<uint32_t>(contacts.size());
        if (!trigger) {
            for (int k = 0; k < n; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                RawContact rc;
                Vec3 on0 = th_vec(pt.getPositionWorldOnA());
                Vec3 on1 = th_vec(pt.getPositionWorldOnB());
                Vec3 normal = th_vec(pt.m_normalWorldOnB); // from body 1 towards body 0
                rc.on_a = zero_first ? on0 : on1;
                rc.on_b = zero_first ? on1 : on0;
                rc.normal = zero_first ? normal : -normal;
                rc.distance = pt.getDistance();
                contacts.push_back(rc);
            }
        }
        r.contact_count = static_cast<uint32_t>(contacts.size()) - r.contact_begin;
        records.push_back(r);
    }
    std::sort(records.begin(), records.end(),
              [](const Record& x, const Record& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });

    // Compare with the last step's pairs: both sorted by key
    next_pairs.clear();
    // Raised before any event is emitted, so that events of this step carry the number deliver
    // compares with.
    ++step_count;
    size_t oi = 0;
    size_t ri = 0;
    auto emit = [this](EventType type, const Pair& p, uint32_t begin, uint32_t end) {
        Event e;
        e.type = type;
        e.kind = p.kind;
        e.key = p.key;
        e.a = p.a;
        e.b = p.b;
        e.record_begin = begin;
        e.record_end = end;
        e.step = step_count;
        queue.push_back(e);
    };
    // A merge of two sorted lists: a key only in `pairs` exits, a key only in `records` enters, a
    // key in both stays. With old keys 2, 5 and new keys 5, 9 it emits exit 2, stay 5, enter 9.
    while (ri < records.size() || oi < pairs.size()) {
        if (ri < records.size()) {
            size_t re = ri + 1;
            // Records with equal keys form one run and give one event covering the range from ri
            // up to, but not including, re. The colliders and the kind come from the first record
            // of the run.
            while (re < records.size() && records[re].key == records[ri].key) {
                ++re;
            }
            const Record& r = records[ri];
            Pair now{r.key, r.a, r.b, r.kind};
            if (oi < pairs.size() && pairs[oi].key < r.key) {
                emit(EventType::Exit, pairs[oi], 0, 0);
                ++oi;
                continue;
            }
            auto begin = static_cast<uint32_t>(ri);
            auto end = static_cast<uint32_t>(re);
            if (oi < pairs.size() && pairs[oi].key == r.key) {
                // A pair whose trigger flag changed while touching ends under its old kind and
                // begins under the new one, so each kind of hook sees matching enters and exits.
                if (pairs[oi].kind == r.kind) {
                    emit(EventType::Stay, now, begin, end);
                } else {
                    emit(EventType::Exit, pairs[oi], 0, 0);
                    emit(EventType::Enter, now, begin, end);
                }
                ++oi;
            } else {
                emit(EventType::Enter, now, begin, end);
            }
            // Appended in rising key order, which is the order the next step's merge depends on.
            next_pairs.push_back(now);
            ri = re;
        } else {
            emit(EventType::Exit, pairs[oi], 0, 0);
            ++oi;
        }
    }
    pairs.swap(next_pairs);
}

// Ends the pairs this collider is part of. With deliver_now the exit hooks run before this
// returns; otherwise the exits wait in the queue.
void PhysicsWorld::Impl::end_contacts(ColliderState& cs, bool deliver_now) {
    Collider* c = cs.collider;
    // Undelivered stays are dropped; an undelivered enter means the other side never heard of the pair,
    // so it gets no exit either
    std::vector<uint64_t> unannounced;
    // During a dispatch the scan starts behind the current position, leaving the event now being
    // delivered, and those before it, untouched.
    for (size_t i = dispatching ? dispatch_pos + 1 : 0; i < queue.size(); ++i) {
        Event& e = queue[i];
        if (e.cancelled || (e.a != c && e.b != c)) {
            continue;
        }
        // Queued exits are not cancelled. After a change of kind, the exit for the old kind still
        // goes out even though the new enter is withdrawn.
        if (e.type == EventType::Enter) {
            e.cancelled = true;
            unannounced.push_back(e.key);
        } else if (e.type == EventType::Stay) {
            e.cancelled = true;
        }
    }
    std::vector<Pair> ending;
    for (const Pair& p : pairs) {
        if ((p.a == c || p.b == c) && std::find(unannounced.begin(), unannounced.end(), p.key) == unannounced.end()) {
            ending.push_back(p);
        }
    }
    // The pairs leave the list before any exit is delivered: a hook may call back into this class,
    // and must not find them there and end them twice. Erasing keeps the rest sorted.
    std::erase_if(pairs, [c](const Pair& p) { return p.a == c || p.b == c; });
    for (const Pair& p : ending) {
        queue_exit(p, deliver_now);
    }
}

// Step and record range are not filled in, because deliver does not read them for an exit.
void PhysicsWorld::Impl::queue_exit(const Pair& p, bool deliver_now) {
    Event e;
    e.type = EventType::Exit;
    e.kind = p.kind;
    e.key = p.key;
    e.a = p.a;
    e.b = p.b;
    if (deliver_now) {
        deliver(e);
    } else {
        queue.push_back(e);
    }
}

void PhysicsWorld::Impl::deliver(const Event& e) {
    // Each nesting level has its own scratch. A hook may set off another delivery, which would
    // otherwise clear the receiver list the outer loop is walking. The unique_ptr keeps `s` valid
    // when the vector grows.
    if (static_cast<size_t>(deliver_depth) >= scratch.size()) {
        scratch.push_back(std::make_unique<Scratch>());
    }
    Scratch& s = *scratch[static_cast<size_t>(deliver_depth)];
    ++deliver_depth;
    // A stay goes only to behaviours that have the stay hook: for every other pair it costs no contact list
    uint16_t needs = 0;
    if (e.type == EventType::Stay) {
        needs = e.kind == PairKind::Trigger ? kHookTriggerStay : kHookCollisionStay;
    }
    for (int side = 0; side < 2; ++side) {
        Collider* self_c = side == 0 ? e.a : e.b;
        Collider* other = side == 0 ? e.b : e.a;
        s.receivers.clear();
        add_receivers(self_c->object(), s.receivers, needs);
        BodyState* self_state = self_c->state_ ? self_c->state_->owner : nullptr;
        Rigidbody* self_body = self_state ? self_state->body : nullptr;
        // A collider on a child object also reports to the object holding its rigidbody. The
        // comparison keeps behaviours from being called twice when both are the same object.
        if (self_body && &self_body->object() != &self_c->object()) {
            add_receivers(self_body->object(), s.receivers, needs);
        }
        if (s.receivers.empty()) {
            continue;
        }
        if (e.kind == PairKind::Collision) {
            Collision& col = s.collision;
            col.collider = other;
            col.object = &other->object();
            BodyState* other_state = other->state_ ? other->state_->owner : nullptr;
            col.rigidbody = other_state ? other_state->body : nullptr;
            col.contacts.clear();
            // Exits, and events from an earlier step, get an empty contact list, since the record
            // range is only meaningful against the current arrays.
            if (e.type != EventType::Exit && e.step == step_count) {
                size_t total = 0;
                for (uint32_t ri = e.record_begin; ri < e.record_end; ++ri) {
                    total += records[ri].contact_count;
                }
                // Written in place: building each point aside and copying it in stalls on every field
                col.contacts.resize(total);
                size_t out = 0;
                // Stored normals point towards `a`, so flipping them for side 1 makes the normal
                // point towards the receiver on both sides.
                float sign = side == 0 ? 1.0f : -1.0f;
                for (uint32_t ri = e.record_begin; ri < e.record_end; ++ri) {
                    const Record& r = records[ri];
                    for (uint32_t k = r.contact_begin; k < r.contact_begin + r.contact_count; ++k) {
                        const RawContact& rc = contacts[k];
                        ContactPoint& cp = col.contacts[out++];
                        cp.point = (rc.on_a + rc.on_b) * 0.5f;
                        cp.normal = rc.normal * sign;
                        cp.separation = rc.distance;
                        cp.this_collider = self_c;
                        cp.other_collider = other;
                    }
                }
            }
            // Uses the velocities saved before the step, because the solver has already changed
            // the current ones. A side without a body counts as zero: falling at (0, -5, 0) onto a
            // static collider gives (0, 5, 0).
            Vec3 v_other = other_state ? other_state->pre_step_velocity : Vec3(0);
            Vec3 v_self = self_state ? self_state->pre_step_velocity : Vec3(0);
            col.relative_velocity = v_other - v_self;
        }
        for (Behaviour* b : s.receivers) {
            if (still_receives(*b)) {
                call_hook(*b, e.type, e.kind, *other, s.collision);
            }
        }
    }
    --deliver_depth;
}

bool PhysicsWorld::Impl::ignored(uint32_t a, uint32_t b) const {
    // Callers pass the ids in whatever order they have them, so this relies on pair_key giving the
    // same key both ways round.
    return ignores.count(pair_key(a, b)) > 0;
}

// Yields one id for an object that is a single collider, the ids of all solids for a body, and an
// empty list when the link has neither.
void PhysicsWorld::Impl::collider_ids(const ObjectLink& link, std::vector<uint32_t>& out) const {
    out.clear();
    if (link.collider) {
        out.push_back(link.collider->id);
    } else if (link.body) {
        for (const ColliderState* cs : link.body->solids) {
            out.push_back(cs->id);
        }
    }
}

void PhysicsWorld::ignore_collision(Collider& a, Collider& b, bool ignore) {
    Impl& m = *impl_;
    if (&a == &b) {
        return;
    }
    // Both need an id; a collider that has never been enabled gets its state now
    if (!a.state_) {
        m.collider_enabled(a, *this);
        // Only the id is wanted from a collider that is not enabled, so it is taken off the dirty
        // list again.
        if (!a.is_active_and_enabled()) {
            a.state_->dirty = false;
            std::erase(m.dirty_colliders, a.state_);
        }
    }
    if (!b.state_) {
        m.collider_enabled(b, *this);
        if (!b.is_active_and_enabled()) {
            b.state_->dirty = false;
            std::erase(m.dirty_colliders, b.state_);
        }
    }
    // Colliders tied to another world leave the ignore set as it was.
    if (a.physics_ != this || b.physics_ != this) {
        return;
    }
    uint64_t key = pair_key(a.state_->id, b.state_->id);
    // A collider with a Bullet object of its own answers with that; otherwise its body's object
    // stands in, provided the body is in the world. Null means there is no cached contact to drop.
    auto object_of = [](ColliderState* cs) -> btCollisionObject* {
        if (!cs->attached) {
            return nullptr;
        }
        if (cs->object) {
            return cs->object.get();
        }
        return cs->owner && cs->owner->in_world ? cs->owner->rb.get() : nullptr;
    };
    btCollisionObject* oa = object_of(a.state_);
    btCollisionObject* ob = object_of(b.state_);
    if (ignore) {
        // Already ignored: returning here avoids repeating the work below.
        if (!m.ignores.insert(key).second) {
            return;
        }
        // A pair already touching keeps its cached contact unless it is dropped here
        if (oa && ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle()) {
            m.world.getPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(),
                                                          &m.dispatcher);
            // Without waking them, a sleeping body that rested on the other would stay in place
            // with its support gone.
            oa->activate();
            ob->activate();
        }
        auto it = std::find_if(m.pairs.begin(), m.pairs.end(), [key](const Pair& p) { return p.key == key; });
        if (it != m.pairs.end()) {
            // Copied first, as erase invalidates the iterator. With the pair gone from the list,
            // the next collect does not emit a second exit. Queueing means no hook runs inside
            // this call.
            Pair p = *it;
            m.pairs.erase(it);
            m.queue_exit(p, false);
        }
        return;
    }
    if (m.ignores.erase(key) == 0) {
        return;
    }
    // Overlapping already: let the broadphase consider the pair again
    if (oa && ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle()) {
        btBroadphaseProxy* pa = oa->getBroadphaseHandle();
        btBroadphaseProxy* pb = ob->getBroadphaseHandle();
        if (TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax)) {
            m.world.getPairCache()->addOverlappingPair(pa, pb);
        }
        oa->activate();
        ob->activate();
    }
}

bool PhysicsWorld::is_ignoring(const Collider& a, const Collider& b) const {
    // Ignoring a pair gives both colliders a state, so one without a state cannot be in the set.
    if (!a.state_ || !b.state_) {
        return false;
    }
    return impl_->ignored(a.state_->id, b.state_->id);
}

} // namespace th
