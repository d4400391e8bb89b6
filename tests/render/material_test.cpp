/*
 * Checks materials and shaders from their JSON declarations up to the renderers that use them. The
 * fixture writes a shader list and a material list into a scratch content folder before a test
 * looks anything up; lookups by name then yield shared material objects, which the tests edit,
 * turn into JSON and back, or hand to mesh renderers in a small world. The recurring question is
 * identity: which calls return the same object and which return a separate copy. The shader tests
 * at the end build their own content folders or use the installed one.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_file.h"
#include "engine/log/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/resources.h"
#include "engine/render/shader.h"

#include "tests/render/render_test_support.h"

namespace th {
namespace {

// Each entry covers a different path: Hull has a hex colour, an offset and a float, Glass names no
// shader and has an alpha of 0.5, Broken cannot be parsed, and Sea relies on its shader for
// transparency and carries a texture under its own property name.
const char* kMaterials = R"({ "materials": {
    "Hull": { "shader": "Standard", "color": "#c83c32", "offset": [0.5, 0], "floats": { "_Glossiness": 0.3 } },
    "Glass": { "color": [0.2, 0.3, 0.4, 0.5] },
    "Broken": { "color": "not a colour" },
    "Sea": { "shader": "Water", "textures": { "_Detail": "noise" } }
} })";

class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A shader may be declared as a bare file name or as an object with extra settings; both
        // forms are used here.
        content.write("shaders/shaders.json",
                      R"({ "shaders": { "Standard": "s.glsl", "Water": { "file": "w.glsl", "transparent": true } } })");
        content.write("materials.json", kMaterials);
    }
    test::ScratchContent content;
};

TEST_F(MaterialTest, SharedMaterialsAreOneObjectPerName) {
    // The capture has to exist before the first lookup, because the complaint about Broken is
    // logged while the materials load.
    log::Capture capture;
    MaterialRef a = resources::find_material("Hull");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, resources::find_material("Hull"));
    EXPECT_EQ(a->name, "Hull");
    // The first hex pair of #c83c32 is c8, which is 200, so red comes out as 200 / 255, about
    // 0.784.
    EXPECT_FLOAT_EQ(a->color.r, 200.0f / 255.0f);
    EXPECT_EQ(a->main_texture_offset, Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(a->get_float("_Glossiness"), 0.3f);
    EXPECT_EQ(resources::find_material("Nope"), nullptr);
    // A bad entry is reported with its file, name and key, and the others still load
    EXPECT_TRUE(test::lines_with(capture, "materials.json: material 'Broken': color:") > 0);
    EXPECT_EQ(resources::find_material("Broken"), nullptr);
    EXPECT_TRUE(resources::find_material("Glass"));
    ASSERT_TRUE(resources::find_material("Sea"));
    EXPECT_TRUE(resources::find_material("Sea")->get_texture("_Detail"));
}

TEST_F(MaterialTest, NamedPropertiesMapOntoColourAndMainTexture) {
    Material m;
    m.set_color("_Color", Color{0.1f, 0.2f, 0.3f, 1});
    EXPECT_EQ(m.color, (Color{0.1f, 0.2f, 0.3f, 1}));
    m.set_texture_offset("_MainTex", Vec2(-0.25f, 0));
    EXPECT_EQ(m.main_texture_offset, Vec2(-0.25f, 0));
    auto tex = resources::load_texture("ClayShader");
    m.set_texture("_MainTex2", tex);
    EXPECT_EQ(m.get_texture("_MainTex2"), tex);
    EXPECT_FALSE(m.has_texture("_Other"));
    m.set_float("_TimeX", 1.0f);
    // Setting a name twice replaces the value, so one float entry remains and it holds 2.
    m.set_float("_TimeX", 2.0f);
    EXPECT_FLOAT_EQ(m.get_float("_TimeX"), 2.0f);
    EXPECT_EQ(m.floats().size(), 1u);
    // The second argument is what a property that was not set reads as.
    EXPECT_FLOAT_EQ(m.get_float("_Missing", 7.0f), 7.0f);
}

TEST_F(MaterialTest, JsonRoundTripKeepsEveryProperty) {
    MaterialRef hull = resources::find_material("Hull");
    std::string why;
    MaterialRef copy = Material::from_json(hull->to_json(), why);
    ASSERT_TRUE(copy) << why;
    EXPECT_EQ(copy->color, hull->color);
    EXPECT_EQ(copy->main_texture_offset, hull->main_texture_offset);
    EXPECT_EQ(copy->shader_name(), "Standard");
    EXPECT_FLOAT_EQ(copy->get_float("_Glossiness"), 0.3f);
}

// One bad key fails the whole object: from_json returns nothing and puts the reason in why. The
// texts are matched as substrings, so a message may say more, but it has to name the key, down to
// a nested one such as floats._A or the position in a list.
TEST_F(MaterialTest, BadMaterialObjectsSayWhichKey) {
    struct Case {
        const char* json;
        const char* why;
    };
    const Case cases[] = {
        {R"({"shader": "Nope"})", "shader: unknown shader 'Nope'"},
        {R"({"colour": [1, 0, 0]})", "unknown material key 'colour'"},
        {R"({"floats": {"_A": "x"}})", "floats._A: expected number"},
        {R"({"texture": "no_such_picture"})", "texture: unknown texture 'no_such_picture'"},
        {R"({"offset": [1]})", "offset: expected list of 2 numbers"},
        {R"([1, 2])", "expected a material object"},
    };
    log::Capture quiet;
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(Material::from_json(Json::parse(c.json), why)) << c.json;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.json << " gave: " << why;
    }
}

// Hull has a six-digit colour, so its alpha is full and it stays opaque. Glass is transparent
// through its alpha of 0.5 alone, and Sea through the flag its shader declares, since it sets no
// colour.
TEST_F(MaterialTest, TransparentWhenTheShaderOrTheAlphaSaysSo) {
    EXPECT_FALSE(resources::find_material("Hull")->transparent());
    EXPECT_TRUE(resources::find_material("Glass")->transparent());
    EXPECT_TRUE(resources::find_material("Sea")->transparent());
}

class RendererMaterialsTest : public MaterialTest {
protected:
    test::WorldFixture fx;
};

TEST_F(RendererMaterialsTest, SceneFieldsNameSharedOrInlineMaterials) {
    const char* scene = R"({ "objects": [
        { "name": "A", "components": [ { "type": "MeshFilter" },
                                       { "type": "MeshRenderer", "materials": ["Hull", { "color": [0, 1, 0] }] } ] },
        { "name": "B", "components": [ { "type": "MeshRenderer", "material": "Hull" } ] },
        { "name": "C", "components": [ { "type": "MeshRenderer", "materials": ["Hul"] } ] } ] })";
    // The misspelt "Hul" on object C becomes an entry in faults while ok stays true, so one bad
    // material does not stop A and B from loading.
    SceneLoadResult r = load_scene_text(fx.world, scene, "fixture.json", "");
    ASSERT_TRUE(r.ok);
    auto* a = fx.world.find("A")->get_component<MeshRenderer>();
    auto* b = fx.world.find("B")->get_component<MeshRenderer>();
    ASSERT_EQ(a->shared_materials().size(), 2u);
    // Pointers are compared: two renderers naming Hull hold the very same object, whether through
    // the list or the single field.
    EXPECT_EQ(a->shared_materials()[0], b->shared_material());
    // The inline colour lists three numbers, and alpha is filled in as 1.
    EXPECT_EQ(a->shared_materials()[1]->color, (Color{0, 1, 0, 1}));
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_NE(r.faults[0].find("fixture.json: object 'C': MeshRenderer.materials: [0]: unknown material 'Hul'"),
              std::string::npos)
        << r.faults[0];
}

TEST_F(RendererMaterialsTest, SharedEditsReachEveryRendererButOwnCopiesDoNot) {
    auto* a = fx.world.create_object("A")->add_component<MeshRenderer>();
    auto* b = fx.world.create_object("B")->add_component<MeshRenderer>();
    a->set_shared_material(resources::find_material("Hull"));
    b->set_shared_material(resources::find_material("Hull"));
    a->shared_material()->color = Color{0, 0, 1, 1};
    EXPECT_EQ(b->shared_material()->color, (Color{0, 0, 1, 1}));

    // material() gives this renderer a copy of its own, so the offset written below must leave the
    // shared Hull at the 0.5 from the JSON. Code that wants to change every user of a material has
    // to go through shared_material() instead.
    Material* own = b->material();
    ASSERT_NE(own, nullptr);
    own->main_texture_offset = Vec2(0.3f, 0);
    EXPECT_EQ(a->shared_material()->main_texture_offset, Vec2(0.5f, 0));
    EXPECT_EQ(b->material(), own) << "the copy is made once";
    EXPECT_TRUE(own->hidden);
}

TEST_F(RendererMaterialsTest, CopiedObjectsShareTheirMaterials) {
    SceneObject* src = fx.world.create_object("Src");
    auto* r = src->add_component<MeshRenderer>();
    r->set_shared_materials({resources::find_material("Hull"), resources::find_material("Glass")});
    SceneObject* copy = fx.world.instantiate(*src);
    auto* rc = copy->get_component<MeshRenderer>();
    ASSERT_EQ(rc->shared_materials().size(), 2u);
    // Instantiating copies the references and not the materials, so the copy's second slot is the
    // same object the lookup returns.
    EXPECT_EQ(rc->shared_materials()[1], resources::find_material("Glass"));
}

TEST(ShaderTest, FindAnswersOnlyAvailableShaders) {
    test::ScratchContent content;
    content.write("shaders/shaders.json",
                  R"({ "shaders": { "A": "a.glsl", "B/C": { "file": "a.glsl", "defines": ["X"] } } })");
    ASSERT_NE(Shader::find("A"), nullptr);
    ASSERT_NE(Shader::find("B/C"), nullptr);
    EXPECT_EQ(Shader::find("B/C")->defines(), std::vector<std::string>{"X"});
    EXPECT_EQ(Shader::find("Nope"), nullptr);
    const Shader* a = Shader::find("A");
    // Making a shader unavailable hides it from find() but not from declared(), which must still
    // return the same pointer as before.
    Shader::set_available("A", false);
    EXPECT_EQ(Shader::find("A"), nullptr);
    EXPECT_EQ(Shader::declared("A"), a) << "still known, for the backend";
    // A material naming it is drawn with the standard shader
    Material m("A");
    EXPECT_EQ(m.shader(), nullptr);
}

TEST(ShaderTest, AnotherContentFolderWithoutAUsableShaderListUsesTheInstalledOne) {
    // In both rounds the folder's list cannot be used. The log has to name that folder's path on
    // exactly one line and mention the fallback on exactly one, although find() still succeeds.
    for (const char* list : {"", "{ \"shaders\": [] }"}) {
        SCOPED_TRACE(list);
        test::ScratchContent content;
        // A list without text is not written at all, which leaves the folder with no shader list
        // file.
        if (*list) content.write("shaders/shaders.json", list);
        log::Capture capture;
        EXPECT_NE(Shader::find("Standard"), nullptr);
        EXPECT_EQ(test::lines_with(capture, content.path("shaders/shaders.json")), 1);
        EXPECT_EQ(test::lines_with(capture, "; using the installed shaders/shaders.json"), 1);
    }
}

TEST(ShaderTest, TheGameShadersAreDeclared) {
    resources::set_content_dir(TIDEHAUL_CONTENT_DIR);
    resources::clear();
    for (const char* name : {"Standard", "Unlit/Color", "Water", "Sky", "UI", "Copy", "ClayShader/Clay", "Particles"}) {
        EXPECT_NE(Shader::find(name), nullptr) << name;
    }
}

} // namespace
} // namespace th
