// Object model: references, destruction timing, activation, queries and the
// lifecycle order the game relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"

using namespace up;

namespace {

// Shared by all the hooks in this file, in call order. Tests compare it whole, so an extra or
// missing call fails as surely as a wrong order.
std::vector<std::string> g_log;

// Logs "label.Hook" for each hook it overrides. FixedUpdate is not among them, so Probes add
// nothing to the log in the fixed pass.
struct Probe : Component {
    std::string label = "p";
    void Awake() override { g_log.push_back(label + ".Awake"); }
    void OnEnable() override { g_log.push_back(label + ".OnEnable"); }
    void Start() override { g_log.push_back(label + ".Start"); }
    void Update() override { g_log.push_back(label + ".Update"); }
    void LateUpdate() override { g_log.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(label + ".OnDestroy"); }
};

// Runs one frame of 1/60 s in a fixed order of passes. Time moves first, so every pass sees the
// new time, and EndFrame comes last because marked objects must stay reachable until then. It
// holds a reference, so the scene must outlive it.
struct Frame {
    Scene& s;
    void operator()() {
        Time::Advance(1.0f / 60.0f);
        // A frame need not contain a fixed step: in the hook test below, FixedUpdate is absent
        // from the first frame's log and appears once in the second.
        s.RunFixedUpdate();
        s.RunStartAndUpdate();
        s.RunScheduler();
        s.RunLateUpdate();
        s.EndFrame();
    }
};

class SceneTest : public ::testing::Test {
protected:
    // Time and the log are global and outlive a test, so a changed timeScale or old entries would
    // otherwise leak into the next one.
    void SetUp() override {
        Time::Reset();
        g_log.clear();
    }
    Scene scene;
    // Declared after scene, because it is initialised with a reference to it.
    Frame frame{scene};
};

// Leaves the whole object inactive, so Awake and OnEnable wait until the caller activates it.
// Without that SetActive(true) the Probe logs nothing.
Probe* AddProbe(GameObject* go, const std::string& label) {
    go->SetActive(false);  // so the label is set before Awake
    auto* p = go->AddComponent<Probe>();
    p->label = label;
    return p;
}

}  // namespace

TEST_F(SceneTest, RefReadsEmptyOnlyAfterTheEndOfTheFrame) {
    GameObject* go = scene.CreateGameObject("a");
    auto* p = go->AddComponent<Probe>();
    Ref<GameObject> rg(go);
    Ref<Probe> rp(p);
    // Only marks the object; its memory and handles stay valid until EndFrame, so hooks later in
    // the same frame can still use it.
    scene.Destroy(go);
    EXPECT_TRUE(rg) << "a destroyed object still answers during the rest of the frame";
    EXPECT_TRUE(rp);
    scene.EndFrame();
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rp);
    // A new object reusing the slot is not reachable through the old handle.
    GameObject* fresh = scene.CreateGameObject("b");
    EXPECT_FALSE(rg);
    EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST_F(SceneTest, DestroyTakesTheWholeSubtreeAndDelayedDestroyWaitsInGameTime) {
    GameObject* root = scene.CreateGameObject("root");
    GameObject* child = scene.CreateGameObject("child", &root->transform());
    GameObject* grandChild = scene.CreateGameObject("gc", &child->transform());
    Ref<GameObject> rc(child), rgc(grandChild), rr(root);
    scene.Destroy(child);
    frame();
    EXPECT_TRUE(rr);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rgc);
    // The parent's child list is updated as well; it keeps no entry for the removed child.
    EXPECT_EQ(root->transform().childCount(), 0);

    // The delay counts scaled time. 20 frames give 0.33 s, the 60 frozen ones add nothing although
    // they would be a full second, and 12 more make 32/60 = 0.53 s, just past the 0.5 s.
    scene.Destroy(root, 0.5f);
    for (int i = 0; i < 20; ++i) frame();  // 0.33 s
    EXPECT_TRUE(rr);
    Time::timeScale = 0;
    for (int i = 0; i < 60; ++i) frame();  // frozen: no game time passes
    EXPECT_TRUE(rr);
    Time::timeScale = 1;
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_FALSE(rr);
}

TEST_F(SceneTest, LifecycleOrderIsCreationOrderAndStartPrecedesUpdate) {
    GameObject* a = scene.CreateGameObject("a");
    GameObject* b = scene.CreateGameObject("b");
    AddProbe(a, "a");
    AddProbe(b, "b");
    // Awake and OnEnable run inside SetActive, so both of a's entries come before b's. The later
    // hooks run pass by pass, which is why a and b alternate from Start on.
    a->SetActive(true);
    b->SetActive(true);
    frame();
    std::vector<std::string> want = {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                                     "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"};
    EXPECT_EQ(g_log, want);
}

namespace {
// Components that declare only some hooks, or inherit them: each pass must
// still reach them, in creation order, mixed with Probes that declare all.
struct UpdateOnly : Component {
    std::string label = "u";
    void Update() override { g_log.push_back(label + ".Update"); }
};
struct LateBase : Component {
    std::string label = "l";
    void LateUpdate() override { g_log.push_back(label + ".LateUpdate"); }
};
// Declares no hook itself; the pass must find LateUpdate through its base.
struct LateChild : LateBase {};
struct FixedOnly : Component {
    void FixedUpdate() override { g_log.push_back("f.FixedUpdate"); }
};
struct Quiet : Component {};
// Overrides a hook that its base Quiet lacks, for the case where it is added under Quiet's type.
struct LoudUnderQuiet : Quiet {
    void Update() override { g_log.push_back("q.Update"); }
};
// Adds an UpdateOnly from its own Update, once.
struct Spawner : Component {
    bool spawned = false;
    void Update() override {
        g_log.push_back("s.Update");
        // Comes after the logging, so "s.Update" appears in every frame while the component is
        // added only in the first.
        if (spawned) return;
        spawned = true;
        gameObject().AddComponent<UpdateOnly>()->label = "spawned";
    }
};
}  // namespace

// The order is that of adding components, not of objects: u1 and u2 are both on a, yet p on b was
// added between them and runs between them.
TEST_F(SceneTest, PassesReachEveryComponentWhoseTypeOrBaseDeclaresTheHook) {
    GameObject* a = scene.CreateGameObject("a");
    a->AddComponent<UpdateOnly>()->label = "u1";
    AddProbe(scene.CreateGameObject("b"), "p")->gameObject().SetActive(true);
    a->AddComponent<LateChild>()->label = "l1";
    a->AddComponent<FixedOnly>();
    a->AddComponent<Quiet>();
    a->AddComponent<UpdateOnly>()->label = "u2";
    // Registered under a base that declares nothing: the object's own type decides.
    TypeInfo& quiet = TypeRegistry::Add("SceneTestQuiet", typeid(Quiet));
    // Quiet declares no hooks, so its entry says there are none. The component added next is filed
    // under Quiet but is a LoudUnderQuiet, and "q.Update" appears only if the passes look at the
    // actual object.
    quiet.frameHooks = DeclaredFrameHooks<Quiet>();
    a->AddComponent(std::make_unique<LoudUnderQuiet>(), typeid(Quiet));
    a->AddComponent<Spawner>();
    // Activating p has already logged its Awake and OnEnable; they are dropped here. Its Start is
    // still to come and opens the next log.
    g_log.clear();
    frame();
    // "spawned.Update" is missing although the component was added during this very Update pass: a
    // pass does not visit what is added while it runs.
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.Start", "u1.Update", "p.Update", "u2.Update", "q.Update",
                                               "s.Update", "p.LateUpdate", "l1.LateUpdate"}));
    g_log.clear();
    frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"f.FixedUpdate", "u1.Update", "p.Update", "u2.Update", "q.Update",
                                               "s.Update", "spawned.Update", "p.LateUpdate", "l1.LateUpdate"}))
        << "what a pass adds joins from the next frame on, after everything older";
}

TEST_F(SceneTest, InactiveParentDefersAwakeAndSilencesChildren) {
    GameObject* parent = scene.CreateGameObject("parent");
    parent->SetActive(false);
    GameObject* child = scene.CreateGameObject("child", &parent->transform());
    auto* p = child->AddComponent<Probe>();
    p->label = "c";
    // activeSelf is the object's own flag, which nobody cleared; activeInHierarchy also needs
    // every parent to be active, and that is what decides about hooks.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    frame();
    EXPECT_TRUE(g_log.empty()) << "no hooks on an object inactive in the hierarchy";
    // No frame is needed: the delayed Awake and then OnEnable run within this call. The label was
    // set after AddComponent and still counts, because Awake had not run yet.
    parent->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    g_log.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(SceneTest, QueriesSkipInactiveAndDestroyed) {
    GameObject* a = scene.CreateGameObject("a");
    GameObject* b = scene.CreateGameObject("b");
    GameObject* c = scene.CreateGameObject("c", &a->transform());
    a->AddComponent<Probe>();
    b->AddComponent<Probe>();
    auto* pc = c->AddComponent<Probe>();
    EXPECT_EQ(scene.FindObjectsOfType<Probe>().size(), 3u);
    b->SetActive(false);
    EXPECT_EQ(scene.FindObjectsOfType<Probe>().size(), 2u);
    EXPECT_EQ(scene.FindObjectsOfType<Probe>(true).size(), 3u);
    // The search starts at the object itself, so c's own Probe is found before the one on its
    // parent a.
    EXPECT_EQ(c->GetComponentInParent<Probe>(), pc);
    EXPECT_EQ(scene.Find("a/c"), c);
    // Marks c along with a, and b is already inactive, so nothing is left to find even before the
    // frame ends.
    scene.Destroy(a);
    EXPECT_EQ(scene.FindObjectsOfType<Probe>().size(), 0u) << "marked objects are not found";
}

// What the type index must equal: a scan of every component in creation order.
template <class T>
std::vector<T*> ScanOfType(const Scene& scene, bool includeInactive) {
    std::vector<T*> out;
    // Slow but plain: dynamic_cast accepts derived types, and marked components are left out even
    // when inactive ones are wanted.
    for (Component* c : scene.AllComponents())
        if (auto* t = dynamic_cast<T*>(c); t && !c->IsMarkedForDestroy() &&
                                           (includeInactive || c->gameObject().activeInHierarchy()))
            out.push_back(t);
    return out;
}

struct Base : Component {};
struct DerivedA : Base {};
struct DerivedB : Base {};

// Compares whole lists of pointers, so order counts as well as content, with and without inactive
// objects. The single-object query must give the first entry of the same list, or null if it is
// empty.
template <class T>
void ExpectQueryEqualsScan(const Scene& scene, const std::string& step) {
    for (bool inactive : {false, true}) {
        EXPECT_EQ(scene.FindObjectsOfType<T>(inactive), ScanOfType<T>(scene, inactive)) << step << " inactive=" << inactive;
        std::vector<T*> all = ScanOfType<T>(scene, inactive);
        EXPECT_EQ(scene.FindObjectOfType<T>(inactive), all.empty() ? nullptr : all.front()) << step;
    }
}

TEST_F(SceneTest, TypeQueriesFindTheSameObjectsInTheSameOrderAsAFullScan) {
    // Base is queried before anything exists, DerivedB only midway: both
    // indexes must follow adds, activation, lone and whole destroys alike.
    auto check = [&](const std::string& step) {
        ExpectQueryEqualsScan<Base>(scene, step);
        ExpectQueryEqualsScan<DerivedA>(scene, step);
        ExpectQueryEqualsScan<Transform>(scene, step);
    };
    check("empty");
    GameObject* a = scene.CreateGameObject("a");
    GameObject* b = scene.CreateGameObject("b");
    a->AddComponent<DerivedB>();
    b->AddComponent<DerivedA>();
    a->AddComponent<DerivedA>();
    check("mixed adds");
    ExpectQueryEqualsScan<DerivedB>(scene, "first DerivedB query");
    GameObject* c = scene.CreateGameObject("c", &a->transform());
    auto* lone = c->AddComponent<DerivedB>();
    c->AddComponent<DerivedA>();
    b->SetActive(false);
    check("child and inactive");
    ExpectQueryEqualsScan<DerivedB>(scene, "child and inactive");
    // Destroys one component while its object c lives on. It must vanish from queries at once, and
    // again be absent after the frame has really removed it.
    scene.Destroy(lone);
    check("lone component marked");
    frame();
    check("lone component removed");
    ExpectQueryEqualsScan<DerivedB>(scene, "lone component removed");
    scene.Destroy(a);
    frame();
    GameObject* d = scene.CreateGameObject("d");
    d->AddComponent<DerivedB>();
    d->AddComponent<DerivedA>();
    check("subtree removed, new object");
    ExpectQueryEqualsScan<DerivedB>(scene, "subtree removed, new object");
    // The three are b's DerivedA, counted although b is inactive, and the two on d; everything on
    // a and c is gone.
    EXPECT_EQ(scene.FindObjectsOfType<Base>(true).size(), 3u);
}

TEST_F(SceneTest, LoadSceneKeepsOnlyDontDestroyOnLoadAndRunsTheLoader) {
    GameObject* keep = scene.CreateGameObject("keep");
    GameObject* lose = scene.CreateGameObject("lose");
    scene.DontDestroyOnLoad(keep);
    Ref<GameObject> rk(keep), rl(lose);
    // No valid index, so it shows whether the loader was called at all.
    int loaded = -1;
    scene.sceneLoader = [&](Scene& s, int index) {
        loaded = index;
        s.CreateGameObject("fresh");
        return true;
    };
    // Only asks for the load. At the end of the frame, objects not marked to be kept go and the
    // loader is called with this index; what the loader creates stays.
    scene.LoadScene(1);
    EXPECT_TRUE(rl) << "the load waits for the end of the frame";
    frame();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(rk);
    EXPECT_FALSE(rl);
    EXPECT_NE(scene.Find("fresh"), nullptr);
}

TEST(TransformTest, WorldPoseFollowsParentAndReparentingKeepsIt) {
    Scene scene;
    GameObject* p = scene.CreateGameObject("p");
    GameObject* c = scene.CreateGameObject("c", &p->transform());
    p->transform().SetLocalPosition({10, 0, 0});
    p->transform().SetLocalEulerAngles({0, 90, 0});
    p->transform().SetLocalScale({2, 2, 2});
    c->transform().SetLocalPosition({0, 0, 1});
    Vector3 w = c->transform().position();
    EXPECT_NEAR(w.x, 12, 1e-4);  // +z rotated 90 deg about y is +x, scaled by 2
    EXPECT_NEAR(w.z, 0, 1e-4);
    // With true the world pose is kept, so the local values must change: without a parent, c's
    // local position becomes 12 on x and its scale 2.
    c->transform().SetParent(nullptr, true);
    EXPECT_NEAR(c->transform().position().x, 12, 1e-4);
    EXPECT_NEAR(c->transform().lossyScale().x, 2, 1e-4);
    uint64_t v = c->transform().version();
    c->transform().SetParent(&p->transform(), true);
    EXPECT_NEAR(c->transform().position().x, 12, 1e-4);
    p->transform().SetLocalPosition({0, 0, 0});
    EXPECT_GT(c->transform().version(), v) << "moving a parent bumps the child's version";
}
