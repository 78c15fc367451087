// Pointer events through the interface raycast: which element is on top,
// what lets the pointer through, button clicks bound by method name, and
// enter/exit pairs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "UITestScene.h"
#include "platform/content/ContentLoader.h"
#include "platform/input/Pointer.h"
#include "platform/input/Screen.h"
#include "platform/content/Reflect.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIButton.h"

using namespace up;

namespace {

// Records the hooks it receives, and counts calls of its bound methods.
struct Probe : Component {
    // Stays null unless Box() sets it. Probes added by hand, such as those on "Manager", count
    // their bound calls but record no hooks.
    std::vector<std::string>* log = nullptr;
    int started = 0;
    std::string lastArg;
    void But_Start() { ++started; }
    void Choose(const std::string& a) { lastArg = a; }
    // Each entry is the object's name, a dot and the hook, as in "Inner.enter". Probes made by
    // Box() append to one shared vector, so the order of events across objects can be checked too.
    void Note(const char* what) {
        if (log) log->push_back(gameObject().name + "." + what);
    }
    void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("exit"); }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    // Click bindings name their method by string, so these names must match the ones used in the
    // onClick entries and in the JSON below.
    static void Reflect(Reflector<Probe>& r) {
        r.Method("But_Start", &Probe::But_Start);
        r.Method("Choose", &Probe::Choose);
    }
};

// Drives the interface with hand-made pointer states. Tests place boxes and points in canvas
// units, and Px() turns the points into the pixels that UISystem expects.
struct PointerScene : test::UITestScene {
    std::vector<std::string> log;
    PointerScene() {
        // A function-local static runs its initialiser once per process, so the type is registered
        // by the first scene and not again by the later ones. Content that names "Probe" needs
        // this to have happened.
        static bool reg = [] { RegisterType<Probe>("Probe"); return true; }();
        (void)reg;
    }
    // With anchor and pivot both at the lower-left corner, `pos` is the box's lower-left corner
    // inside its parent: {100, 100} with the default size covers 100..300 on both axes.
    GameObject* Box(const std::string& name, Transform* parent, Vector2 pos, Vector2 size = {200, 200}) {
        GameObject* go = Element(name, parent, {0, 0}, size, pos);
        go->GetComponent<RectTransform>()->pivot = {0, 0};
        go->AddComponent<Image>();
        go->AddComponent<Probe>()->log = &log;
        return go;
    }
    // Pointer at canvas units from the lower-left corner.
    // A release is a frame where the pointer is no longer held after being held.
    void Frame(Vector2 units, bool held, bool pressed = false, bool present = true) {
        UIPointerState p;
        p.position = Px(units);
        p.held = held;
        p.pressedThisFrame = pressed;
        // The release is derived from the previous call: held then not held gives one release
        // frame, and a further frame without holding gives none. `wasHeld` must be updated after
        // this line, or no release would ever be seen.
        p.releasedThisFrame = wasHeld && !held;
        p.present = present;
        wasHeld = held;
        UISystem::Update(scene, p, screen);
    }
    bool wasHeld = false;
    // A click takes two updates, one for the press and one for the release, both at the same
    // point.
    void Tap(Vector2 units) {
        Frame(units, true, true);
        Frame(units, false);
    }
    // Asks the raycast directly without running an update, so it leaves `wasHeld` and the event
    // log alone. A miss gives "-".
    std::string Hit(Vector2 units) {
        Graphic* g = UISystem::Raycast(scene, Px(units), screen);
        return g ? g->gameObject().name : "-";
    }
};

TEST(UIRaycast, TopmostFollowsHierarchyAndCanvasOrder) {
    PointerScene ui;
    // Back covers 100..500, Front 200..400 and Child 100..200. So 150 lies in Back and Child, 250
    // in Back and Front, 450 in Back alone and 700 in none.
    GameObject* back = ui.Box("Back", nullptr, {100, 100}, {400, 400});
    ui.Box("Front", nullptr, {200, 200});           // later sibling: above Back
    ui.Box("Child", &back->transform(), {0, 0}, {100, 100});  // child of Back: above Back, below Front
    EXPECT_EQ(ui.Hit({150, 150}), "Child");
    EXPECT_EQ(ui.Hit({250, 250}), "Front");
    EXPECT_EQ(ui.Hit({450, 450}), "Back");
    EXPECT_EQ(ui.Hit({700, 700}), "-");

    // Moving Front first among the siblings puts it below Back.
    ui.scene.Find("Canvas/Front")->transform().SetSiblingIndex(0);
    EXPECT_EQ(ui.Hit({250, 250}), "Back");

    // A second canvas with a higher sorting order is above the first, whatever the creation order.
    GameObject* overlay = ui.scene.CreateGameObject("Overlay");
    overlay->AddComponent<RectTransform>();
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    overlay->AddComponent<CanvasScaler>();
    // Fills the whole 1080 x 1920 canvas, so at any probed point the order of the canvases alone
    // decides between Popup and the boxes.
    ui.Box("Popup", &overlay->transform(), {0, 0}, {1080, 1920});
    EXPECT_EQ(ui.Hit({150, 150}), "Popup");
    overlay->GetComponent<Canvas>()->sortingOrder = -5;
    EXPECT_EQ(ui.Hit({150, 150}), "Child");
}

TEST(UIRaycast, NonTargetsAndGroupsLetThePointerThrough) {
    PointerScene ui;
    ui.Box("Back", nullptr, {0, 0}, {400, 400});
    GameObject* front = ui.Box("Front", nullptr, {0, 0}, {400, 400});
    EXPECT_EQ(ui.Hit({50, 50}), "Front");
    front->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ui.Hit({50, 50}), "Back");
    // Made a target again first, so that the group added next is the only thing that can let the
    // pointer through.
    front->GetComponent<Image>()->raycastTarget = true;
    front->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(ui.Hit({50, 50}), "Back");
    front->SetActive(false);
    EXPECT_EQ(ui.Hit({50, 50}), "Back");
    // Only the component is disabled here; its object stays active.
    ui.scene.Find("Canvas/Back")->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(ui.Hit({50, 50}), "-");
}

// What the raycast must equal: a walk of every canvas front to back, and in
// each the targets in reverse hierarchy order, the first one hit.
void WalkTargets(Transform& t, std::vector<Graphic*>& out) {
    GameObject& go = t.gameObject();
    // Returning here drops the whole branch, not just this object. A non-blocking group below does
    // the same.
    if (!go.activeInHierarchy()) return;
    if (RectTransform* rt = go.GetComponent<RectTransform>()) {
        for (CanvasGroup* g : rt->parts().groups)
            if (g->enabled() && !g->blocksRaycasts) return;
        // Parents are added before their children and siblings in order, so the list runs from
        // bottom to top. For the boxes of the first test it would be Back, Child, Front, which the
        // caller reads backwards.
        for (Graphic* g : rt->parts().graphics)
            if (g->enabled() && g->raycastTarget && !g->IsMarkedForDestroy()) out.push_back(g);
    }
    for (Transform* c : t.children()) WalkTargets(*c, out);
}
Graphic* WalkRaycast(Vector2 pixel) {
    // The list runs from back to front, hence the reverse loop. Nested canvases need no step of
    // their own, because WalkTargets goes through them as ordinary children.
    std::vector<Canvas*> canvases = Canvas::ActiveRootCanvases();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        std::vector<Graphic*> targets;
        WalkTargets((*c)->transform(), targets);
        for (auto g = targets.rbegin(); g != targets.rend(); ++g) {
            RectTransform* rt = (*g)->rectTransform();
            // The rect is tested first in screen pixels; then the graphic itself may still refuse
            // the point, given in its local coordinates. A refusal moves on to the next target
            // below.
            if (rt->ContainsScreenPoint(pixel) && (*g)->HitTest(rt->ScreenToLocal(pixel), *rt)) return *g;
        }
    }
    return nullptr;
}

TEST(UIRaycast, HitEqualsAWalkOfEveryCanvasInDrawOrder) {
    // Three canvases (two tie on sortingOrder) over deep, overlapping trees
    // with objects holding two graphics, non-targets, blocking groups,
    // inactive branches, a nested canvas and a disabled one; probed on a grid.
    PointerScene ui;
    // A fixed seed and a plain remainder give the same tree with every standard library; the
    // results of std::uniform_int_distribution may differ between them.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    std::vector<Transform*> roots = {&ui.canvasObject->transform()};
    for (int order : {0, 3}) {
        GameObject* c = ui.scene.CreateGameObject("Canvas" + std::to_string(order));
        c->AddComponent<RectTransform>();
        c->AddComponent<Canvas>()->sortingOrder = order;
        c->AddComponent<CanvasScaler>();
        roots.push_back(&c->transform());
    }
    std::vector<GameObject*> made;
    for (int i = 0; i < 150; ++i) {
        // Any canvas or earlier object can be the parent: 3 candidates for the first object, 152
        // for the last. This is what makes the trees deep.
        std::vector<Transform*> parents = roots;
        for (GameObject* m : made) parents.push_back(&m->transform());
        Transform* parent = parents[size_t(pick(int(parents.size())))];
        // Braces evaluate their values from left to right, which keeps the order of the random
        // draws fixed.
        Vector2 pos{float(pick(900)), float(pick(1700))}, size{float(100 + pick(500)), float(100 + pick(500))};
        std::string name = "n";  // appended, not "n" + ...: GCC 12 warns falsely (-Wrestrict) on that
        name += std::to_string(i);
        GameObject* go = ui.Element(name, parent, {0, 0}, size, pos);
        go->GetComponent<RectTransform>()->pivot = {0, 0};
        // Kind 0 is an image that is no target, 1 and 2 carry two images, 3 and 4 an image with a
        // group, 5 and 6 a plain image, and 7 to 9 no image at all.
        int kind = pick(10);
        if (kind < 7) go->AddComponent<Image>()->raycastTarget = kind != 0;
        if (kind == 1 || kind == 2) go->AddComponent<Image>();  // a second graphic on the same object
        if (kind == 3) go->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        if (kind == 4) go->AddComponent<CanvasGroup>()->blocksRaycasts = true;
        // The second draw happens only for kind 8, and likewise for kind 9 below. Adding or
        // removing a draw anywhere in this loop changes every object after it.
        if (kind == 8 && pick(2)) go->SetActive(false);
        // If this order counted on its own, 99 would lift the branch above the canvas of order 3
        // and the results would differ from the walk.
        if (kind == 9 && pick(3) == 0) go->AddComponent<Canvas>()->sortingOrder = 99;  // nested: drawn with its parent
        made.push_back(go);
    }
    roots[1]->gameObject().GetComponent<Canvas>()->SetEnabled(false);
    int hits = 0, probes = 0;
    // 21 columns by 32 rows make 672 probes a pass. A failed ASSERT leaves only this lambda, so
    // the test goes on to its next step.
    auto probe = [&](const std::string& step) {
        for (float x = 10; x < 1080; x += 53)
            for (float y = 10; y < 1920; y += 61) {
                Vector2 px = ui.Px({x, y});
                Graphic* want = WalkRaycast(px);
                ASSERT_EQ(UISystem::Raycast(ui.scene, px, ui.screen), want) << step << " at " << x << "," << y;
                hits += want != nullptr;
                ++probes;
            }
    };
    probe("as built");
    // These changes come between two passes over the same scene, so a raycast still using the
    // order or the active state of the first pass would disagree with the walk.
    roots[1]->gameObject().GetComponent<Canvas>()->SetEnabled(true);
    made[10]->transform().SetSiblingIndex(0);
    made[40]->transform().SetSiblingIndex(0);
    made[3]->SetActive(false);
    probe("reordered, canvas enabled");
    // Two raycasts that both find nothing also agree, so the comparison proves little unless
    // enough probes hit: more than 268 of the 1344.
    EXPECT_GT(hits, probes / 5) << "a good share of the probes land on something";
}

TEST(UIRaycast, PointerOverUIFollowsTheHit) {
    PointerScene ui;
    ui.Box("Panel", nullptr, {0, 0}, {400, 400});
    ui.Frame({50, 50}, false);
    EXPECT_TRUE(UISystem::IsPointerOverUI());
    ui.Frame({900, 900}, false);
    EXPECT_FALSE(UISystem::IsPointerOverUI());
    AdOverlayView ad;
    ad.visible = true;
    UISystem::SetAdOverlay(ad);
    // The same point that was free a moment ago, so only the ad can change the answer.
    ui.Frame({900, 900}, false);
    EXPECT_TRUE(UISystem::IsPointerOverUI()) << "an ad covers everything";
}

TEST(UIButtonClick, CallsTheBoundMethodOnlyWhenInteractable) {
    PointerScene ui;
    GameObject* target = ui.scene.CreateGameObject("Manager");
    Probe* probe = target->AddComponent<Probe>();
    GameObject* go = ui.Box("Play", nullptr, {100, 100});
    auto* button = go->AddComponent<UIButton>();
    button->onClick.push_back({Ref<Component>(probe), "But_Start", ""});
    // The third value is the argument handed to the method; "jet" must arrive in Choose().
    button->onClick.push_back({Ref<Component>(probe), "Choose", "jet"});
    int listened = 0;
    button->AddListener([&] { ++listened; });

    ui.Tap({150, 150});
    EXPECT_EQ(probe->started, 1);
    EXPECT_EQ(probe->lastArg, "jet");
    EXPECT_EQ(listened, 1);

    button->interactable = false;
    ui.Tap({150, 150});
    EXPECT_EQ(probe->started, 1);
    UIDrawList l;
    UISystem::Build(ui.scene, ui.screen, l);
    EXPECT_EQ(go->GetComponent<Image>()->tint, button->colors.disabledColor);

    button->interactable = true;
    // The button's own flag is on again, so only the group on the canvas above it can stop this
    // tap.
    ui.canvasObject->AddComponent<CanvasGroup>()->interactable = false;
    ui.Tap({150, 150});
    EXPECT_EQ(probe->started, 1) << "a non-interactable group disables the buttons below";
}

TEST(UIButtonClick, NeedsPressAndReleaseOverTheSameButton) {
    PointerScene ui;
    Probe* probe = ui.scene.CreateGameObject("Manager")->AddComponent<Probe>();
    GameObject* a = ui.Box("A", nullptr, {0, 0});
    GameObject* b = ui.Box("B", nullptr, {400, 0});
    // Only A is bound, so `started` counts A's clicks alone. B covers 400..600 and is a button
    // too, so the release lands on something that could itself be clicked.
    a->AddComponent<UIButton>()->onClick.push_back({Ref<Component>(probe), "But_Start", ""});
    b->AddComponent<UIButton>();
    // Press on A, drag to B, release: no click.
    ui.Frame({50, 50}, true, true);
    EXPECT_TRUE(a->GetComponent<UIButton>()->isPressed());
    ui.Frame({450, 50}, true);
    ui.Frame({450, 50}, false);
    EXPECT_EQ(probe->started, 0);
    EXPECT_FALSE(a->GetComponent<UIButton>()->isPressed());
    // A press on a label inside the button counts as the button's.
    GameObject* label = ui.Element("Label", &a->transform(), {.5f, .5f}, {100, 50});
    label->AddComponent<Text>()->text = "Play";
    // The label is centred in A and covers 50..150 by 75..125, so this point hits the label and
    // not A's own image.
    ui.Tap({100, 100});
    EXPECT_EQ(probe->started, 1);
}

TEST(UIButtonClick, BindingFromContentCallsTheMethodByName) {
    PointerScene ui;
    const char* json = R"({
        "name": "Menu",
        "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [
            {"name": "Logic", "components": [{"type": "Probe"}]},
            {"name": "PlayButton", "position": [0, -200, 0],
             "components": [
                {"type": "RectTransform", "sizeDelta": [400, 160]},
                {"type": "Image", "color": "#3CC85A"},
                {"type": "UIButton", "onClick": [{"target": "@Logic:Probe", "method": "But_Start"}]}
             ]}
        ]})";
    // The text goes through the same steps as content: parsed, compiled to a definition, then
    // built under the canvas. "@Logic:Probe" has to resolve to the component on the sibling
    // object.
    auto def = ContentLoader::CompileTemplate(ContentLoader::ParseJson(json, "Menu.json"), "Menu.json");
    ASSERT_TRUE(def);
    GameObject* menu = BuildFromDef(ui.scene, *def, &ui.canvasObject->transform());
    ASSERT_TRUE(menu);
    Probe* probe = menu->transform().Find("Logic")->gameObject().GetComponent<Probe>();
    // The button is centred 200 units below the middle of the screen.
    ui.Tap({540, 960 - 200});
    EXPECT_EQ(probe->started, 1);
    ui.Tap({540, 960 + 200});
    EXPECT_EQ(probe->started, 1);
}

TEST(UIButtonClick, ATapThroughThePlatformPointerClicks) {
    PointerScene ui;
    Screen::Reset();
    Pointer::Reset();
    Probe* probe = ui.scene.CreateGameObject("Manager")->AddComponent<Probe>();
    GameObject* go = ui.Box("Play", nullptr, {100, 100});
    go->AddComponent<UIButton>()->onClick.push_back({Ref<Component>(probe), "But_Start", ""});
    Vector2 at = ui.Px({150, 150});
    // The order matters: the injected state is taken up by Pointer::Update(), and only then can
    // the interface update, which is given no pointer state here, see it. Press and release each
    // need the full round.
    Pointer::Inject(true, at.x, at.y);
    Pointer::Update();
    UISystem::Update(ui.scene);
    EXPECT_TRUE(UISystem::IsPointerOverUI());
    Pointer::Inject(false, at.x, at.y);
    Pointer::Update();
    UISystem::Update(ui.scene);
    EXPECT_EQ(probe->started, 1);
    Pointer::Reset();
}

TEST(UIButtonClick, ACancelledPressDoesNotClick) {
    PointerScene ui;
    Probe* probe = ui.scene.CreateGameObject("Manager")->AddComponent<Probe>();
    GameObject* a = ui.Box("A", nullptr, {0, 0});
    a->AddComponent<UIButton>()->onClick.push_back({Ref<Component>(probe), "But_Start", ""});
    ui.Frame({50, 50}, true, true);
    // Built by hand because Frame() would turn the end of the hold into a release. The pointer is
    // still present over A, so the absent release is the only reason not to click.
    UIPointerState lost;  // focus lost: no longer held, and no release
    lost.position = ui.Px({50, 50});
    lost.present = true;
    UISystem::Update(ui.scene, lost, ui.screen);
    EXPECT_EQ(probe->started, 0);
    EXPECT_FALSE(a->GetComponent<UIButton>()->isPressed());
}

TEST(UIPointerHover, EnterAndExitComeInPairsUpTheHierarchy) {
    PointerScene ui;
    GameObject* panel = ui.Box("Panel", nullptr, {0, 0}, {600, 600});
    ui.Box("Inner", &panel->transform(), {0, 0}, {200, 200});
    ui.Box("Other", nullptr, {800, 0}, {200, 200});

    ui.Frame({50, 50}, false);  // onto Inner (and so Panel)
    ui.Frame({60, 60}, false);  // still there: nothing new
    ui.Frame({400, 400}, false);  // Panel only
    ui.Frame({900, 100}, false);  // Other
    ui.Frame({900, 100}, false, false, false);  // the pointer goes away
    // Enters run from the innermost object outwards. Moving from Inner to the bare part of Panel
    // exits Inner alone, since the pointer has never left Panel.
    const std::vector<std::string> want = {"Inner.enter", "Panel.enter", "Inner.exit", "Panel.exit",
                                           "Other.enter", "Other.exit"};
    EXPECT_EQ(ui.log, want);
}

TEST(UIPointerHover, TouchEntersOnPressAndLeavesAfterTheClick) {
    PointerScene ui;
    GameObject* b = ui.Box("Upgrade", nullptr, {0, 0});
    b->AddComponent<UIButton>();
    ui.Frame({50, 50}, true, true);          // finger down
    ui.Frame({50, 50}, false, false, false);  // finger up: no position any more
    // The release frame has no pointer present, yet the click must still reach the button, and
    // before the exit.
    const std::vector<std::string> want = {"Upgrade.enter", "Upgrade.down", "Upgrade.click", "Upgrade.exit"};
    EXPECT_EQ(ui.log, want);
}

TEST(UIPointerHover, DestroyedObjectsGetNoExitButTheirParentsDo) {
    PointerScene ui;
    GameObject* panel = ui.Box("Panel", nullptr, {0, 0}, {600, 600});
    GameObject* inner = ui.Box("Inner", &panel->transform(), {0, 0}, {200, 200});
    ui.Frame({50, 50}, false);
    // Destroy() is followed by EndFrame() so that Inner is gone before the next update, while the
    // pointer was last seen over it. Panel, entered through Inner, must still get its exit.
    ui.scene.Destroy(inner);
    ui.scene.EndFrame();
    ui.Frame({900, 900}, false);
    const std::vector<std::string> want = {"Inner.enter", "Panel.enter", "Panel.exit"};
    EXPECT_EQ(ui.log, want);
}

}  // namespace
