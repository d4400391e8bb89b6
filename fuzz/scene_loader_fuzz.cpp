// Feeds arbitrary bytes to the scene loader, then copies every object it built and removes them all, so the
// loader, the reference resolution and the template copier all see hostile content. Any crash, leak or
// undefined behaviour is a finding; content faults are the expected outcome.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/core_types.h"
#include "engine/core/registry.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace {

using namespace th;

// Named like the tests' probe, so fixture prefabs load, with a field of every kind the loader handles
class Probe : public Behaviour {
public:
    Ref<SceneObject> target;
    Ref<Probe> peer;
    Ref<Transform> anchor;
    std::vector<Ref<SceneObject>> targets;
    int count = 0;
    float speed = 1.0f;
    bool flag = false;
    std::string label;
    Vec3 offset{0, 0, 0};
    Color tint;
    std::vector<std::vector<int>> grid;
    Quat turn{1, 0, 0, 0};

    Ref<Probe> partner() const { return partner_; }
    void set_partner(Ref<Probe> p) { partner_ = p; }

    static void describe(TypeInfo<Probe>& t) {
        t.field("target", &Probe::target)
            .field("peer", &Probe::peer)
            .field("anchor", &Probe::anchor)
            .field("targets", &Probe::targets)
            .field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("flag", &Probe::flag)
            .field("label", &Probe::label)
            .field("offset", &Probe::offset)
            .field("tint", &Probe::tint)
            .field("grid", &Probe::grid)
            .field("turn", &Probe::turn)
            .property("partner", &Probe::partner, &Probe::set_partner);
    }

private:
    Ref<Probe> partner_;
};

class Mute : public Behaviour {
public:
    int value = 0;
    static void describe(TypeInfo<Mute>& t) { t.field("value", &Mute::value); }
};

bool setup() {
    register_core_types(registry());
    registry().add<Probe>("Probe");
    registry().add<Mute>("Mute");
    log::set_stderr_enabled(false);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setup();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    World world;
    set_current_world(&world);
    load_scene_text(world, text, "fuzz.json", TIDEHAUL_FUZZ_CONTENT_DIR);
    // Copy every root (templates included) once, then remove everything at the end of the frame
    std::vector<SceneObject*> roots = world.active_scene().roots();
    for (SceneObject* root : roots) {
        SceneObject* copy = world.instantiate(*root);
        world.destroy(copy);
        world.destroy(root);
    }
    world.end_frame(0.0f);
    set_current_world(nullptr);
    return 0;
}
