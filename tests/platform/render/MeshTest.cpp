// Primitive builders, normals, bounds and model files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/Model.h"

namespace up {
namespace {

// One row of the primitive table: how to build the mesh, the box it must fill and how strictly to
// check it.
struct PrimitiveCase {
    const char* name;
    // A plain function pointer, so the table's lambdas can't capture anything; each mesh is built
    // inside the test, under its SCOPED_TRACE.
    Mesh (*build)();
    Vector3 min, max;
    bool closedConvex;  // every face normal points away from the centre
    float tolerance;    // round shapes are inscribed polygons
};

const PrimitiveCase kPrimitives[] = {
    {"Box", [] { return MeshBuilder::Box(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 0.001f},
    {"Cylinder", [] { return MeshBuilder::Cylinder(12); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 0.001f},
    {"Cone", [] { return MeshBuilder::Cone(12); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 0.001f},
    {"Sphere", [] { return MeshBuilder::Sphere(10, 6); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 0.03f},
    {"Capsule", [] { return MeshBuilder::Capsule(10, 6); }, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true, 0.03f},
    {"Torus", [] { return MeshBuilder::Torus(16, 6, 0.2f); }, {-0.6f, -0.1f, -0.6f}, {0.6f, 0.1f, 0.6f}, false, 0.015f},
    {"Plane", [] { return MeshBuilder::Plane(3, 2); }, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, false, 0.001f},
    {"Quad", [] { return MeshBuilder::Quad(); }, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false, 0.001f},
};

TEST(MeshBuilder, PrimitivesAreFlatOutwardAndSized) {
    for (const auto& c : kPrimitives) {
        SCOPED_TRACE(c.name);
        Mesh m = c.build();
        ASSERT_GT(m.triangleCount(), 0);
        const auto& v = m.vertices();
        const auto& n = m.normals();
        const auto& t = m.triangles();
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            Vector3 a = v[t[i]], b = v[t[i + 1]], cc = v[t[i + 2]];
            // A triangle with no area gives a zero cross product, which normalizes to NaN and
            // fails the comparison below, so collapsed triangles are caught here too.
            Vector3 face = glm::normalize(glm::cross(b - a, cc - a));
            // Split vertices: all three corners carry the face normal, and it is the winding's normal.
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(glm::dot(n[t[i + size_t(k)]], face), 1.0f, 1e-4f);
            if (c.closedConvex) {
                // The mean of the corners serves as the direction out from the origin, which works
                // only because these shapes are centred there. Only the sign matters, not the
                // length.
                EXPECT_GT(glm::dot(face, (a + b + cc) / 3.0f), 0.0f) << "triangle " << i / 3;
            }
        }
        // Each axis is compared on its own, so a shape that is too small fails just as one that is
        // too large does.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.bounds().min()[k], c.min[k], c.tolerance);
            EXPECT_NEAR(m.bounds().max()[k], c.max[k], c.tolerance);
        }
    }
    // The flat faces this game relies on: up for the plane, toward the camera for the quad.
    EXPECT_NEAR(MeshBuilder::Plane().normals()[0].y, 1.0f, 1e-6f);
    EXPECT_NEAR(MeshBuilder::Quad().normals()[0].z, -1.0f, 1e-6f);
}

// A Box with faces left out keeps the others whole: two triangles fewer per
// hidden face, none of them facing a hidden side.
TEST(MeshBuilder, BoxLeavesOutHiddenFaces) {
    struct Case {
        // A mask of MeshBuilder face bits; 0 leaves the box whole.
        unsigned hidden;
        std::vector<Vector3> gone;  // outward normals no triangle may have
    };
    // Each row needs exactly one normal in gone per bit in hidden, since the expected count is
    // taken from the list's size: front, left and right give 12 - 2 * 3 = 6 triangles. The row
    // with no hidden faces checks the count alone, as its list of normals is empty.
    const Case cases[] = {
        {0, {}},
        {MeshBuilder::kTop | MeshBuilder::kBottom, {{0, 1, 0}, {0, -1, 0}}},
        {MeshBuilder::kBottom, {{0, -1, 0}}},
        {MeshBuilder::kFront | MeshBuilder::kLeft | MeshBuilder::kRight, {{0, 0, -1}, {-1, 0, 0}, {1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hidden);
        Mesh m = MeshBuilder::Box(c.hidden);
        EXPECT_EQ(m.triangleCount(), 12 - 2 * int(c.gone.size()));
        std::vector<int> perNormal(c.gone.size(), 0);
        const auto& n = m.normals();
        // Goes through the triangle indices rather than the normals array, so only vertices that
        // are really drawn count. A face left in by mistake would add 6, three corners for each of
        // its two triangles.
        for (uint32_t i : m.triangles())
            for (size_t g = 0; g < c.gone.size(); ++g) perNormal[g] += glm::dot(n[i], c.gone[g]) > 0.99f;
        for (int count : perNormal) EXPECT_EQ(count, 0);
    }
}

// A Cylinder without its caps keeps its sides: no triangle faces up or down.
TEST(MeshBuilder, CylinderLeavesOutHiddenCaps) {
    Mesh open = MeshBuilder::Cylinder(10, MeshBuilder::kTop | MeshBuilder::kBottom);
    // Ten sides of two triangles each; the lidless one below has ten more for its remaining cap.
    EXPECT_EQ(open.triangleCount(), 20);
    for (const Vector3& n : open.normals()) EXPECT_NEAR(n.y, 0.0f, 1e-5f);
    Mesh lidless = MeshBuilder::Cylinder(10, MeshBuilder::kTop);
    EXPECT_EQ(lidless.triangleCount(), 30);
    // Only an upper limit, because the bottom cap is still there with normals at y = -1, while the
    // sides stay near 0.
    for (const Vector3& n : lidless.normals()) EXPECT_LT(n.y, 0.5f);
}

TEST(Mesh, RecalculateNormalsAveragesSharedVerticesOnly) {
    // A roof of two equal faces meeting at a ridge (vertices 1 and 2), once
    // with shared ridge vertices and once with split ones.
    Mesh m;
    m.SetVertices({{-1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}});
    // The winding makes the slopes face (-1, 1, 0) and (1, 1, 0) before normalizing. Their sum at
    // the ridge is (0, 2, 0), so x cancels out and y becomes 1.
    m.SetTriangles({0, 2, 1, 1, 2, 3});
    m.RecalculateNormals();
    EXPECT_NEAR(m.normals()[1].x, 0.0f, 1e-5f);  // ridge: average of both slopes points straight up
    EXPECT_NEAR(m.normals()[1].y, 1.0f, 1e-5f);
    EXPECT_NEAR(m.normals()[0].x, -std::sqrt(0.5f), 1e-5f);  // eave: one slope only

    Mesh split;
    split.SetVertices({{-1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}});
    // The ridge copies share positions but not indices, so each keeps its own slope's normal.
    // Merging vertices by position would round off the hard edge.
    split.SetTriangles({0, 2, 1, 3, 4, 5});  // second face: ridge copies 3, 4
    split.RecalculateNormals();
    EXPECT_NEAR(split.normals()[1].x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(split.normals()[3].x, std::sqrt(0.5f), 1e-5f);
}

TEST(Mesh, ChangesBumpVersionAndBounds) {
    Mesh m;
    uint64_t v0 = m.version();
    m.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 0, 4}});
    EXPECT_GT(m.version(), v0);
    // The box runs from (0, 0, 0) to (2, 0, 4), so its middle is (1, 0, 2); all of these are exact
    // in floating point, so plain equality holds.
    EXPECT_EQ(m.bounds().center, Vector3(1, 0, 2));
    uint64_t v1 = m.version();
    m.SetUVs({{0, 0}, {1, 0}, {0, 1}});
    // New UVs leave the shape alone but must still raise the version. Only the increase is
    // checked, not its size.
    EXPECT_GT(m.version(), v1);
    m.Clear();
    EXPECT_EQ(m.vertexCount(), 0);
    EXPECT_EQ(m.triangleCount(), 0);
}

// Scaling x by -1 turns every triangle's winding around, so Append has to reverse the corner order
// or the box would face inward. The normal is worked out from the winding here, because the stored
// normals could be right while the order is wrong.
TEST(Mesh, AppendUnderMirrorKeepsFacesOutward) {
    Mesh m;
    m.Append(MeshBuilder::Box(), glm::scale(Matrix4(1.0f), Vector3(-1, 1, 1)), Color(1, 0, 0), 0);
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        EXPECT_GT(glm::dot(face, v[t[i]] + v[t[i + 1]] + v[t[i + 2]]), 0.0f);
    }
    EXPECT_EQ(m.colors()[0], Color(1, 0, 0));
}

TEST(Model, PartsBecomeOneMeshWithSlotsAndColours) {
    auto j = nlohmann::json::parse(R"({"parts": [
        {"shape": "Box", "position": [0, 0.5, 0], "color": "#FF0000", "hide": ["bottom"]},
        {"shape": "Sphere", "position": [0, 2, 0], "scale": [2, 2, 2], "color": "#00FF00", "slot": 2}]})");
    std::vector<ModelPart> parts;
    std::string err;
    ASSERT_TRUE(Model::Parse(j, "models/T.json", parts, err)) << err;
    auto mesh = Model::Build(parts, "T");
    // The slots used are 0 (the default) and 2. The count is the highest slot plus one, so slot 1
    // exists but is empty and slot numbers still match material positions.
    EXPECT_EQ(mesh->subMeshCount(), 3);
    // Five faces of two triangles with three indices each.
    EXPECT_EQ(mesh->triangles(0).size(), 30u);  // the box without its bottom
    EXPECT_TRUE(mesh->triangles(1).empty());
    EXPECT_FALSE(mesh->triangles(2).empty());
    EXPECT_EQ(mesh->colors()[mesh->triangles(0)[0]], Color(1, 0, 0));
    EXPECT_EQ(mesh->colors()[mesh->triangles(2)[0]], Color(0, 1, 0));
    // The sphere has radius 0.5, doubled by its scale, around y = 2, so its top is at 3. The box
    // around y = 0.5 puts the lowest point at 0 even without its bottom face.
    EXPECT_NEAR(mesh->bounds().max().y, 3.0f, 1e-4f);
    EXPECT_NEAR(mesh->bounds().min().y, 0.0f, 1e-4f);
}

TEST(Model, BadFilesNameTheProblem) {
    struct Case {
        const char* json;
        // A part of the message that must appear; the file name at its start is checked separately
        // for every row.
        const char* expect;
    };
    // An unknown top-level field is reported ahead of an empty parts list, as the "scale" row has
    // both. In the last two rows "hide" comes before "shape", so its check can't rely on the shape
    // having been read already. A Cylinder is refused there although MeshBuilder::Cylinder takes a
    // face mask itself.
    const Case cases[] = {
        {R"([])", "models/Bad.json: expected {\"parts\": [...]}"},
        {R"({"parts": []})", "at least one part"},
        {R"({"parts": [], "scale": 2})", "scale: unknown field"},
        {R"({"parts": [{"position": [0, 0, 0]}]})", "parts[0].shape: missing"},
        {R"({"parts": [{"shape": "Pyramid"}]})", "parts[0].shape: expected one of: Box"},
        {R"({"parts": [{"shape": "Box"}, {"shape": "Box", "position": [0, 0]}]})", "parts[1].position: expected [x, y, z]"},
        {R"({"parts": [{"shape": "Box", "color": [255, 0, 0]}]})", "parts[0].color:"},
        {R"({"parts": [{"shape": "Box", "slot": 16}]})", "parts[0].slot: expected an integer 0..15"},
        {R"({"parts": [{"shape": "Box", "size": 1}]})", "parts[0].size: unknown field"},
        {R"({"parts": [{"shape": "Torus", "thickness": 0}]})", "parts[0].thickness"},
        {R"({"parts": [{"shape": "Plane", "divisions": [0, 4]}]})", "parts[0].divisions"},
        {R"({"parts": [{"shape": "Box", "hide": ["up"]}]})", "parts[0].hide: expected a list of faces"},
        {R"({"parts": [{"shape": "Box", "hide": "top"}]})", "parts[0].hide: expected a list of faces"},
        {R"({"parts": [{"shape": "Box", "hide": ["front", "back", "left", "right", "top", "bottom"]}]})",
         "parts[0].hide: a Box needs at least one face"},
        {R"({"parts": [{"hide": ["top"], "shape": "Torus"}]})", "parts[0].hide: only a Box hides faces"},
        {R"({"parts": [{"hide": ["top", "left"], "shape": "Cylinder"}]})", "parts[0].hide: only a Box hides faces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<ModelPart> parts;
        std::string err;
        EXPECT_FALSE(Model::Parse(nlohmann::json::parse(c.json), "models/Bad.json", parts, err));
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        // rfind from position 0 can match only at the very start, so this is a starts-with test.
        EXPECT_EQ(err.rfind("models/Bad.json: ", 0), 0u) << err;
    }
}

TEST(Model, LoadsBuiltInShapesAndReportsMissingModels) {
    std::string err;
    // The folder doesn't exist, so a built-in shape must be found without reading any file.
    auto box = Model::LoadMesh("/nonexistent", "Box", err);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->triangleCount(), 12);
    EXPECT_FALSE(Model::LoadMesh("/nonexistent", "NoSuchModel", err));
    EXPECT_EQ(err, "models/NoSuchModel.json: no such model");
}

TEST(Model, AFileIsCheckedAtLoadAndBuiltWhenFirstRead) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("upshift_model_test_" + std::to_string(::getpid()));
    fs::create_directories(dir / "models");
    const char* good = R"({"parts": [{"shape": "Box", "color": "#FF0000"}, {"shape": "Cone", "position": [0, 1, 0], "slot": 1}]})";
    // The temporary stream closes at the end of the statement, so the file is fully written before
    // LoadMesh reads it.
    std::ofstream(dir / "models" / "Good.json") << good;
    std::ofstream(dir / "models" / "Bad.json") << R"({"parts": [{"shape": "Pyramid"}]})";

    std::string err;
    EXPECT_FALSE(Model::LoadMesh(dir.string(), "Bad", err)) << "a bad file fails at load, not at first draw";
    EXPECT_EQ(err.rfind("models/Bad.json: parts[0].shape", 0), 0u) << err;

    std::vector<ModelPart> parts;
    ASSERT_TRUE(Model::Parse(nlohmann::json::parse(good), "models/Good.json", parts, err)) << err;
    // Built straight from the same JSON, as the reference the deferred mesh is compared with.
    auto eager = Model::Build(parts, "Good");
    // Every way in reads the built geometry: counts, triangles, bounds, a copy, and Append.
    auto lazy = Model::LoadMesh(dir.string(), "Good", err);
    ASSERT_TRUE(lazy) << err;
    // Must come before any read of the geometry, since the triangleCount() call below is what
    // builds it. Reading the name leaves the mesh deferred.
    EXPECT_TRUE(lazy->isDeferred());
    EXPECT_EQ(lazy->name, "Good");
    EXPECT_EQ(lazy->triangleCount(), eager->triangleCount());
    EXPECT_FALSE(lazy->isDeferred());
    EXPECT_EQ(lazy->vertices(), eager->vertices());
    EXPECT_EQ(lazy->triangles(1), eager->triangles(1));
    EXPECT_EQ(lazy->colors(), eager->colors());
    // This check and the copy and Append below each load the model again, as lazy has already been
    // built and would no longer exercise a first read.
    EXPECT_EQ(Model::LoadMesh(dir.string(), "Good", err)->bounds().max(), eager->bounds().max());
    Mesh copy(*Model::LoadMesh(dir.string(), "Good", err));
    EXPECT_EQ(copy.vertexCount(), eager->vertexCount());
    Mesh joined;
    joined.Append(*Model::LoadMesh(dir.string(), "Good", err), Matrix4(1.0f), Color::White(), 0);
    EXPECT_EQ(joined.vertexCount(), eager->vertexCount());
    // A change made before the first read replaces the deferred geometry.
    auto replaced = Model::LoadMesh(dir.string(), "Good", err);
    replaced->Clear();
    // This is the first read after Clear(), and it must not bring the file's geometry back.
    EXPECT_EQ(replaced->vertexCount(), 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace up
