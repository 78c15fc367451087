// Reading designer data: field types, references inside templates, template
// instances, and the one-line errors for broken content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>

#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"
#include "platform/core/Scene.h"

using namespace up;

namespace {

// A content folder of the given files (path below the folder -> text) under
// the temp folder, made afresh and removed again when the test ends.
class TempContent {
public:
    // Each test passes its own folder name, because construction first deletes whatever lies at
    // that path. Two live instances with one name would share, and remove, the same folder.
    TempContent(const char* name, std::initializer_list<std::pair<const char*, const char*>> files)
        : dir(std::filesystem::temp_directory_path() / name) {
        // Clears what an aborted earlier run left behind; a folder that does not exist is no error
        // here.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const auto& [path, text] : files) Write(path, text);
    }
    ~TempContent() { std::filesystem::remove_all(dir); }
    void Write(const char* path, const char* text) const {
        // An ofstream creates the file but not its folders, so "demo/scenes/show.json" needs
        // demo/scenes made first.
        std::filesystem::create_directories((dir / path).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a loader reads it. An existing file is replaced, not appended to.
        std::ofstream(dir / path) << text;
    }
    const std::filesystem::path dir;
};

// The names and their order appear word for word in an expected error below ("expected one of:
// Calm, Happy, Grumpy"), so a change here must be made there too.
UPSHIFT_ENUM(Mood, Calm, Happy, Grumpy)

struct Slot {
    int pos = 0;
    std::string label;
    // Slot is not a Component: it is reflected only so that it can be read as an element of
    // Holder::slots, and it needs no RegisterType.
    static void Reflect(Reflector<Slot>& r) {
        r.Field("pos", &Slot::pos);
        r.Field("label", &Slot::label);
    }
};

struct Part : Component {
    float weight = 1;
    static void Reflect(Reflector<Part>& r) { r.Field("weight", &Part::weight); }
};

// Carries a field of each kind the templates below use: numbers, a flag, text, an enum, a colour,
// a vector, lists, a nested struct and references to objects and components.
struct Holder : Component {
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string text;
    Mood mood = Mood::Calm;
    Color tint;
    Vector3 offset{0};
    std::vector<float> steps;
    std::vector<Slot> slots;
    Ref<GameObject> target;
    Ref<Part> part;
    Ref<Transform> tf;
    std::vector<Ref<Part>> parts;
    // Stays -1 until Awake runs, then holds 1 if part was already set at that moment and 0 if not.
    // Neither this nor clicks is listed in Reflect, so content cannot set them.
    int awakeSawPart = -1;
    int clicks = 0;
    void Awake() override { awakeSawPart = part ? 1 : 0; }
    void Click() { ++clicks; }
    static void Reflect(Reflector<Holder>& r) {
        r.Field("count", &Holder::count);
        r.Field("speed", &Holder::speed);
        r.Field("on", &Holder::on);
        r.Field("text", &Holder::text);
        r.Field("mood", &Holder::mood);
        r.Field("tint", &Holder::tint);
        r.Field("offset", &Holder::offset);
        r.Field("steps", &Holder::steps);
        r.Field("slots", &Holder::slots);
        r.Field("target", &Holder::target);
        r.Field("part", &Holder::part);
        r.Field("tf", &Holder::tf);
        r.Field("parts", &Holder::parts);
        // Registered under its name so that the reference test can call it through
        // SendMessage("Click").
        r.Method("Click", &Holder::Click);
    }
};

struct Derived : Holder {
    int extra = 0;
    static void Reflect(Reflector<Derived>& r) {
        // Brings in Holder's fields, so that a Derived component can set "count" beside its own
        // "extra".
        r.Base<Holder>();
        r.Field("extra", &Derived::extra);
    }
};

class ContentTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The strings are what "type" in the JSON
    // refers to; Slot and Mood are reached through Holder's fields instead.
    static void SetUpTestSuite() {
        RegisterType<Part>("Part");
        RegisterType<Holder>("Holder");
        RegisterType<Derived>("Derived");
    }
    // Parses and compiles in memory. The path names no real file: it goes to both steps because
    // either can fail, and the expected errors of both begin with it.
    static std::shared_ptr<PrefabDef> Compile(const std::string& text) {
        return ContentLoader::CompileTemplate(ContentLoader::ParseJson(text, "prefabs/T.json"), "prefabs/T.json");
    }
    // Returns the message of the ContentError, or an empty string if the text compiles. An empty
    // result matches none of the expected prefixes, so broken content that is accepted fails the
    // test. Other exception types are not caught here.
    static std::string ErrorOf(const std::string& text) {
        try {
            Compile(text);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
    Scene scene;
};

// A tree Root / Body / Wheel. References start with "@", and in a template their path begins below
// the root, so it is "@Body/Wheel" and not "@Root/Body/Wheel". A ":Type" suffix picks a component
// instead of the object. Only Body's Part sets a weight (3); Wheel's keeps the default 1, which
// tells the two apart.
const char* kTemplate = R"({
  // comments are allowed
  "name": "Root", "tag": "Coin", "layer": 3, "position": [1, 2, 3],
  "components": [{"type": "Holder", "count": 4, "speed": 2.5, "on": true, "text": "hi",
                  "mood": "Grumpy", "tint": "#FF8000", "offset": [0, 1, 0], "steps": [1, 2],
                  "slots": [{"pos": 2, "label": "a"}],
                  "target": "@Body/Wheel", "part": "@Body/Wheel:Part", "tf": "@Body:Transform",
                  "parts": ["@Body/Wheel:Part", "@Body:Part"]}],
  "children": [{"name": "Body", "components": [{"type": "Part", "weight": 3}],
                "children": [{"name": "Wheel", "components": [{"type": "Part"}]}]}]
})";

}  // namespace

TEST_F(ContentTest, FieldsOfEveryKindAreRead) {
    auto def = Compile(kTemplate);
    GameObject* go = BuildFromDef(scene, *def, nullptr);
    auto* h = go->GetComponent<Holder>();
    // Stops the test here, since every check on h below would dereference a null pointer.
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(go->tag, "Coin");
    EXPECT_EQ(go->layer, 3);
    EXPECT_EQ(go->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(h->count, 4);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_TRUE(h->on);
    EXPECT_EQ(h->text, "hi");
    EXPECT_EQ(h->mood, Mood::Grumpy);
    // Hex 80 in "#FF8000" is 128, so green is 128/255, about 0.502, and not exactly one half.
    EXPECT_FLOAT_EQ(h->tint.g, 128.0f / 255.0f);
    EXPECT_EQ(h->steps, (std::vector<float>{1, 2}));
    ASSERT_EQ(h->slots.size(), 1u);
    EXPECT_EQ(h->slots[0].label, "a");
    EXPECT_EQ(h->slots[0].pos, 2);
}

// Builds two copies from one compiled template. The definition is shared, so a reference resolved
// once and stored in it would make the second copy point into the first; comparing with each
// copy's own Wheel shows that this does not happen.
TEST_F(ContentTest, ReferencesPointAtTheFreshCopyAndAreSetBeforeAwake) {
    auto def = Compile(kTemplate);
    GameObject* a = BuildFromDef(scene, *def, nullptr);
    GameObject* b = BuildFromDef(scene, *def, nullptr);
    auto* ha = a->GetComponent<Holder>();
    auto* hb = b->GetComponent<Holder>();
    GameObject* wheelA = &a->transform().Find("Body/Wheel")->gameObject();
    GameObject* wheelB = &b->transform().Find("Body/Wheel")->gameObject();
    EXPECT_EQ(ha->target.Get(), wheelA);
    EXPECT_EQ(hb->target.Get(), wheelB);
    EXPECT_EQ(hb->part.Get(), wheelB->GetComponent<Part>());
    EXPECT_EQ(hb->tf.Get(), b->transform().Find("Body"));
    ASSERT_EQ(hb->parts.size(), 2u);
    // Index 1 is "@Body:Part", the one with weight 3. Wheel's Part at index 0 has weight 1, so
    // swapped entries would be noticed.
    EXPECT_FLOAT_EQ(hb->parts[1]->weight, 3.0f);
    // Part was set before Awake ran; 0 would mean that references were filled in too late for it.
    EXPECT_EQ(hb->awakeSawPart, 1);
    EXPECT_TRUE(hb->SendMessage("Click"));
    EXPECT_EQ(hb->clicks, 1);
}

TEST_F(ContentTest, BaseClassFieldsAreInheritedByDerivedComponents) {
    auto def = Compile(R"({"components": [{"type": "Derived", "count": 2, "extra": 9}]})");
    GameObject* go = BuildFromDef(scene, *def, nullptr);
    auto* d = go->GetComponent<Derived>();
    EXPECT_EQ(d->count, 2);
    EXPECT_EQ(d->extra, 9);
    // A lookup by the base type also finds a component of a derived type, and it is the same
    // object, not a second Holder.
    EXPECT_EQ(go->GetComponent<Holder>(), d);
}

TEST_F(ContentTest, BrokenContentGivesOneLineNamingFileObjectAndField) {
    // Number rows probe different limits. 1e999 is too large even for a double and fails while
    // parsing; 1e300 fits a double but not a float. 3000000000 is above the int maximum
    // 2147483647. The layer 4294967299 is 2^32 + 3: cut to 32 bits it would become the valid layer
    // 3, so the range must be checked before narrowing.
    struct Case {
        const char* json;
        // Only the start of the message, so a row may leave the wording after it open, as the
        // "Holder.tint:" row does. The object is given as a path of names, such as R/K for child K
        // of R, and a list element by its index, such as slots[1].
        const char* expected;
    } cases[] = {
        {R"({"name":"R","components":[{"type":"Holder","cuont":1}]})", "prefabs/T.json: R: Holder.cuont: unknown field"},
        {R"({"name":"R","components":[{"type":"Holder","count":"x"}]})", "prefabs/T.json: R: Holder.count: expected an integer"},
        {R"({"name":"R","children":[{"name":"K","components":[{"type":"Holder","mood":"Sad"}]}]})",
         "prefabs/T.json: R/K: Holder.mood: expected one of: Calm, Happy, Grumpy"},
        {R"({"name":"R","components":[{"type":"Holder","target":"@Nope"}]})",
         "prefabs/T.json: R: Holder.target: reference \"@Nope\" names no object of this file"},
        {R"({"name":"R","components":[{"type":"Holder","part":"@."}]})",
         "prefabs/T.json: R: Holder.part: reference \"@.\": object 'R' has no matching component of the right type"},
        {R"({"name":"R","components":[{"type":"Holder","slots":[{"pos":1},{"bad":2}]}]})",
         "prefabs/T.json: R: Holder.slots[1].bad: unknown field"},
        {R"({"name":"R","components":[{"type":"Nobody"}]})", "prefabs/T.json: R: components[0]: unknown component type 'Nobody'"},
        {R"({"name":"R","colour":1})", "prefabs/T.json: R: colour: unknown field"},
        {R"({"name":"R","components":[{"type":"Holder","tint":[2,0,0]}]})", "prefabs/T.json: R: Holder.tint:"},
        {R"({"name": "R", )", "prefabs/T.json: malformed JSON"},
        // A failure inside a child object unwinds through the parent's scopes.
        {R"({"name":"R","children":[{"name":"K","zz":1}]})", "prefabs/T.json: R/K: zz: unknown field"},
        {R"({"name":"R","children":[{"name":"K","children":[{"name":"L","prefab":"prefab:Nowhere"}]}]})",
         "prefabs/T.json: R/K/L: prefab: no template 'Nowhere'"},
        // Numbers beyond what the field can hold.
        {R"({"name":"R","components":[{"type":"Holder","speed":1e999}]})", "prefabs/T.json: malformed JSON: number overflow"},
        {R"({"name":"R","components":[{"type":"Holder","speed":1e300}]})", "prefabs/T.json: number 1e+300 (after \"speed\") is out of range"},
        {R"({"name":"R","components":[{"type":"Holder","count":3000000000}]})", "prefabs/T.json: R: Holder.count: integer out of range"},
        {R"({"name":"R","components":[{"type":"Holder","count":-3000000000}]})", "prefabs/T.json: R: Holder.count: integer out of range"},
        {R"({"name":"R","layer":4294967299})", "prefabs/T.json: R: layer: expected a layer number 0..31"},
    };
    for (const Case& c : cases) {
        std::string err = ErrorOf(c.json);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether err begins with the expected text.
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << "got: " << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
    // A name longer than a file name can be is refused before any file is looked for.
    std::string longName(300, 'A');
    // The child has no name of its own, so the error path calls it Child0. The check below stops
    // after four letters of the long name and leaves the rest of the message open.
    std::string err = ErrorOf(R"({"name":"R","children":[{"prefab":"prefab:)" + longName + R"("}]})");
    EXPECT_EQ(err.rfind("prefabs/T.json: R/Child0: prefab: asset name 'AAAA", 0), 0u) << err;
    // The slash alone is enough for a refusal: the name would otherwise lead out of the prefabs
    // folder, to the settings.json beside it.
    err = ErrorOf(R"({"name":"R","prefab":"prefab:../settings"})");
    EXPECT_EQ(err, "prefabs/T.json: R: prefab: an asset name may not hold folder separators or control characters");
}

TEST_F(ContentTest, ScenesLoadWithTemplateInstancesAndClonesKeepOutsideReferences) {
    TempContent content("upshift_content_test",
                        {{"settings.json", R"({"scenes": ["main"]})"},
                         {"prefabs/Wheel.json", R"({"name":"Wheel","components":[{"type":"Part","weight":7}]})"},
                         {"scenes/main.json", R"({"objects": [
        {"name": "Car", "components": [{"type": "Holder", "target": "@Car/W1", "part": "@Car/W1:Part"}],
         "children": [{"name": "W1", "prefab": "prefab:Wheel", "position": [1, 0, 0]}]},
        {"name": "Spare", "components": [{"type": "Holder", "target": "@Car"}]}
    ]})"}});
    ContentLoader loader;
    std::string err;
    ASSERT_TRUE(loader.LoadAll(content.dir.string(), err)) << err;
    // 0 is the position in the "scenes" list of settings.json, here "main". In a scene file a
    // reference path starts with the name of a top-level object, hence "@Car/W1".
    ASSERT_TRUE(loader.BuildScene(scene, 0));
    GameObject* car = scene.Find("Car");
    ASSERT_NE(car, nullptr);
    auto* h = car->GetComponent<Holder>();
    // Values given at the instance win over the template: the name is W1, not Wheel, and the
    // position is the instance's. The weight 7 is not overridden and comes from the template.
    EXPECT_EQ(h->target->name, "W1");
    EXPECT_FLOAT_EQ(h->part->weight, 7.0f);
    EXPECT_EQ(h->target->transform().localPosition().x, 1.0f);

    GameObject* spare = scene.Find("Spare");
    GameObject* clone = Instantiate(spare, nullptr);
    ASSERT_NE(clone, nullptr);
    // Spare's target is Car, which is not part of what was cloned, so the copy must point at the
    // same Car.
    EXPECT_EQ(clone->GetComponent<Holder>()->target.Get(), car) << "a reference outside the clone keeps its target";
}

// The only scene is empty, so the broken template can be noticed only if LoadAll checks the
// templates themselves and not just those a scene asks for.
TEST_F(ContentTest, LoadAllRefusesABrokenTemplateEvenIfNoSceneUsesIt) {
    TempContent content("upshift_content_test2",
                        {{"settings.json", R"({"scenes": ["main"]})"},
                         {"scenes/main.json", R"({"objects": []})"},
                         {"prefabs/Broken.json", R"({"name":"B","components":[{"type":"Part","weight":"heavy"}]})"}});
    ContentLoader loader;
    std::string err;
    EXPECT_FALSE(loader.LoadAll(content.dir.string(), err));
    // The file is named relative to the content folder, so the text does not depend on where the
    // temp folder is.
    EXPECT_EQ(err, "prefabs/Broken.json: B: Part.weight: expected a number");
}

TEST_F(ContentTest, AFolderWithoutSettingsIsNamedInTheError) {
    TempContent content("upshift_content_nosettings", {{"prefabs/Wheel.json", R"({"name":"Wheel"})"}});
    ContentLoader loader;
    std::string err;
    EXPECT_FALSE(loader.LoadAll(content.dir.string(), err));
    EXPECT_EQ(err, "'" + content.dir.string() + "' is not a content folder (it has no settings.json)");
}

// The demo folder has a scene but no Wheel template; its "baseContent" of ".." is taken relative
// to demo and leads to the outer folder, which has one.
TEST_F(ContentTest, AFolderBuildsOnItsBaseContentForWhatItLacks) {
    TempContent content("upshift_content_base",
                        {{"settings.json", R"({"scenes": []})"},
                         {"prefabs/Wheel.json", R"({"name":"Wheel","components":[{"type":"Part","weight":4}]})"},
                         {"demo/settings.json", R"({"scenes": ["show"], "baseContent": ".."})"},
                         {"demo/scenes/show.json", R"({"objects": [{"name": "W", "prefab": "prefab:Wheel"}]})"}});
    const std::string demo = (content.dir / "demo").string();
    // The cache is reached through a static call and belongs to no loader, so a Wheel from another
    // test, such as the one with weight 7, could otherwise be found here.
    AssetCache<Prefab>::Clear();
    ContentLoader loader;
    std::string err;
    ASSERT_TRUE(loader.LoadAll(demo, err)) << err;
    ASSERT_TRUE(loader.BuildScene(scene, 0));
    ASSERT_NE(scene.Find("W"), nullptr);
    EXPECT_FLOAT_EQ(scene.Find("W")->GetComponent<Part>()->weight, 4.0f);

    // Replaces the settings with a base folder that does not exist. The cache is cleared again and
    // a new loader used, so nothing from the successful load can hide the failure.
    content.Write("demo/settings.json", R"({"scenes": ["show"], "baseContent": "../nowhere"})");
    AssetCache<Prefab>::Clear();
    ContentLoader broken;
    EXPECT_FALSE(broken.LoadAll(demo, err));
    EXPECT_NE(err.find("settings.json: baseContent:"), std::string::npos) << err;
    // The base is likewise held outside the loaders; it is reset so that later tests do not look
    // into this folder, which is removed when the test ends.
    ContentDir::SetBase("");
}
