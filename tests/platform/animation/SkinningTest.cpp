/*
 * Checks how a mesh of one bone per vertex is posed on the CPU, and how the humanoid builder sets
 * up such a mesh. Most renderer tests follow the same path: build a small figure, run a frame so
 * that the bind pose is taken, move a bone, then read the skinned mesh. The frame has to come
 * before the move, because the pose standing at that moment is the one later poses are measured
 * against. Reading the skinned mesh is itself what brings it up to date. The humanoid tests check
 * bones, part bindings and overall extents rather than single vertices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "AnimTestUtil.h"
#include "platform/animation/HumanoidRig.h"
#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/content/ContentLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderTexture.h"

namespace up {
namespace {

using namespace animtest;

// Compares each component on its own, so a failure names the axis; the tolerance absorbs the
// rounding of rotated positions.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Each test gets a scene of its own, but the clock and the type registry are static and outlive
// it. The clock is therefore reset before each test, while RegisterTestTypes does its work only on
// its first call in the process.
class SkinningTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        RegisterTestTypes();
    }
    Scene scene;
};

// A rider of two bones: Lower at the root's origin, Upper one unit up. Vertex
// 0 rides Lower, vertices 1 and 2 ride Upper.
struct TwoBoneFigure {
    // Borrowed pointers: the objects belong to the scene passed to MakeFigure and must not be used
    // after it is gone.
    GameObject* root;
    Transform* lower;
    Transform* upper;
    SkinnedMeshRenderer* smr;
};
// Both bones are children of the root, not of each other, so moving Upper leaves Lower and its
// vertex alone. No frame is run here; the caller does that while the bones still stand where the
// mesh was authored for.
TwoBoneFigure MakeFigure(Scene& scene) {
    TwoBoneFigure f;
    f.root = scene.CreateGameObject("Rider");
    f.lower = &scene.CreateGameObject("Lower", &f.root->transform())->transform();
    f.upper = &scene.CreateGameObject("Upper", &f.root->transform())->transform();
    f.upper->SetLocalPosition({0, 1, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2});
    f.smr = f.root->AddComponent<SkinnedMeshRenderer>();
    f.smr->sharedMesh = mesh;
    f.smr->bones = {f.lower, f.upper};
    // One entry per vertex, each an index into bones: vertex 0 takes bone 0, vertices 1 and 2 take
    // bone 1.
    f.smr->boneIndices = {0, 1, 1};
    return f;
}

TEST_F(SkinningTest, SkinnedVerticesFollowAMovedBone) {
    TwoBoneFigure f = MakeFigure(scene);
    Frame(scene, 0.1f);
    // This call does the skinning and fills the mesh field, so it has to come before the
    // comparison on the next line; a frame alone leaves that field null.
    ASSERT_TRUE(f.smr->skinnedMesh());
    EXPECT_EQ(f.smr->mesh, f.smr->skinnedMesh()) << "the base renderer draws the skinned result";
    ExpectNear(f.smr->skinnedMesh()->vertices()[2], {1, 1, 0});

    // Upper rises one unit and turns 90 degrees about z: its vertex (1, 0, 0)
    // from the bone becomes (0, 1, 0) from the bone.
    f.upper->SetLocalPosition({0, 2, 0});
    f.upper->SetLocalEulerAngles({0, 0, 90});
    Frame(scene, 0.1f);
    const auto& v = f.smr->skinnedMesh()->vertices();
    ExpectNear(v[0], {0, 0, 0});
    // Vertex 1 sits exactly on Upper's origin, so the turn does not move it and it only rises from
    // y 1 to y 2. Vertex 2 adds the turned offset: (0, 2, 0) + (0, 1, 0) = (0, 3, 0).
    ExpectNear(v[1], {0, 2, 0});
    ExpectNear(v[2], {0, 3, 0});
    // Normals turn with the bone but do not take its translation: (1, 0, 0) becomes (0, 1, 0)
    // although the bone also rose.
    ExpectNear(f.smr->skinnedMesh()->normals()[2], {0, 1, 0});
    ExpectNear(f.smr->skinnedMesh()->normals()[0], {0, 0, -1});
    EXPECT_NEAR(f.smr->skinnedMesh()->bounds().max().y, 3, 1e-5) << "bounds follow the pose";
    EXPECT_EQ(f.smr->sharedMesh->vertices()[2], Vector3(1, 1, 0)) << "the shared mesh keeps the bind pose";
}

TEST_F(SkinningTest, OnlyAskingForTheDrawnMeshSkinsButTheBindPoseIsTakenInTheFirstFrame) {
    TwoBoneFigure f = MakeFigure(scene);
    Frame(scene, 0.1f);  // the bind pose: Upper one unit up
    f.upper->SetLocalPosition({0, 2, 0});
    for (int i = 0; i < 3; ++i) Frame(scene, 0.1f);
    // Reads the field directly, because asking through skinnedMesh() or drawnMesh() would do the
    // very work this line shows has not happened.
    EXPECT_EQ(f.smr->mesh, nullptr) << "frames that draw nothing skin nothing";
    EXPECT_EQ(f.upper->localPosition(), Vector3(0, 2, 0)) << "bones are left as they are";

    Mesh* drawn = f.smr->drawnMesh();  // what a camera reads before drawing
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn, f.smr->skinnedMesh().get());
    ExpectNear(drawn->vertices()[1], {0, 2, 0});
    ExpectNear(drawn->vertices()[2], {1, 2, 0});
    f.upper->SetLocalPosition({0, 3, 0});
    // No frame and no drawnMesh() call comes between the move and this read, so bounds has to
    // refresh the pose by itself, also when called through the base type.
    EXPECT_NEAR(static_cast<MeshRenderer*>(f.smr)->bounds().max().y, 3, 1e-5) << "bounds read the present pose";
}

TEST_F(SkinningTest, MovingTheWholeFigureLeavesTheMeshAloneButADetachedBoneStillCounts) {
    TwoBoneFigure f = MakeFigure(scene);
    Frame(scene, 0.1f);
    // The version is the witness for re-skinning: comparing vertices would not tell an untouched
    // mesh from one rewritten with equal values.
    uint64_t version = f.smr->skinnedMesh()->version();
    f.root->transform().SetPosition({5, 0, 3});
    f.root->transform().SetEulerAngles({0, 45, 0});
    Frame(scene, 0.1f);
    EXPECT_EQ(f.smr->skinnedMesh()->version(), version) << "no re-skinning when nothing moved relative to the mesh";

    // A ragdoll takes the bone out of the hierarchy and it falls on its own.
    f.upper->SetParent(nullptr, true);
    // The bone keeps its world place (5, 1, 3) when detached and falls to (5, 0, 3), which is the
    // root's own position. Vertex 1 sits on the bone, so in the mesh's space it lands on (0, 0,
    // 0).
    f.upper->Translate({0, -1, 0});
    SkinnedMeshRenderer::SkinAll(scene);
    ExpectNear(f.smr->skinnedMesh()->vertices()[1], {0, 0, 0});
}

TEST_F(SkinningTest, ChangesToTheSharedMeshShowAndBadBindingsDrawUnskinned) {
    TwoBoneFigure f = MakeFigure(scene);
    Frame(scene, 0.1f);
    f.smr->sharedMesh->SetUVs({{0, 0}, {0.5f, 1}, {1, 1}});  // run-time texture coordinates
    f.upper->SetLocalPosition({0, 3, 0});
    Frame(scene, 0.1f);
    EXPECT_EQ(f.smr->skinnedMesh()->uv()[1], Vector2(0.5f, 1));
    ExpectNear(f.smr->skinnedMesh()->vertices()[1], {0, 3, 0});

    f.smr->boneIndices = {0, 1};  // one short
    f.smr->sharedMesh->SetUVs({{0, 0}, {0, 0}, {0, 0}});
    Frame(scene, 0.1f);
    // Upper still stands at y 3, so a y of 1 can only come from the authored vertex. One index too
    // few turns skinning off for the whole mesh, even though vertex 1 has a valid index.
    ExpectNear(f.smr->skinnedMesh()->vertices()[1], {0, 1, 0});  // as authored
    // The count is right again, but 7 is past the two bones; that too falls back to the authored
    // mesh.
    f.smr->boneIndices = {0, 1, 7};
    f.smr->sharedMesh->SetUVs({{0, 0}, {0, 0}, {1, 0}});
    Frame(scene, 0.1f);
    ExpectNear(f.smr->skinnedMesh()->vertices()[1], {0, 1, 0});
}

TEST_F(SkinningTest, TheRendererFindsSkinnedMeshesWithTheOtherRenderers) {
    TwoBoneFigure f = MakeFigure(scene);
    auto& all = RenderList<MeshRenderer>::All();
    // No frame has run yet, so the renderer must be in the list from the time it was added. The
    // list holds base pointers, hence the cast for the search.
    EXPECT_NE(std::find(all.begin(), all.end(), static_cast<MeshRenderer*>(f.smr)), all.end());
    EXPECT_EQ(f.root->GetComponent<MeshRenderer>(), f.smr);
}

// ---- the humanoid builder ------------------------------------------------------

Bounds SkinnedBounds(const SkinnedMeshRenderer* smr) { return smr->skinnedMesh()->bounds(); }

TEST_F(SkinningTest, HumanoidRigBuildsTheStandardFigureOnChildBones) {
    for (float height : {1.8f, 0.9f}) {
        SCOPED_TRACE(height);
        GameObject* go = scene.CreateGameObject("Humanoid");
        HumanoidRig* rig = go->AddComponent<HumanoidRig>();
        rig->height = height;
        // The height is a plain field, so Build runs after it is set to size the figure by it.
        rig->Build();
        for (const HumanoidBone& b : HumanoidRig::StandardSkeleton(height))
            EXPECT_TRUE(go->transform().Find(b.path)) << b.path;
        EXPECT_EQ(go->transform().childCount(), 1) << "rebuilding reuses the bones";
        SkinnedMeshRenderer* smr = rig->skinnedMeshRenderer();
        ASSERT_TRUE(smr);
        EXPECT_EQ(smr->bones.size(), 11u);
        EXPECT_EQ(smr->boneIndices.size(), size_t(smr->sharedMesh->vertexCount()));
        Bounds b = SkinnedBounds(smr);
        EXPECT_NEAR(b.min().y, 0, 1e-4) << "feet on the ground";
        EXPECT_NEAR(b.max().y, height, 0.01f * height) << "crown at the height";
        // EndFrame closes the frame in which the figure was destroyed, before the loop builds the
        // next height.
        Destroy(go);
        scene.EndFrame();
    }
}

TEST_F(SkinningTest, HumanoidLimbsCarryTheirParts) {
    GameObject* go = scene.CreateGameObject("Humanoid");
    HumanoidRig* rig = go->AddComponent<HumanoidRig>();
    SkinnedMeshRenderer* smr = rig->skinnedMeshRenderer();
    // Read while the leg still hangs down; a later read would already include the kick.
    float frontBefore = SkinnedBounds(smr).max().z;
    // Kick the left leg straight forward: the foot reaches about a leg's length ahead.
    go->transform().Find("Hip/LegL")->SetLocalEulerAngles({-90, 0, 0});
    // A leg pointing down, (0, -1, 0), turned by -90 degrees about x points to (0, 0, 1), so the
    // reach shows up in the largest z.
    Frame(scene, 0.1f);
    float frontAfter = SkinnedBounds(smr).max().z;
    EXPECT_GT(frontAfter, frontBefore + 0.7f);
    EXPECT_LT(frontAfter, 1.0f);
}

TEST_F(SkinningTest, HumanoidFromContentKeepsBonesTheTemplateDeclares) {
    auto def = ContentLoader::CompileTemplate(nlohmann::json::parse(R"({
        "name": "Rider",
        "components": [{"type": "HumanoidRig", "shirtColor": "#FF0000",
                        "parts": [{"bone": "Hip", "size": [0.3, 0.2, 0.2]},
                                  {"bone": "Hip/Spine/Head", "shape": "Sphere", "position": [0, 0.1, 0], "size": [0.25, 0.25, 0.25]},
                                  {"bone": "Tail", "size": [0.1, 0.1, 0.5]}]}],
        "children": [{"name": "Hip", "position": [0, 1, 0], "children": [{"name": "Spine", "position": [0, 0.2, 0]}]}]
    })"), "prefabs/Rider.json");
    // The rig has built its bones and renderer by the time this returns; the checks below run no
    // frame.
    GameObject* go = BuildFromDef(scene, *def, nullptr);
    Transform* hip = go->transform().Find("Hip");
    ASSERT_TRUE(hip);
    EXPECT_EQ(go->transform().childCount(), 1);
    EXPECT_EQ(hip->localPosition(), Vector3(0, 1, 0)) << "the template's bone is used as it is";
    EXPECT_TRUE(go->transform().Find("Hip/Spine/Head")) << "a missing standard bone is made";
    SkinnedMeshRenderer* smr = go->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(smr);
    // Only bones that carry a part are listed: Hip and Head. Spine exists in the hierarchy but has
    // no part, so it is not counted.
    EXPECT_EQ(smr->bones.size(), 2u) << "the part on the unknown bone 'Tail' is left out";
}

}  // namespace
}  // namespace up
