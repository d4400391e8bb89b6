/*
 * Checks that glTF models are parsed into meshes with the right axes, winding and colours, and
 * that loading by name falls back and reports as it should. A small tetrahedron is assembled in
 * memory as glTF text with its buffer embedded in base64, and the tests damage that text to
 * provoke errors or write it into a scratch content folder. Winding is judged by the sign of the
 * enclosed volume. Loaded models are kept between calls, so tests that depend on a fresh load call
 * clear_models() first, and those that load from a scratch folder call it again at the end.
 */
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/mesh.h"
#include "engine/log/log.h"
#include "engine/render/model_loader.h"

#include "tests/render/render_test_support.h"

namespace th {
namespace {

// Packs three bytes into 24 bits and writes them as four 6-bit digits. A rest of one or two bytes
// is filled up with zero bits and marked with '=': the single byte 0xFF gives digits 63 and 48, so
// "/w==".
std::string base64(const std::string& bytes) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to uint8_t matter where char is signed: a byte of 0x80 or more would otherwise
        // widen to a negative number and spoil the higher bits.
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
    }
    // The loop leaves i at the first byte not yet written, so at most one of these branches runs,
    // and neither does when the length is a multiple of three.
    if (i + 1 == bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        out += {k[v >> 18], k[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
    }
    return out;
}

// A tetrahedron in glTF's right-handed axes, faces counter-clockwise from outside, one red material
std::string tetrahedron(int bad_index = -1) {
    const float pos[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    uint16_t idx[] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    // There are four vertices, 0 to 3, so index 9 points past them.
    if (bad_index >= 0) idx[bad_index] = 9;
    // The buffer is 48 bytes of positions (4 vertices of 3 floats) followed by 24 bytes of indices
    // (12 of 2 bytes). The counts, offsets and the total of 72 in the JSON below are written out
    // by hand and must change along with these arrays.
    std::string blob(reinterpret_cast<const char*>(pos), sizeof(pos));
    blob.append(reinterpret_cast<const char*>(idx), sizeof(idx));
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
      "nodes":[{"mesh":0,"translation":[0,2,0]}],
      "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],
      "materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[0,0,0],"max":[1,1,1]},
                   {"bufferView":1,"componentType":5123,"count":12,"type":"SCALAR"}],
      "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":24}],
      "buffers":[{"byteLength":72,"uri":"data:application/octet-stream;base64,)" +
           base64(blob) + R"("}]})";
}

// Positive for a closed mesh whose faces turn outwards (counter-clockwise from outside)
float signed_volume(const MeshData& m) {
    // Each triangle adds the signed volume of the tetrahedron it forms with the origin. For a
    // closed mesh the parts outside cancel, so the position of the mesh does not matter; the test
    // tetrahedron gives 1/6, about 0.167.
    double v = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

TEST(ModelLoaderTest, MirrorsIntoOurAxesKeepingFacesOutward) {
    std::string why;
    auto m = parse_model(tetrahedron(), "tetra.gltf", why);
    ASSERT_TRUE(m) << why;
    ASSERT_EQ(m->positions.size(), 4u);
    // glTF's (1, 0, 0) is on our left; the node's translation is applied
    EXPECT_EQ(m->positions[1], Vec3(-1, 2, 0));
    // Only x changes sign: (0, 0, 1) moved by (0, 2, 0) stays at (0, 2, 1), while vertex 1 goes
    // from (1, 2, 0) to (-1, 2, 0).
    EXPECT_EQ(m->positions[3], Vec3(0, 2, 1));
    // Mirroring one axis reverses the winding, so the loader has to turn each triangle round as
    // well; without that this volume would be negative.
    EXPECT_GT(signed_volume(*m), 0.1f);
    // The material's colour is baked into the vertices
    EXPECT_EQ(m->colours[0], (Color{1, 0, 0, 1}));
    // No normals in the file: each face gets its own, pointing out
    Vec3 centre(-0.25f, 2.25f, 0.25f);
    // The centre is the mean of the four loaded vertices, for example y = (2 + 2 + 3 + 2) / 4 =
    // 2.25. A normal that points outwards has a positive product with the direction from there to
    // its vertex.
    for (size_t t = 0; t < m->indices.size(); t += 3) {
        Vec3 a = m->positions[m->indices[t]];
        EXPECT_GT(glm::dot(m->normals[m->indices[t]], a - centre), -1e-4f);
    }
    EXPECT_EQ(m->bounds_min, Vec3(-1, 2, 0));
}

TEST(ModelLoaderTest, BadModelsSayWhatIsWrong) {
    struct Case {
        std::string text;
        const char* why;
    };
    std::string no_position = tetrahedron();
    no_position.replace(no_position.find("\"POSITION\""), 10, "\"TANGENTX\"");
    std::string short_buffer = tetrahedron();
    // 99 indices of 2 bytes need 198 bytes, but their buffer view holds 24. The case below expects
    // only the file name in front, not a particular wording.
    short_buffer.replace(short_buffer.find("\"count\":12"), 10, "\"count\":99");
    const Case cases[] = {
        {"{ not json", "tetra.gltf: not a glTF model"},
        {tetrahedron(4), "tetra.gltf: an index points past the vertices"},
        {no_position, "tetra.gltf: a primitive has no POSITION"},
        {short_buffer, "tetra.gltf: "},
        {R"({"asset":{"version":"2.0"},"nodes":[{"name":"empty"}]})", "tetra.gltf: the model has no triangles"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(parse_model(c.text, "tetra.gltf", why)) << c.why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(ModelLoaderTest, MeshFiltersLoadModelsByNameAndReportMissingOnesOnce) {
    test::ScratchContent content;
    content.write("models/tetra.gltf", tetrahedron());
    // Models loaded by an earlier test would otherwise answer for the same names and this folder
    // would not be read.
    clear_models();
    test::WorldFixture fx;
    auto* f = fx.world.create_object("T")->add_component<MeshFilter>();
    f->mesh = "tetra";
    ASSERT_TRUE(f->data());
    EXPECT_EQ(f->data()->indices.size(), 12u);
    EXPECT_EQ(load_model("tetra"), load_model("tetra"));

    log::Capture capture;
    EXPECT_EQ(load_model("missing"), nullptr);
    // The failure is remembered too: the second call returns null again without logging a second
    // line.
    EXPECT_EQ(load_model("missing"), nullptr);
    std::string said = "no model 'missing' (" + content.path("models/missing.gltf") + " not found)";
    EXPECT_EQ(test::lines_with(capture, said), 1);
    clear_models();
}

// Another content folder: its own models are used; a missing or broken one is named and the installed
// model of that name stands in
TEST(ModelLoaderTest, AnotherContentFolderFallsBackOnInstalledModelsItCannotUse) {
    test::ScratchContent content;
    content.write("models/vessel.gltf", tetrahedron());
    content.write("models/truck.gltf", "{ not json");
    content.write("models/raft.gltf", "{ not json");
    log::Capture capture;
    // Error lines holding every part
    auto said = [&](std::initializer_list<std::string> parts) {
        int n = 0;
        for (const auto& line : capture.lines()) {
            bool all = line.level == log::Level::Error;
            for (const auto& part : parts)
                all = all && line.text.find(part) != std::string::npos;
            // The bool adds 1 for a line that is an error and holds all the parts. Passing two
            // parts therefore checks that the cause and the fallback are reported together on one
            // line.
            n += all;
        }
        return n;
    };
    auto own = load_model("vessel");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->indices.size(), 12u) << "the folder's own vessel, not the installed one";

    auto truck = load_model("truck");
    ASSERT_TRUE(truck) << "the installed truck stands in";
    // The test tetrahedron has exactly 12 indices, so a larger count shows that the mesh came from
    // elsewhere.
    EXPECT_GT(truck->indices.size(), 12u);
    EXPECT_EQ(said({"model 'truck': " + content.path("models/truck.gltf") + ": not a glTF model",
                    "; using the installed models/truck.gltf"}),
              1);
    EXPECT_TRUE(load_model("lifter_base")) << "missing from the folder: installed";
    EXPECT_EQ(said({"no model 'lifter_base' (" + content.path("models/lifter_base.gltf") + " not found)",
                    "; using the installed models/lifter_base.gltf"}),
              1);

    // Broken with nothing installed to stand in: nothing, said once
    EXPECT_EQ(load_model("raft"), nullptr);
    EXPECT_EQ(load_model("raft"), nullptr);
    EXPECT_EQ(said({content.path("models/raft.gltf") + ": not a glTF model"}), 1);
    EXPECT_EQ(said({"raft", "using the installed"}), 0);
    clear_models();
}

// Every shipped prop loads, has faces turned outwards and sits on the ground near its origin
TEST(ModelLoaderTest, ShippedModelsLoadWithOutwardFaces) {
    clear_models();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TIDEHAUL_CONTENT_DIR) + "/models")) {
        if (entry.path().extension() != ".gltf") continue;
        std::string name = entry.path().stem().string();
        auto m = load_model(name);
        ASSERT_TRUE(m) << name;
        EXPECT_GT(m->indices.size(), 12u) << name;
        // The sign is meaningful only if the mesh is closed, so a shipped model with open sides
        // could give a misleading result here.
        EXPECT_GT(signed_volume(*m), 0.0f) << name << " has faces turned inwards";
        EXPECT_LT(glm::length(m->bounds_max - m->bounds_min), 40.0f) << name;
        EXPECT_LE(std::filesystem::file_size(entry.path()), 40u * 1024u) << name << " is too big for a prop";
        ++count;
    }
    // Without a minimum, a folder holding no models would pass, because the loop body would not
    // run.
    EXPECT_GE(count, 6) << "vessel, enemy ship, truck, lifter, gate and ring at least";
    for (const char* needed : {"vessel", "enemy_ship", "truck", "lifter_base", "lifter_arm", "gate", "ring"}) {
        EXPECT_TRUE(load_model(needed)) << needed;
    }
}

} // namespace
} // namespace th
