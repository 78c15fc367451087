#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/content/InstantiateContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Pointer.h"
#include "platform/input/Screen.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIMeshBuilder.h"

namespace up {

namespace {

struct State {
    std::vector<Ref<GameObject>> entered;  // hovered object and its parents, child first
    Ref<GameObject> pressHit;              // object hit by the press
    Ref<GameObject> pressHandler;          // first object of its chain with a UIButton, else the hit object
    bool wasHeld = false;
    bool overUI = false;
    AdOverlayView overlay;
    NoticeView notice;
    UIDrawList list;
};

State& S() {
    static State s;
    return s;
}

bool InScene(const Component* c, const Scene& scene) { return &c->gameObject().scene() == &scene; }

// Keeps the order of ActiveRootCanvases. Build draws in that order and RaycastAt walks it
// backwards, so both must use this list to agree on what is on top.
std::vector<Canvas*> SceneCanvases(const Scene& scene) {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvas::ActiveRootCanvases())
        if (InScene(c, scene)) out.push_back(c);
    return out;
}

// Checks each layout once during a pass.
struct LayoutPass {
    // Tying the pass to a scope closes it on early returns too, such as the one in RaycastAt on a
    // hit.
    LayoutPass() { RectTransform::BeginLayoutPass(); }
    ~LayoutPass() { RectTransform::EndLayoutPass(); }
};

// Whether an enabled CanvasGroup on this object lets the pointer pass
// through the object and everything below it.
bool BlocksRaycasts(const GameObject& go) {
    if (RectTransform* rt = go.GetComponent<RectTransform>())
        for (CanvasGroup* g : rt->parts().groups)
            if (g->enabled() && !g->blocksRaycasts) return true;
    return false;
}

// Where a graphic under the pointer stands in the raycast's order: canvases
// front to back, and inside a canvas the reverse of hierarchy order (an
// object's own graphics before its children, children in sibling order).
// `canvas` is the place of its root canvas among `canvases` (higher is in
// front); `path` holds the sibling index of each object below the canvas
// object, then the graphic's index among its object's graphics minus a large
// number, so that an object's own graphics sort before its children.
struct TargetPlace {
    int canvas = -1;  // -1: not reached from any canvas (inactive root, blocked group)
    std::vector<int> path;
    bool InFrontOf(const TargetPlace& o) const { return canvas != o.canvas ? canvas > o.canvas : path > o.path; }
};

TargetPlace PlaceOf(Graphic& g, const RectTransform& rt, const std::vector<Canvas*>& canvases) {
    TargetPlace place;
    std::vector<Transform*> chain;  // the graphic's object up to the root
    for (Transform* t = &g.transform(); t; t = t->parent()) chain.push_back(t);
    size_t top = chain.size();  // the top-most object holding a Canvas
    for (size_t i = chain.size(); i-- > 0;)
        if (chain[i]->gameObject().GetComponent<Canvas>()) {
            top = i;
            break;
        }
    if (top == chain.size()) return place;
    int canvas = -1;
    for (size_t i = 0; i < canvases.size(); ++i)
        if (&canvases[i]->transform() == chain[top]) canvas = int(i);
    if (canvas < 0) return place;
    for (size_t i = 0; i <= top; ++i)
        if (BlocksRaycasts(chain[i]->gameObject())) return place;
    for (size_t i = top; i-- > 0;) {
        const std::vector<Transform*>& sibs = chain[i + 1]->children();
        place.path.push_back(int(std::find(sibs.begin(), sibs.end(), chain[i]) - sibs.begin()));
    }
    const std::vector<Graphic*>& own = rt.parts().graphics;
    place.path.push_back(int(std::find(own.begin(), own.end(), &g) - own.begin()) - (1 << 30));
    place.canvas = canvas;
    return place;
}

// The front-most raycast target under `pixel`. Costs what it finds: every
// active target is tested against the pixel, and only those hit are placed
// in the canvases' order.
Graphic* RaycastAt(const Scene& scene, Vector2 pixel) {
    LayoutPass pass;
    std::vector<Canvas*> canvases;
    Graphic* best = nullptr;
    TargetPlace bestPlace;
    for (Graphic* g : scene.FindObjectsOfType<Graphic>()) {
        if (!g->enabled() || !g->raycastTarget) continue;
        RectTransform* rt = g->rectTransform();
        if (!rt || !rt->ContainsScreenPoint(pixel) || !g->HitTest(rt->ScreenToLocal(pixel), *rt)) continue;
        if (canvases.empty()) canvases = SceneCanvases(scene);
        TargetPlace place = PlaceOf(*g, *rt, canvases);
        if (place.canvas >= 0 && (!best || place.InFrontOf(bestPlace))) {
            best = g;
            bestPlace = std::move(place);
        }
    }
    return best;
}

// The object and its parents, child first and root last. A null object gives an empty chain.
std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> out;
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) out.push_back(&t->gameObject());
    return out;
}

// The part of a chain that receives down and click: up to the first object with a UIButton.
std::vector<GameObject*> ClickChain(GameObject* hit) {
    std::vector<GameObject*> out;
    for (GameObject* go : Chain(hit)) {
        out.push_back(go);
        if (go->GetComponent<UIButton>()) break;
    }
    return out;
}

template <class Fn>
void Send(GameObject& go, Fn fn) {
    if (!go.activeInHierarchy()) return;
    // The component list is copied because a handler may add or remove components. Each one is
    // tested just before its call, so a component that an earlier handler disabled or marked for
    // destruction gets no event.
    std::vector<Component*> comps;
    for (auto& c : go.components()) comps.push_back(c.get());
    for (Component* c : comps)
        if (c->isActiveAndEnabled() && !c->IsMarkedForDestroy()) fn(*c);
}

// Compares the old and new parent chains, sending exits before enters. Moving between two buttons
// of one panel sends exit to the first and enter to the second, while the panel hears nothing. A
// null hit makes everything entered before receive an exit.
void UpdateHover(GameObject* hit, const PointerEventData& ev) {
    State& s = S();
    std::vector<GameObject*> now = Chain(hit);
    auto contains = [](const std::vector<GameObject*>& v, GameObject* g) {
        return std::find(v.begin(), v.end(), g) != v.end();
    };
    // Working on a copy keeps the loops valid if a handler calls Reset, which clears s.entered.
    std::vector<Ref<GameObject>> before = s.entered;
    for (auto& ref : before) {
        GameObject* g = ref.Get();
        if (g && !contains(now, g)) Send(*g, [&](Component& c) { c.OnPointerExit(ev); });
    }
    for (GameObject* g : now) {
        bool was = std::any_of(before.begin(), before.end(), [g](const Ref<GameObject>& r) { return r.Get() == g; });
        if (!was) Send(*g, [&](Component& c) { c.OnPointerEnter(ev); });
    }
    s.entered.clear();
    for (GameObject* g : now) s.entered.push_back(Ref<GameObject>(g));
}

// ---- drawing ------------------------------------------------------------

// True when `m` (local units -> screen pixels) maps axis to axis, unrotated and not collapsed.
bool AxisAligned(const glm::mat3& m) {
    const float eps = 1e-5f * (std::abs(m[0][0]) + std::abs(m[1][1]));
    return std::abs(m[0][1]) <= eps && std::abs(m[1][0]) <= eps && std::abs(m[0][0]) > eps && std::abs(m[1][1]) > eps;
}

// `screen` (pixels) as a rect in the local units of `toScreen`, when that maps
// axis to axis; false otherwise.
bool ScreenToLocalRect(const glm::mat3& toScreen, const Rect& screen, Rect& out) {
    if (!AxisAligned(toScreen)) return false;
    const glm::mat3 inv = glm::inverse(toScreen);
    Vector2 a = Vector2(inv * glm::vec3(screen.min(), 1)), b = Vector2(inv * glm::vec3(screen.max(), 1));
    out = Rect::MinMax(glm::min(a, b), glm::max(a, b));
    return out.width > 0 && out.height > 0;
}

// The screen pixels that `next`, drawn right after its earlier sibling, paints
// opaquely with its own first graphic (the opaque inside of a sliced image at
// full alpha), shrunk by half a pixel so that only pixels it surely covers are
// left out under it. False when it covers nothing for sure (inactive, faded,
// masked, rotated, or not such an image).
bool OpaqueCover(Transform& next, float alpha, OpaqueArea& out) {
    GameObject& go = next.gameObject();
    if (!go.activeInHierarchy()) return false;
    RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt) return false;
    const RectTransform::Parts& p = rt->parts();
    if (p.mask && p.mask->enabled()) return false;
    for (CanvasGroup* g : p.groups)
        if (g->enabled()) alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    Graphic* first = nullptr;
    for (Graphic* g : p.graphics)
        if (g->enabled() && !g->IsMarkedForDestroy()) {
            first = g;
            break;
        }
    OpaqueArea local;
    if (!first || first->tint.a * alpha < 1.0f || !first->OpaqueInterior(*rt, local)) return false;
    const glm::mat3& m = rt->localToScreenMatrix();
    if (!AxisAligned(m)) return false;
    out.count = 0;
    for (int i = 0; i < local.count; ++i) {
        const Rect& l = local.rects[i];
        Vector2 a = Vector2(m * glm::vec3(l.min(), 1)), b = Vector2(m * glm::vec3(l.max(), 1));
        Rect r = Rect::MinMax(glm::min(a, b) + Vector2(0.5f), glm::max(a, b) - Vector2(0.5f));
        if (r.width > 0 && r.height > 0) out.rects[out.count++] = r;
    }
    return out.count > 0;
}

constexpr int kMostStamped = 16;  // hard shadows drawn as one stamped copy, at most

// `cover`: screen pixels that the element drawn next paints opaquely (or
// null); the graphic and its shadows leave them out, and the shadows also
// what the graphic itself, drawn over them, hides.
void DrawGraphic(UIMeshBuilder& mb, Graphic& g, const RectTransform& rt, const std::vector<Shadow*>& shadows,
                 const OpaqueArea* cover) {
    mb.NextLayer();
    mb.tint = g.tint;
    OpaqueArea coverLocal;
    if (cover)
        for (int i = 0; i < cover->count; ++i)
            if (ScreenToLocalRect(mb.matrix, cover->rects[i], coverLocal.rects[coverLocal.count])) ++coverLocal.count;
    auto holesOf = [&mb](const OpaqueArea& area) {
        for (int i = 0; i < area.count; ++i) mb.AddHole(area.rects[i]);
    };
    mb.holeCount = 0;
    OpaqueArea own;
    if (!shadows.empty() && g.tint.a * mb.alpha >= 1.0f && g.OpaqueInterior(rt, own)) holesOf(own);
    holesOf(coverLocal);
    for (size_t i = 0; i < shadows.size(); ++i) {
        Shadow* sh = shadows[i];
        if (!sh->enabled()) continue;
        mb.overrideColor = true;
        // Hard shadows of one colour in a row (a label's outline): one stamped copy where the graphic has one.
        Vector2 ring[kMostStamped];
        int n = 0;
        size_t last = i;  // the last shadow in the ring
        for (size_t j = i; sh->softness <= 0 && j < shadows.size() && n < kMostStamped; ++j) {
            const Shadow* o = shadows[j];
            if (!o->enabled()) continue;
            if (o->softness > 0 || o->effectColor != sh->effectColor) break;
            ring[n++] = o->effectDistance;
            last = j;
        }
        if (n >= 2) {
            mb.overrideWith = {sh->effectColor.r, sh->effectColor.g, sh->effectColor.b, 1};
            mb.offset = {0, 0};
            if (g.PopulateStampedShadows(mb, rt, ring, n, std::clamp(sh->effectColor.a, 0.0f, 1.0f))) {
                i = last;  // past the ones drawn
                mb.overrideColor = false;
                continue;
            }
        }
        mb.overrideWith = sh->effectColor;
        mb.offset = sh->effectDistance;
        if (sh->softness <= 0) {
            g.Populate(mb, rt);
        } else if (!g.PopulateSoftShadow(mb, rt, sh->softness)) {
            // Five faint copies (centre and four diagonals) whose overlap adds up to the shadow's alpha.
            const int n = 5;
            const Vector2 dirs[n] = {{0, 0}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f}, {-0.7071f, -0.7071f},
                                     {0.7071f, -0.7071f}};
            Color c = sh->effectColor;
            c.a = 1.0f - std::pow(1.0f - std::clamp(sh->effectColor.a, 0.0f, 0.999f), 1.0f / n);
            mb.overrideWith = c;
            for (const Vector2& d : dirs) {
                mb.offset = sh->effectDistance + d * sh->softness;
                g.Populate(mb, rt);
            }
        }
        mb.overrideColor = false;
        mb.offset = {0, 0};
    }
    mb.holeCount = 0;
    holesOf(coverLocal);
    g.Populate(mb, rt);
    mb.holeCount = 0;
    // Where it paints a plain colour: opaque, or over the one opaque colour
    // that the graphic drawn just before left there (its shadows aside).
    OpaqueArea painted;
    const bool ownShadow = std::any_of(shadows.begin(), shadows.end(), [](Shadow* sh) { return sh->enabled(); });
    if (g.PlainInterior(rt, painted))
        for (int i = 0; i < painted.count; ++i) mb.OpaqueRect(painted.rects[i], painted.color, !ownShadow);
    mb.tint = {1, 1, 1, 1};
}

// The pixels of `r` (screen bounds, origin bottom-left) cut to the scissor in force, if any.
UIRect CutScissor(const Rect& r, bool has, const UIRect& current) {
    int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
    int x1 = int(std::ceil(r.x + r.width)), y1 = int(std::ceil(r.y + r.height));
    if (has) {
        x0 = std::max(x0, current.x);
        y0 = std::max(y0, current.y);
        x1 = std::min(x1, current.x + current.width);
        y1 = std::min(y1, current.y + current.height);
    }
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// `cover`: see DrawGraphic; it holds for this element's own graphics only.
void DrawTree(UIMeshBuilder& mb, Transform& t, float alpha, const OpaqueArea* cover = nullptr) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    const bool hadScissor = mb.hasScissor;
    const UIRect oldScissor = mb.scissor;
    if (RectTransform* rt = go.GetComponent<RectTransform>()) {
        const RectTransform::Parts& p = rt->parts();
        for (CanvasGroup* g : p.groups)
            if (g->enabled()) alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        if (alpha <= 0) return;
        if (p.mask && p.mask->enabled()) {
            mb.scissor = CutScissor(rt->screenRect(), mb.hasScissor, mb.scissor);
            mb.hasScissor = true;
        }
        if (!p.graphics.empty()) {
            mb.matrix = rt->localToScreenMatrix();
            mb.alpha = alpha;
            for (Graphic* g : p.graphics)
                if (g->enabled() && !g->IsMarkedForDestroy()) DrawGraphic(mb, *g, *rt, p.shadows, cover);
        }
    }
    // What the next child paints opaquely over a child (a button's face over
    // its lip) is left out of that child: the picture is the same.
    const auto& kids = t.children();
    for (size_t i = 0; i < kids.size(); ++i) {
        OpaqueArea next;
        const bool covered = i + 1 < kids.size() && OpaqueCover(*kids[i + 1], alpha, next);
        DrawTree(mb, *kids[i], alpha, covered ? &next : nullptr);
    }
    mb.hasScissor = hadScissor;
    mb.scissor = oldScissor;
}

// ---- ad overlay ---------------------------------------------------------

SpritePtr BuiltinSprite(const char* name) {
    std::string error;
    return AssetCache<Sprite>::Get(name, error);  // null (drawn as a plain rect) without content
}

TextLayoutSettings LabelLayout(const Rect& box, float size, TextAnchor alignment) {
    TextLayoutSettings s;
    s.fontSize = size;
    s.extents = box.size();
    s.alignment = alignment;
    return s;
}

void Label(UIMeshBuilder& mb, Font& font, const std::string& text, const Rect& box, float size, Color color,
           TextAnchor alignment = TextAnchor::MiddleCenter) {
    TextLayoutResult lay = TextLayout::Layout(font, RichText::Parse(text, false), LabelLayout(box, size, alignment));
    for (const LaidGlyph& g : lay.glyphs) {
        Font::GlyphQuad q = font.Glyph(g.codepoint, g.size * mb.pixelsPerUnit());
        if (!q.visible) continue;
        Vector2 o = box.min() + g.pen;
        mb.Quad({o.x + q.quad.x * g.size, o.y + q.quad.y * g.size, q.quad.width * g.size, q.quad.height * g.size},
                q.uvMin, q.uvMax, color, font.atlas());
    }
}

// A 9-sliced sprite with corners `corner` pixels wide (a plain rect without the sprite).
void SlicedQuad(UIMeshBuilder& mb, const SpritePtr& s, const Rect& r, float corner, Color c) {
    if (s) s->Place();
    if (!s || !s->texture || s->border.x <= 0) {
        mb.Quad(r, {0, 0}, {1, 1}, c, nullptr);
        return;
    }
    corner = std::min({corner, r.width * 0.5f, r.height * 0.5f});
    Vector2 uv0 = s->uvMin(), uv1 = s->uvMax();
    Vector2 bu = Vector2(s->border.x / s->texture->width(), s->border.y / s->texture->height());
    float xs[4] = {r.x, r.x + corner, r.x + r.width - corner, r.x + r.width};
    float ys[4] = {r.y, r.y + corner, r.y + r.height - corner, r.y + r.height};
    float us[4] = {uv0.x, uv0.x + bu.x, uv1.x - bu.x, uv1.x};
    float vs[4] = {uv0.y, uv0.y + bu.y, uv1.y - bu.y, uv1.y};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi)
            mb.Quad({xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]}, {us[xi], vs[yi]},
                    {us[xi + 1], vs[yi + 1]}, c, s->texture.get());
}

void SpriteQuad(UIMeshBuilder& mb, const SpritePtr& s, const Rect& r, Color c) {
    if (s) s->Place();
    if (s) mb.Quad(r, s->uvMin(), s->uvMax(), c, s->texture.get());
    else mb.Quad(r, {0, 0}, {1, 1}, c, nullptr);
}

}  // namespace

void UISystem::Update(Scene& scene, const UIPointerState& pointer, Vector2 screenPixels) {
    State& s = S();
    // Must come before the raycast, because canvas layout depends on the screen size.
    Canvas::SetScreenSize(screenPixels);
    PointerEventData ev{pointer.position};
    bool blocked = s.overlay.visible;
    bool released = pointer.releasedThisFrame;
    // The pointer was held at the last call and is not now, yet no release was reported: the press
    // is dropped without a click.
    bool cancelled = s.wasHeld && !pointer.held && !released;
    // Has to follow the cancelled test, which needs the value from the previous call.
    s.wasHeld = pointer.held;
    // A lifted finger may report no position any more: its release still
    // counts where it was last seen.
    GameObject* hit = nullptr;
    if ((pointer.present || released) && !blocked)
        if (Graphic* g = RaycastAt(scene, pointer.position)) hit = &g->gameObject();
    // A lifted finger can still hit something for the click, but it no longer hovers over
    // anything.
    GameObject* hover = pointer.present ? hit : nullptr;
    s.overUI = hover != nullptr || blocked;

    // Order within a frame: enter (the pointer arrives), down, click, exit (a lifted finger leaves).
    if (hover) UpdateHover(hover, ev);
    // Press is handled before release, so a tap that starts and ends within one frame gets its
    // down and then its click.
    if (pointer.pressedThisFrame && hit) {
        std::vector<GameObject*> chain = ClickChain(hit);
        s.pressHit = Ref<GameObject>(hit);
        // ClickChain stops at the first UIButton, so back() is that button's object when there is
        // one. A non-null hit gives at least one entry, which makes back() valid.
        s.pressHandler = Ref<GameObject>(chain.back());
        for (GameObject* g : chain) Send(*g, [&](Component& c) { c.OnPointerDown(ev); });
    }
    if (released) {
        GameObject* pressHit = s.pressHit.Get();
        GameObject* handler = s.pressHandler.Get();
        if (pressHit && handler && hit) {
            std::vector<GameObject*> now = ClickChain(hit);
            // Press and release need the same handler, not the same graphic: pressing a button's
            // icon and releasing on its label still clicks. The events go along the chain of the
            // pressed object.
            if (now.back() == handler)
                for (GameObject* g : ClickChain(pressHit)) Send(*g, [&](Component& c) { c.OnPointerClick(ev); });
        }
        // Runs wherever the release happened, so a button left while held does not stay in its
        // pressed look.
        if (pressHit)
            for (GameObject* g : ClickChain(pressHit))
                if (auto* b = g->GetComponent<UIButton>()) b->PointerUp();
        // Forgetting the press means that a later release without a new press cannot click.
        s.pressHit.Reset();
        s.pressHandler.Reset();
    }
    // Same clean-up as a release, but no OnPointerClick is sent.
    if (cancelled) {
        if (GameObject* pressHit = s.pressHit.Get())
            for (GameObject* g : ClickChain(pressHit))
                if (auto* b = g->GetComponent<UIButton>()) b->PointerUp();
        s.pressHit.Reset();
        s.pressHandler.Reset();
    }
    // Comes last so that a button under a lifted finger gets its click before its exit.
    if (!hover) UpdateHover(nullptr, ev);
}

void UISystem::Update(Scene& scene) {
    UIPointerState p;
    p.position = Pointer::position;
    // Presence is fixed to true here, so hover follows Pointer::position even when nothing is
    // held.
    p.present = true;
    p.held = Pointer::held;
    p.pressedThisFrame = Pointer::pressedThisFrame;
    p.releasedThisFrame = Pointer::releasedThisFrame;
    Update(scene, p, {float(Screen::width), float(Screen::height)});
}

Rect UISystem::SafeArea() {
    up::SafeRect a = Screen::safeArea();
    return {a.x, a.y, a.width, a.height};
}

// The answer dates from the last Update; it is also true while the ad overlay is visible.
bool UISystem::IsPointerOverUI() { return S().overUI; }

// A plain query: it leaves hover and press state alone, but it does set the canvas screen size to
// the one given.
Graphic* UISystem::Raycast(Scene& scene, Vector2 pixel, Vector2 screenPixels) {
    Canvas::SetScreenSize(screenPixels);
    return RaycastAt(scene, pixel);
}

void UISystem::Build(Scene& scene, Vector2 screenPixels, UIDrawList& out) {
    Canvas::SetScreenSize(screenPixels);
    for (UIButton* b : UIButton::ActiveButtons()) b->ApplyTint();
    LayoutPass pass;
    // A font atlas cleared in the middle, or a sprite page grown by sprites
    // placed on their first draw, leaves earlier quads pointing at stale
    // places: build again (the second pass finds everything in place).
    for (int attempt = 0; attempt < 2; ++attempt) {
        uint64_t clears = Font::clearCount(), grown = SpriteAtlas::growCount();
        out.Clear();
        UIMeshBuilder mb(out);
        for (Canvas* c : SceneCanvases(scene)) DrawTree(mb, c->transform(), 1.0f);
        if (Font::clearCount() == clears && SpriteAtlas::growCount() == grown) break;
    }
}

void UISystem::Render(Scene& scene) {
    State& s = S();
    glm::ivec2 size = Renderer::ScreenSize();
    Vector2 screen(float(size.x), float(size.y));
    Build(scene, screen, s.list);
    Renderer::SubmitUI(s.list);
    if (s.overlay.visible) {
        s.list.Clear();
        BuildAdOverlay(s.overlay, screen, s.list);
        Renderer::SubmitOverlay(s.list);
    }
    if (!s.notice.title.empty()) {
        s.list.Clear();
        BuildNotice(s.notice, screen, s.list);
        Renderer::SubmitOverlay(s.list);
    }
}

void UISystem::SetNotice(const NoticeView& view) { S().notice = view; }
const NoticeView& UISystem::Notice() { return S().notice; }

// A dark rounded bar as wide as the screen (less a margin) under the top of
// the safe area, a coloured edge on its left, the title in the accent colour
// and the detail wrapped under it; as tall as its lines.
void UISystem::BuildNotice(const NoticeView& view, Vector2 screen, UIDrawList& out) {
    if (view.title.empty()) return;
    FontPtr font = Font::Default();
    if (!font) return;  // Default() has said why
    UIMeshBuilder mb(out);
    const float u = std::min(screen.x, screen.y) / 100.0f;  // 1 % of the short side, pixels
    const float margin = u * 2, pad = u * 2.2f, edge = u * 1.2f, titleSize = u * 4.2f, textSize = u * 3.4f;
    const Color accent = view.error ? Color{1, 0.42f, 0.36f, 1} : Color{0.45f, 0.9f, 0.5f, 1};
    Rect safe = SafeArea();
    float textWidth = screen.x - 2 * margin - 2 * pad - edge;
    auto heightOf = [&](const std::string& t, float size) {
        if (t.empty()) return 0.0f;
        Rect probe{0, 0, textWidth, screen.y};
        return TextLayout::Layout(*font, RichText::Parse(t, false), LabelLayout(probe, size, TextAnchor::UpperLeft))
            .preferredSize.y;
    };
    float titleH = heightOf(view.title, titleSize), textH = heightOf(view.text, textSize);
    float gap = textH > 0 ? u * 0.8f : 0;
    float h = pad * 2 + titleH + gap + textH;
    Rect box{margin, safe.y + safe.height - margin - h, screen.x - 2 * margin, h};
    SlicedQuad(mb, BuiltinSprite("RoundedRect"), box, u * 2, {0.07f, 0.08f, 0.12f, 0.9f});
    mb.Quad({box.x + u * 1.0f, box.y + u * 1.2f, edge * 0.6f, box.height - u * 2.4f}, {0, 0}, {1, 1}, accent, nullptr);
    float x = box.x + pad + edge, top = box.y + box.height - pad;
    Label(mb, *font, view.title, {x, top - titleH, textWidth, titleH}, titleSize, accent, TextAnchor::UpperLeft);
    if (textH > 0)
        Label(mb, *font, view.text, {x, top - titleH - gap - textH, textWidth, textH}, textSize, {1, 1, 1, 1},
              TextAnchor::UpperLeft);
}

void UISystem::SetAdOverlay(const AdOverlayView& view) { S().overlay = view; }

const AdOverlayView& UISystem::AdOverlay() { return S().overlay; }

// Works directly in screen pixels with the origin at the lower left, as the builder's matrix stays
// the identity. It appends to out without clearing it, so Render clears the list beforehand.
void UISystem::BuildAdOverlay(const AdOverlayView& view, Vector2 screen, UIDrawList& out) {
    if (!view.visible) return;
    UIMeshBuilder mb(out);
    // Sizes based on the short side keep text and corners in proportion in portrait and landscape.
    const float W = screen.x, H = screen.y, u = std::min(W, H) / 100.0f;  // u: 1 % of the short side, pixels
    mb.Quad({0, 0, W, H}, {0, 0}, {1, 1}, {0.04f, 0.05f, 0.09f, 0.94f}, nullptr);

    SpritePtr round = BuiltinSprite("RoundedRect"), circle = BuiltinSprite("Circle"), cross = BuiltinSprite("Cross");
    // The "advert": a rounded card in the middle with a coloured top band.
    Rect card{W * 0.1f, H * 0.36f, W * 0.8f, H * 0.28f};
    SlicedQuad(mb, round, card, u * 6, {0.16f, 0.2f, 0.32f, 1});
    SlicedQuad(mb, round, {card.x, card.y + card.height - u * 12, card.width, u * 12}, u * 6, {1, 0.78f, 0.2f, 1});
    // Covers the lower half of the band with the card's colour, leaving a strip with rounded top
    // corners and a straight lower edge. On a 1080 by 1920 screen u is 10.8, so 64.8 of the band's
    // 129.6 pixels stay visible.
    mb.Quad({card.x, card.y + card.height - u * 12, card.width, u * 6}, {0, 0}, {1, 1}, {0.16f, 0.2f, 0.32f, 1},
            nullptr);

    FontPtr font = Font::Default();
    // Without a font the texts are left out, while the card and the close control are still drawn.
    if (font) {
        Label(mb, *font, view.title, {card.x, card.y + card.height * 0.5f, card.width, card.height * 0.36f}, u * 11,
              {1, 1, 1, 1});
        if (!view.subtitle.empty())
            Label(mb, *font, view.subtitle, {card.x, card.y + card.height * 0.32f, card.width, card.height * 0.2f},
                  u * 5, {0.75f, 0.82f, 1, 1});
        // Rounds up so that 2.3 shows as 3 and the countdown does not reach 0 early. The small
        // subtraction keeps a value such as 3.00005 at 3 instead of 4.
        int secs = int(std::ceil(std::max(0.0f, view.secondsLeft) - 1e-4f));
        std::string line = secs > 0 ? "Ends in " + std::to_string(secs) + " s" : "You may close the ad";
        Label(mb, *font, line, {card.x, card.y + card.height * 0.08f, card.width, card.height * 0.2f}, u * 5,
              {1, 0.85f, 0.35f, 1});
    }

    // Close control: a light circle with a cross, dimmed with the seconds inside until it is enabled.
    Rect c{view.closeRect.x * W, (1 - view.closeRect.y - view.closeRect.height) * H, view.closeRect.width * W,
           view.closeRect.height * H};
    // closeRect holds fractions of the screen with y measured from the top, so it was flipped
    // above: y 0.05 and height 0.1 on 1000 pixels give 850. The disc is the largest circle that
    // fits, centred in that rectangle.
    float d = std::min(c.width, c.height);
    Rect disc{c.x + (c.width - d) * 0.5f, c.y + (c.height - d) * 0.5f, d, d};
    SpriteQuad(mb, circle, disc, view.closeEnabled ? Color{1, 1, 1, 0.95f} : Color{1, 1, 1, 0.3f});
    if (view.closeEnabled) {
        // Margins of 0.28 on both sides of 0.44 add up to 1, which centres the cross in the disc.
        Rect x{disc.x + d * 0.28f, disc.y + d * 0.28f, d * 0.44f, d * 0.44f};
        SpriteQuad(mb, cross, x, {0.1f, 0.12f, 0.2f, 1});
    } else if (font) {
        // Uses the same rounding as the line on the card, so both countdowns change together.
        int secs = int(std::ceil(std::max(0.0f, view.secondsLeft) - 1e-4f));
        Label(mb, *font, std::to_string(std::max(secs, 0)), disc, d * 0.5f, {1, 1, 1, 0.9f});
    }
}

Vector2 UISystem::SafeAreaInsetsUnits(const Rect& safe, Vector2 screen, float pixelsPerUnit) {
    if (screen.y <= 0 || pixelsPerUnit <= 0) return {0, 0};
    float bottom = safe.y / pixelsPerUnit;
    float top = (screen.y - (safe.y + safe.height)) / pixelsPerUnit;
    return {bottom, top};
}

void UISystem::Reset() {
    State& s = S();
    s.entered.clear();
    s.pressHit.Reset();
    s.pressHandler.Reset();
    s.wasHeld = false;
    s.overUI = false;
    s.overlay = {};
    s.notice = {};
    s.list.Clear();
}

}  // namespace up
