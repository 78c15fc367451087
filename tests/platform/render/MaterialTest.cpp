// Materials: renderer instances versus the shared asset, batching keys, content form.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/content/InstantiateContext.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace up {
namespace {

// Checks how materials are copied, keyed for batching and read from JSON. A renderer holds shared
// pointers to materials; material() and materials() replace them with private copies on first use,
// and later calls return the same copies. BatchKey then decides which of those copies may still be
// drawn together. Material::FromJson fills a Material or returns false with a message that names
// the field, and AssetCache hands out one shared object per name on top of that.
TEST(Material, RendererInstanceLeavesTheSharedAssetAlone) {
    Scene scene;
    auto gold = std::make_shared<Material>(Shader::Find("Lit"));
    gold->name = "Gold";
    auto* a = scene.CreateGameObject("A")->AddComponent<MeshRenderer>();
    auto* b = scene.CreateGameObject("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(gold);
    b->SetSharedMaterial(gold);

    // The first call clones gold, adds the suffix to the name and puts the clone in gold's place
    // in this renderer. Edits through mine therefore stay with a, while b goes on pointing at
    // gold.
    std::shared_ptr<Material> mine = a->material();
    EXPECT_NE(mine, gold);
    EXPECT_EQ(mine->name, "Gold (Instance)");
    mine->SetFloat("_Bloom", 5);
    mine->SetColor(Color(1, 0, 0));
    EXPECT_FLOAT_EQ(gold->GetFloat("_Bloom"), 1.0f);  // asset untouched
    EXPECT_EQ(gold->color(), Color::White());
    EXPECT_EQ(b->sharedMaterial(), gold);             // the other renderer still shares it
    EXPECT_EQ(a->material(), mine);                   // one instance per renderer, kept
    EXPECT_EQ(a->sharedMaterial(), mine);             // and drawn from then on

    // A newly assigned shared material gets its own instance on the next call.
    auto silver = std::make_shared<Material>(Shader::Find("Lit"));
    a->SetSharedMaterial(silver);
    // The old instance is not carried over: this call clones silver, and the next line gets that
    // same clone, which differs from mine.
    EXPECT_NE(a->material(), silver);
    EXPECT_NE(a->material(), mine);
}

TEST(Material, MaterialsInstancesEverySlot) {
    Scene scene;
    auto m0 = std::make_shared<Material>(), m1 = std::make_shared<Material>();
    auto* r = scene.CreateGameObject("R")->AddComponent<MeshRenderer>();
    r->sharedMaterials = {m0, m1};
    const auto& mats = r->materials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_NE(mats[0], m0);
    EXPECT_NE(mats[1], m1);
    // Holds the pointer itself, not a reference into the list, so the second call to materials()
    // is compared with what the first one produced.
    auto first = mats[0];
    EXPECT_EQ(r->materials()[0], first);
}

TEST(Material, InstanceValuesKeepTheBatchKeyOtherValuesSplitIt) {
    Material base(Shader::Find("Lit"));
    Material copy(base);
    EXPECT_EQ(copy.BatchKey(), base.BatchKey());
    // Colour, _Bloom and _EmissionColor travel with the instance, so changing them leaves the key
    // alone. Texture offset and blend mode below do not, and must change it; otherwise differently
    // drawn materials would land in one batch.
    copy.SetColor(Color(0.2f, 0.3f, 0.4f));
    copy.SetFloat("_Bloom", 3);
    copy.SetColor("_EmissionColor", Color(1, 1, 0));
    EXPECT_EQ(copy.BatchKey(), base.BatchKey());
    // The red emission of 1 times the bloom of 3 gives 3.
    EXPECT_FLOAT_EQ(copy.InstanceEmission().x, 3.0f);  // emission x bloom
    EXPECT_GT(copy.InstanceEmission().w, 0.0f);         // bloom above 1 glows on its own

    Material scrolled(base);
    scrolled.SetTextureOffset("_MainTex", {0, 0.5f});
    EXPECT_NE(scrolled.BatchKey(), base.BatchKey());
    EXPECT_EQ(scrolled.GetTextureOffset("_MainTex"), Vector2(0, 0.5f));
    Material blended(base);
    // Reading the key before the change matters: if it were cached and refreshed by setters alone,
    // the direct write to blend would go unnoticed and the last check would fail.
    EXPECT_EQ(blended.BatchKey(), base.BatchKey());
    blended.blend = BlendMode::Additive;  // a public field, changed after the key was taken
    EXPECT_NE(blended.BatchKey(), base.BatchKey());
}

TEST(Material, OffsetAndTextureOfOneSlotStayTogether) {
    Material m(Shader::Find("Water"));
    // The temporary vector dies at the end of this statement, so the texture must have taken its
    // four bytes by the time FromPixels returns.
    auto noise = Texture::FromPixels(1, 1, std::vector<uint8_t>{10, 20, 30, 255}.data());
    m.SetTexture("_SurfaceNoise", noise);
    m.SetTextureOffset("_SurfaceNoise", {0, 1.25f});
    m.SetTextureScale("_SurfaceNoise", {2, 3});
    EXPECT_EQ(m.GetTexture("_SurfaceNoise"), noise);
    EXPECT_EQ(m.GetTextureOffset("_SurfaceNoise"), Vector2(0, 1.25f));
    EXPECT_EQ(m.GetTextureScale("_SurfaceNoise"), Vector2(2, 3));
    // Clearing the texture empties just that part of the slot: the offset stays, so a texture set
    // later is placed as before.
    m.SetTexture("_SurfaceNoise", nullptr);
    EXPECT_EQ(m.GetTextureOffset("_SurfaceNoise"), Vector2(0, 1.25f));
}

TEST(Material, ContentFormReadsEveryKindAndRejectsBadValues) {
    auto good = nlohmann::json::parse(R"({"shader": "Water", "color": "#3FB6E8",
        "colors": {"_FoamColor": [1, 1, 1, 0.5]}, "floats": {"_FoamAmount": 0.2},
        "vectors": {"_Wind": [1, 0, 0, 0]},
        "textures": {"_SurfaceNoise": {"texture": "texture:Noise", "scale": [2, 1], "offset": [0, 0.25]}},
        "blend": "Alpha", "renderQueue": 3100})");
    Material m;
    std::string err;
    ASSERT_TRUE(Material::FromJson(good, "materials/W.json", m, err)) << err;
    EXPECT_EQ(m.shader()->name, "Water");
    // The second hex pair is green: 0xB6 = 182, and 182 / 255 is about 0.714.
    EXPECT_NEAR(m.color().g, 0xB6 / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m.GetColor("_FoamColor").a, 0.5f);
    EXPECT_FLOAT_EQ(m.GetFloat("_FoamAmount"), 0.2f);
    EXPECT_EQ(m.GetVector("_Wind"), Vector4(1, 0, 0, 0));
    // ASSERT rather than EXPECT, because the next line dereferences the pointer.
    ASSERT_TRUE(m.GetTexture("_SurfaceNoise"));
    EXPECT_EQ(m.GetTexture("_SurfaceNoise")->width(), 128);
    EXPECT_EQ(m.GetTextureOffset("_SurfaceNoise"), Vector2(0, 0.25f));
    EXPECT_FALSE(m.zWrite);  // blended materials do not write depth unless told to
    // The number given in the file is used as it stands, not one derived from the blend mode.
    EXPECT_EQ(m.queue(), 3100);

    struct Case {
        const char* json;
        const char* expect;
    };
    // These are well-formed JSON with one fault apiece, since parse would throw on a syntax error
    // before FromJson ran. expect is a fragment of the message: the first entry also pins the file
    // prefix, while "color:" pins the field and leaves the wording free.
    const Case bad[] = {
        {R"({"color": "#FFFFFF"})", "materials/B.json: shader: expected a shader name"},
        {R"({"shader": "Glossy"})", "shader: unknown shader 'Glossy'"},
        {R"({"shader": "Lit", "color": "red"})", "color:"},
        {R"({"shader": "Lit", "floats": {"_Bloom": "high"}})", "floats._Bloom: expected a number"},
        {R"({"shader": "Lit", "vectors": {"_V": [1, 2]}})", "vectors._V: expected [x, y, z, w]"},
        {R"({"shader": "Lit", "textures": {"_MainTex": "Noise"}})", "textures._MainTex: expected \"texture:Name\""},
        {R"({"shader": "Lit", "textures": {"_MainTex": "texture:Missing"}})", "textures/Missing.png: no such texture"},
        {R"({"shader": "Lit", "textures": {"_MainTex": {"texture": "texture:White", "tiling": [1, 1]}}})", "_MainTex.tiling: unknown field"},
        {R"({"shader": "Lit", "blend": "Multiply"})", "blend: expected Opaque, Alpha or Additive"},
        {R"({"shader": "Lit", "shininess": 3})", "shininess: unknown field"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.json);
        Material x;
        std::string e;
        EXPECT_FALSE(Material::FromJson(nlohmann::json::parse(c.json), "materials/B.json", x, e));
        EXPECT_NE(e.find(c.expect), std::string::npos) << e;
    }
}

TEST(Material, LoadsFromContentAndSharesOneAsset) {
    // The content root is static and has to be set before the first Get, which looks the name up
    // under it. UPSHIFT_SOURCE_DIR must be defined by the build as a string literal.
    ContentDir::Set(std::string(UPSHIFT_SOURCE_DIR) + "/content");
    std::string err;
    auto a = AssetCache<Material>::Get("DemoGold", err);
    ASSERT_TRUE(a) << err;
    // Equal pointers, not just equal values: users of one name share one object, so an edit to it
    // reaches them all. This is why renderers clone before they change anything.
    EXPECT_EQ(AssetCache<Material>::Get("DemoGold", err), a);
    EXPECT_GT(a->GetColor("_EmissionColor").r, 0.0f);
    // A missing asset gives a null pointer and a message with the path relative to the content
    // root.
    EXPECT_FALSE(AssetCache<Material>::Get("NoSuchMaterial", err));
    EXPECT_EQ(err, "materials/NoSuchMaterial.json: no such material");
}

}  // namespace
}  // namespace up
