// The JSON scene loader: values land in their fields, references resolve (paths, ids, prefab-local names),
// prefabs take overrides, includes nest; every fault is one line naming file, object and field; hostile files
// never crash it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/engine_fixture.h"

namespace th::test {
namespace {

using Lines = std::vector<std::string>;

// A scene with one object "A" holding one probe whose `field` is `value` (JSON text)
std::string one_probe_field(const std::string& field, const std::string& value) {
    // The value is pasted in as it stands, so a string has to bring its own quotes. Field count
    // with value 3 gives {"type": "Probe", "count": 3}.
    return R"({"objects": [{"name": "A", "components": [{"type": "Probe", ")" + field + "\": " + value + "}]}]}";
}

// Loads scenes into a live world and compares both the objects that result and the list of faults.
// Scenes come either from fixture files through the engine or from JSON text built in the test,
// and a faulty part normally costs one line in the list while the rest is still built. Only text
// that cannot be parsed, or is nested too deeply, fails as a whole.
class SceneFile : public ::testing::Test {
protected:
    SceneLoadResult load_text(const std::string& text) {
        // The text has no file of its own, so "case.json" is the name its faults carry. Prefabs
        // and includes are looked up in the fixtures directory.
        return load_scene_text(engine_.world, text, "case.json", TIDEHAUL_FIXTURES_DIR);
    }
    // Walks the hierarchy itself because the world's find by name skips inactive objects.
    // "Fleet/Ship" picks the root Fleet and then looks up Ship below it. The result is null when
    // the path or the probe is missing, so callers check it before use.
    Probe* probe_at(const std::string& path) {
        auto slash = path.find('/');
        for (SceneObject* root : engine_.world.active_scene().roots()) {
            // Without a slash the position is npos, and substr then returns the whole path, so a
            // plain root name needs no special case here.
            if (root->name() != path.substr(0, slash)) {
                continue;
            }
            if (slash == std::string::npos) {
                return root->get_component<Probe>();
            }
            // When this root has no such child the loop goes on, so a second root of the same name
            // still gets its chance.
            if (Transform* t = root->transform().find(path.substr(slash + 1))) {
                return t->object().get_component<Probe>();
            }
        }
        return nullptr;
    }
    Engine engine_;
};

TEST_F(SceneFile, FieldsObjectKeysAndReferencesLand) {
    ASSERT_TRUE(engine_.load_fixture("scenes/fields.json")) << ::testing::PrintToString(engine_.load_faults);
    EXPECT_EQ(engine_.world.active_scene().name(), "Fields");
    SceneObject* harbor = engine_.world.find("Harbor");
    ASSERT_NE(harbor, nullptr);
    EXPECT_EQ(harbor->tag(), "Dock");
    EXPECT_EQ(harbor->layer, 4);
    EXPECT_EQ(harbor->transform().position(), Vec3(1, 2, 3));
    EXPECT_NEAR(harbor->transform().euler_angles().y, 90.0f, 1e-3f);
    EXPECT_EQ(harbor->transform().local_scale(), Vec3(2, 2, 2));

    Probe* p = harbor->get_component<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->speed, 0.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "quay");
    EXPECT_EQ(p->offset, Vec3(1, 2, 3));
    EXPECT_EQ(p->tint, (Color{1, 0, 0, 128.0f / 255.0f}));
    // The ship is inactive: references still reach it, finding by name does not
    Probe* ship = probe_at("Fleet/Ship");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(engine_.world.find("Ship"), nullptr);
    EXPECT_EQ(p->target.get(), &ship->object());
    EXPECT_EQ(p->peer.get(), ship);
    EXPECT_EQ(p->anchor.get(), &engine_.world.find("Fleet")->transform());
    // A null in the list keeps its place as an empty reference, so the entries after it do not
    // move up. The size is asserted because the next lines index the list.
    ASSERT_EQ(p->targets.size(), 3u);
    EXPECT_EQ(p->targets[0].get(), &ship->object());
    EXPECT_FALSE(p->targets[1]);
    EXPECT_EQ(p->targets[2].get(), harbor);

    Mute* mute = harbor->get_component<Mute>();
    ASSERT_NE(mute, nullptr);
    EXPECT_FALSE(mute->enabled());
    EXPECT_EQ(mute->value, 9);
}

TEST_F(SceneFile, IncludedLevelAndPrefabInstancesKeepTheirOwnNames) {
    ASSERT_TRUE(engine_.load_fixture("scenes/fields.json")) << ::testing::PrintToString(engine_.load_faults);
    Probe* level = probe_at("Level01");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->target.get(), engine_.world.find("Harbor"));

    // Two instances of one prefab: names and ids inside it mean each instance's own objects
    Probe* ring1 = probe_at("Level01/Ring1");
    Probe* glow1 = probe_at("Level01/Ring1/Glow");
    Probe* ring2 = probe_at("Ring2");
    Probe* glow2 = probe_at("Ring2/Glow");
    // The four pointers are dereferenced below, so a missing object has to end the test here.
    ASSERT_TRUE(ring1 && glow1 && ring2 && glow2);
    // Both instances use the same names inside. If those were looked up in the whole scene, the
    // second ring would end up pointing at the first one's glow.
    EXPECT_EQ(ring1->target.get(), &glow1->object());
    EXPECT_EQ(ring1->peer.get(), glow1);
    EXPECT_EQ(glow1->target.get(), &ring1->object());
    EXPECT_EQ(ring2->peer.get(), glow2);
    EXPECT_EQ(glow2->target.get(), &ring2->object());

    // Overrides: a field on the root, a field and the active flag on a child, a reference replaced
    EXPECT_EQ(ring1->count, 5);
    EXPECT_EQ(glow1->label, "dim");
    EXPECT_FALSE(glow1->object().active_self());
    EXPECT_EQ(ring1->transform().local_position(), Vec3(1, 2, 3));
    // The second instance still has the prefab's own values, so the overrides given to the first
    // did not leak into the shared prefab.
    EXPECT_EQ(ring2->count, 1);
    EXPECT_EQ(glow2->label, "glow");
    EXPECT_TRUE(glow2->object().active_self());
    // A reference given as an override can reach outside the instance, unlike the names used
    // inside the prefab.
    EXPECT_EQ(ring2->target.get(), engine_.world.find("Harbor"));
}

TEST_F(SceneFile, EachFaultIsOneLineNamingFileObjectAndField) {
    struct Case {
        const char* what;
        std::string json;
        Lines faults;
    };
    // Puts the given component text on A and adds a bare object B, which the case about a missing
    // component needs as an existing target.
    auto one = [](const std::string& components) {
        return R"({"objects": [{"name": "A", "components": [)" + components + "]}, {\"name\": \"B\"}]}";
    };
    // The object in each line is named by its path, as in 'A/B', and an instance without a name of
    // its own goes by the prefab's, 'Ring'. An include loop is charged to the file that closes it,
    // loop_b.json, not to the one that started the chain. The huge integer has 20 digits, more
    // than 64 bits can hold, so it is handled and printed as the floating-point number 1e+20.
    const Case cases[] = {
        {"unknown component type",
         one(R"({"type": "Frobnicator"})"),
         {"case.json: object 'A': Frobnicator: unknown component type"}},
        {"unknown field",
         one(R"({"type": "Probe", "speedd": 2})"),
         {"case.json: object 'A': Probe.speedd: unknown field"}},
        {"wrong value type",
         one(R"({"type": "Probe", "speed": "fast"})"),
         {"case.json: object 'A': Probe.speed: expected number, got string \"fast\""}},
        {"dangling reference",
         one(R"({"type": "Probe", "target": "Nowhere/Thing"})"),
         {"case.json: object 'A': Probe.target: dangling reference 'Nowhere/Thing'"}},
        {"dangling id",
         one(R"({"type": "Probe", "target": "#nobody"})"),
         {"case.json: object 'A': Probe.target: dangling reference '#nobody'"}},
        {"reference to an object without the component",
         one(R"({"type": "Probe", "peer": "B"})"),
         {"case.json: object 'A': Probe.peer: reference 'B': object 'B' has no Probe"}},
        {"duplicate id",
         R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
         {"case.json: object 'B': id: duplicate id 'x' (also on 'A')"}},
        {"several faults in one component",
         one(R"({"type": "Probe", "count": 1.5, "flag": "no", "nope": 1})"),
         {"case.json: object 'A': Probe.count: expected int, got number 1.5",
          "case.json: object 'A': Probe.flag: expected bool, got string \"no\"",
          "case.json: object 'A': Probe.nope: unknown field"}},
        {"fault in a child",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
                {"type": "Probe", "offset": [1, 2]}]}]}]})",
         {"case.json: object 'A/B': Probe.offset: expected list of 3 numbers, got list of 2"}},
        {"unknown object key",
         R"({"objects": [{"name": "A", "colour": 1}]})",
         {"case.json: object 'A': unknown key 'colour'"}},
        {"wrong object key type",
         R"({"objects": [{"name": "A", "active": "yes", "position": 3}]})",
         {"case.json: object 'A': active: expected bool, got string \"yes\"",
          "case.json: object 'A': position: expected list of 3 numbers, got number 3"}},
        {"enabled on a plain component",
         one(R"({"type": "Transform", "enabled": true})"),
         {"case.json: object 'A': Transform.enabled: only a behaviour can be enabled or disabled"}},
        {"component without a type",
         one("3"),
         {"case.json: object 'A': components[0]: expected an object with a string 'type', got number 3"}},
        {"huge integer",
         one(R"({"type": "Probe", "count": 99999999999999999999})"),
         {"case.json: object 'A': Probe.count: expected int, got number 1e+20 (out of range)"}},
        {"scene name not a string", R"({"scene": 3})", {"case.json: scene: expected string, got number 3"}},
        {"objects not a list", R"({"objects": {}})", {"case.json: objects: expected list, got object"}},
        {"unknown top-level key", R"({"objets": []})", {"case.json: unknown top-level key 'objets'"}},
        {"missing include",
         R"({"objects": [{"include": "levels/none.json"}]})",
         {"case.json: include: cannot read 'levels/none.json'"}},
        {"include loop",
         R"({"objects": [{"include": "levels/loop_a.json"}]})",
         {"levels/loop_b.json: include: loop: 'levels/loop_a.json' is already being read"}},
        {"missing prefab",
         R"({"objects": [{"prefab": "prefabs/none.json", "name": "P"}]})",
         {"case.json: object 'P': prefab: cannot read 'prefabs/none.json'"}},
        {"override of a missing child",
         R"({"objects": [{"prefab": "prefabs/ring.json",
                "overrides": {"Nope": {"active": false}}}]})",
         {"case.json: object 'Ring': overrides: no child 'Nope'"}},
        {"override of a missing component",
         R"({"objects": [{"prefab": "prefabs/ring.json",
                "overrides": {"": {"Mute.value": 1}}}]})",
         {"case.json: object 'Ring': overrides: no component 'Mute'"}},
        {"override of a field with a wrong type",
         R"({"objects": [{"prefab": "prefabs/ring.json", "name": "R",
                "overrides": {"Glow": {"Probe.count": "x"}}}]})",
         {"case.json: object 'R/Glow': Probe.count: expected int, got string \"x\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each row, so objects left by an earlier one can neither satisfy a
        // reference that should dangle nor clash with the new ones.
        World world;
        set_current_world(&world);
        SceneLoadResult r = load_scene_text(world, c.json, "case.json", TIDEHAUL_FIXTURES_DIR);
        // ok means that the text was read and built, not that it had no faults, so callers have to
        // look at the list as well.
        EXPECT_TRUE(r.ok);
        // Comparing the whole list also catches extra lines, such as one mistake being reported
        // twice.
        EXPECT_EQ(r.faults, c.faults);
    }
    // The last row's world has been destroyed by now, so the fixture's own is made current again
    // before the test ends.
    set_current_world(&engine_.world);
}

TEST_F(SceneFile, ASceneThatIncludesItselfStopsAtTheLoop) {
    EXPECT_FALSE(engine_.load_fixture("scenes/self_include.json"));
    EXPECT_EQ(engine_.load_faults,
              Lines{"scenes/self_include.json: include: loop: 'scenes/self_include.json' is already being read"});
    // The loop costs only the include that would repeat; the object Before is still built.
    EXPECT_NE(engine_.world.find("Before"), nullptr);
}

TEST_F(SceneFile, InvalidJsonSaysWhere) {
    // The error is expected at the closing brace in the second line. Counting from 1, two spaces,
    // the brace, the quoted name, the colon and a space fill columns 1 to 11, which puts it at
    // column 12.
    SceneLoadResult r = load_text("{\"objects\": [\n  {\"name\": }\n]}");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.faults.size(), 1u);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test
    // that leaves the parser's remaining wording open.
    EXPECT_EQ(r.faults[0].rfind("case.json: not valid JSON: parse error at line 2, column 12", 0), 0u) << r.faults[0];
    r = load_text("");
    EXPECT_FALSE(r.ok);
    // 1e400 is beyond the largest double, about 1.8e308. The text is refused as a whole instead of
    // the number turning into infinity.
    r = load_text("{\"objects\": [1e400]}");
    EXPECT_FALSE(r.ok);
}

// Builds `depth` levels of `open` + `close` around `inner`
std::string nest(const std::string& open, const std::string& inner, const std::string& close, int depth) {
    // Depth 2 with "[", "1" and "]" gives [[1]]. Plain loops are used because the tests ask for
    // depths up to 300000, which recursion would pay for in stack.
    std::string s;
    // Reserves the exact final length, so the long texts are not copied again and again while they
    // grow.
    s.reserve((open.size() + close.size()) * static_cast<size_t>(depth) + inner.size());
    for (int i = 0; i < depth; ++i)
        s += open;
    s += inner;
    for (int i = 0; i < depth; ++i)
        s += close;
    return s;
}

TEST_F(SceneFile, DeepNestingGivesOneFaultAndNoCrash) {
    // Children nested past the object limit but within what JSON may nest: one fault, the shallow part built
    std::string deep_children = "{\"objects\": [" + nest("{\"name\": \"N\", \"children\": [", "{}", "]}", 200) + "]}";
    // Each child adds two JSON levels, its object and its list, so 200 children make about 400,
    // still below the 512 at which the whole text would be refused. The limit on objects is
    // therefore the one that applies.
    SceneLoadResult r = load_text(deep_children);
    EXPECT_TRUE(r.ok);
    // With an empty closing part, nest just repeats "N/" 64 times, so the path has 65 names. The
    // first object past the limit is reported, and the many below it add nothing.
    EXPECT_EQ(r.faults, Lines{"case.json: object '" + nest("N/", "", "", 64) + "N': hierarchy deeper than 64"});
    EXPECT_NE(engine_.world.find("N"), nullptr);

    // Deep values within the nesting limit, as a field and as an override
    r = load_text(one_probe_field("label", nest("[", "1", "]", 400)));
    // The message gives only the size of the outermost list, so its length does not depend on how
    // deep the value goes.
    EXPECT_EQ(r.faults, Lines{"case.json: object 'A': Probe.label: expected string, got list of 1"});
    r = load_text(R"({"objects": [{"prefab": "prefabs/ring.json", "overrides": {"": {"Probe.count": )" +
                  nest("{\"a\": ", "1", "}", 400) + "}}}]}");
    // Overrides take their own route to the field but end in the same kind of message, again
    // without printing the nested value.
    EXPECT_EQ(r.faults, Lines{"case.json: object 'Ring': Probe.count: expected int, got object"});

    // Past the nesting limit the file is refused as a whole, with the place named
    for (const std::string& text : {nest("[", "", "]", 300000), nest("{\"a\": ", "1", "}", 100000),
                                    one_probe_field("label", nest("[", "1", "]", 100000)),
                                    "{\"objects\": [" + nest("{\"children\": [", "", "]}", 50000) + "]}"}) {
        r = load_text(text);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.faults.size(), 1u);
        // The fault is cut to 200 characters for the failure output, since a message quoting these
        // inputs could be enormous.
        EXPECT_NE(r.faults[0].find("nesting deeper than 512"), std::string::npos) << r.faults[0].substr(0, 200);
    }
}

TEST_F(SceneFile, WrongTypesEverywhereNeverCrash) {
    const char* values[] = {"null", "true",   "0",  "-1",        "2.5",           "1e300", "-1e300",
                            "\"\"", "\"#x\"", "[]", "[1, 2, 3]", "[\"a\", null]", "{}",    "{\"type\": \"Probe\"}"};
    const char* object_keys[] = {"name", "tag",        "layer",    "active", "position", "rotation", "scale",
                                 "id",   "components", "children", "prefab", "include",  "overrides"};
    const char* fields[] = {"target", "peer",  "anchor", "targets", "count",  "speed",
                            "flag",   "label", "offset", "tint",    "enabled"};
    // Each value is tried in 13 object keys, 11 probe fields and 3 top-level keys in two forms, 30
    // loads in all. With 14 values that makes 420, comfortably over the 300 checked at the end,
    // which guards against the loops being emptied by accident.
    int loads = 0;
    for (const char* v : values) {
        for (const char* key : object_keys) {
            std::string text = std::string(R"({"objects": [{"name": "A", ")") + key + "\": " + v + "}]}";
            // The result is ignored on purpose: some combinations are valid and others are not,
            // and only getting through them matters. The loads all go into the same world, so each
            // one also meets what the earlier ones left.
            load_text(text);
            ++loads;
        }
        for (const char* field : fields) {
            load_text(one_probe_field(field, v));
            ++loads;
        }
        for (const char* top : {"scene", "objects", "templates"}) {
            load_text(std::string("{\"") + top + "\": " + v + "}");
            // The value is also wrapped in a list, because "objects" expects one and would
            // otherwise reject most values before looking at an element.
            load_text(std::string("{\"") + top + "\": [" + v + "]}");
            loads += 2;
        }
    }
    // Reaching here is the test; the world is still usable afterwards
    EXPECT_GT(loads, 300);
    // Whatever odd objects were built now go through an ordinary frame, so damage that loading
    // alone would not show has a chance to surface.
    engine_.frame();
}

} // namespace
} // namespace th::test
