/*
 * Turns anchors, pivot, size and the transform's local position, rotation and scale into a rect in
 * local units and a matrix to screen pixels, both worked out on demand. Readers such as rect() and
 * screenRect() first call EnsureLayout, which brings the parent up to date, compares the present
 * inputs with those of the last computation and recomputes only on a difference. A serial raised
 * by each recomputation carries a change down to the children. Between BeginLayoutPass and
 * EndLayoutPass each element is checked once, so changes made after its check wait for the next
 * pass or its end.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/UIButton.h"

namespace up {

namespace {
glm::mat3 Translate2D(Vector2 t) {
    glm::mat3 m(1.0f);
    // glm matrices are indexed by column, so this sets the third column, the translation.
    m[2] = glm::vec3(t, 1.0f);
    return m;
}
glm::mat3 Scale2D(Vector2 s) {
    glm::mat3 m(1.0f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}
glm::mat3 Rotate2D(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    glm::mat3 m(1.0f);
    m[0] = {c, s, 0};
    m[1] = {-s, c, 0};
    return m;
}
// The part of a rotation that turns within the screen plane.
float ZAngle(const Quaternion& q) {
    // Follows where the x axis lands on screen: a tilt about x alone gives 0, a quarter turn about
    // z gives pi/2.
    Vector3 x = q * Vector3(1, 0, 0);
    return std::atan2(x.y, x.x);
}
Vector2 Apply(const glm::mat3& m, Vector2 p) { return Vector2(m * glm::vec3(p, 1.0f)); }

// Shared by all RectTransforms. A new number for each pass makes the checks of earlier passes
// stale without visiting any element.
uint64_t gPass = 1;
bool gInPass = false;
}  // namespace

void RectTransform::BeginLayoutPass() {
    ++gPass;
    gInPass = true;
}
void RectTransform::EndLayoutPass() { gInPass = false; }

const RectTransform::Parts& RectTransform::parts() const {
    const auto& comps = gameObject().components();
    // Count and last pointer are a cheap sign that components were added or removed; the
    // dynamic_cast scan runs only then.
    if (!partsValid_ || comps.size() != partsCount_ || comps.back().get() != partsLast_) RefreshParts();
    return parts_;
}

void RectTransform::RefreshParts() const {
    const auto& comps = gameObject().components();
    parts_ = {};
    for (const auto& c : comps) {
        Component* p = c.get();
        // Graphics, shadows and groups keep component order; of masks, canvases and scalers the
        // first one wins.
        if (auto* g = dynamic_cast<Graphic*>(p)) parts_.graphics.push_back(g);
        else if (auto* s = dynamic_cast<Shadow*>(p)) parts_.shadows.push_back(s);
        else if (auto* cg = dynamic_cast<CanvasGroup*>(p)) parts_.groups.push_back(cg);
        else if (auto* m = dynamic_cast<RectMask*>(p)) parts_.mask = parts_.mask ? parts_.mask : m;
        else if (auto* cv = dynamic_cast<Canvas*>(p)) parts_.canvas = parts_.canvas ? parts_.canvas : cv;
        else if (auto* sc = dynamic_cast<CanvasScaler*>(p)) parts_.scaler = parts_.scaler ? parts_.scaler : sc;
        else if (dynamic_cast<UIButton*>(p)) parts_.hasButton = true;
    }
    partsValid_ = true;
    partsCount_ = comps.size();
    partsLast_ = comps.empty() ? nullptr : comps.back().get();
}

void RectTransform::Reflect(Reflector<RectTransform>& r) {
    r.Field("anchorMin", &RectTransform::anchorMin);
    r.Field("anchorMax", &RectTransform::anchorMax);
    r.Field("pivot", &RectTransform::pivot);
    r.Field("sizeDelta", &RectTransform::sizeDelta);
}

// The transform's local position is the only store of the anchored position, so moving either
// moves both.
Vector2 RectTransform::anchoredPosition() const { return Vector2(transform().localPosition()); }
void RectTransform::SetAnchoredPosition(const Vector2& p) {
    transform().SetLocalPosition({p.x, p.y, transform().localPosition().z});
}
Vector3 RectTransform::anchoredPosition3D() const { return transform().localPosition(); }
void RectTransform::SetAnchoredPosition3D(const Vector3& p) { transform().SetLocalPosition(p); }

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta * (Vector2(1) - pivot); }

// Moves the lower-left corner and leaves the upper-right where it is. With pivot 0.5, sizeDelta
// 100 and d = 10, the size becomes 90 and the position rises by 5: the far edge stays at +50 from
// the old position, the near one goes from -50 to -40.
void RectTransform::SetOffsetMin(const Vector2& v) {
    Vector2 d = v - offsetMin();
    sizeDelta -= d;
    SetAnchoredPosition(anchoredPosition() + d * (Vector2(1) - pivot));
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    Vector2 d = v - offsetMax();
    sizeDelta += d;
    SetAnchoredPosition(anchoredPosition() + d * pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    UPSHIFT_ASSERT(axis == 0 || axis == 1, "axis is 0 (x) or 1 (y)");
    RectTransform* p = parentRect();
    float parentSize = p ? p->rect().size()[axis] : 0.0f;
    // Inverts ComputeRect's size: in a parent 400 wide with anchors 0.25 and 0.75, a size of 300
    // needs a sizeDelta of 100. With equal anchors sizeDelta is the size itself.
    sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

Rect RectTransform::ComputeRect(const Rect& parent, Vector2 aMin, Vector2 aMax, Vector2 pivot, Vector2 sizeDelta) {
    Vector2 span = (aMax - aMin) * parent.size();
    Vector2 size = span + sizeDelta;
    // The local origin is the pivot: a 100 by 40 element with a centred pivot gives {-50, -20,
    // 100, 40}.
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::ComputePivotPosition(const Rect& parent, Vector2 aMin, Vector2 aMax, Vector2 pivot,
                                            Vector2 anchoredPosition) {
    Vector2 refMin = parent.min() + aMin * parent.size();
    Vector2 refMax = parent.min() + aMax * parent.size();
    // The pivot also picks the reference point between the anchors: across a parent from -400 to
    // 400 with anchors 0 and 1, pivot 0.5 and position 10 give x = 10.
    return refMin + (refMax - refMin) * pivot + anchoredPosition;
}

RectTransform* RectTransform::parentRect() const {
    // Cached until this transform is reparented (its version changes) or its
    // parent's components change.
    Transform* up = transform().parent();
    size_t count = up ? up->gameObject().components().size() : 0;
    if (parentCacheVersion_ == transform().version() && parentCacheCount_ == count && parentCacheVersion_ != 0)
        return const_cast<RectTransform*>(parentCache_);
    parentCache_ = nullptr;
    // Ancestors without a RectTransform are skipped, so the nearest one that has it is the parent
    // for layout.
    for (Transform* t = up; t && !parentCache_; t = t->parent()) parentCache_ = t->gameObject().GetComponent<RectTransform>();
    parentCacheVersion_ = transform().version();
    parentCacheCount_ = count;
    return const_cast<RectTransform*>(parentCache_);
}

void RectTransform::EnsureLayout() const {
    // Outside a pass the inputs are compared on each call, so a change shows at once.
    if (gInPass && checkedPass_ == gPass) return;
    checkedPass_ = gPass;
    Inputs in;
    in.anchorMin = anchorMin;
    in.anchorMax = anchorMax;
    in.pivot = pivot;
    in.sizeDelta = sizeDelta;
    in.transformVersion = transform().version();
    const RectTransform* parent = nullptr;
    const Parts& p = parts();
    const Canvas* canvas = p.canvas;
    // A root canvas takes its size from the screen, so it has no layout parent; a nested canvas is
    // laid out like any other element.
    if (!canvas || !canvas->isRootCanvas()) parent = parentRect();
    in.parent = parent;
    if (parent) {
        // The parent must be current before its serial is read, or a change higher up would go
        // unseen here.
        parent->EnsureLayout();
        in.parentSerial = parent->serial_;
    } else if (canvas) {
        in.rootScreen = Canvas::screenSize();
        in.rootScale = p.scaler ? p.scaler->scaleFactor(in.rootScreen) : 1.0f;
    }
    if (valid_ && in == inputs_) return;

    inputs_ = in;
    valid_ = true;
    // Children hold this number among their inputs, so raising it makes them recompute at their
    // next check.
    ++serial_;
    const Transform& t = transform();
    if (!parent && canvas) {
        // A root canvas covers the screen: its units are pixels / scale, centred.
        float s = in.rootScale > 0 ? in.rootScale : 1.0f;
        // A 1920 by 1080 screen at scale 2 gives 960 by 540 units, and the matrix takes the corner
        // (-480, -270) to pixel (0, 0).
        Vector2 size = in.rootScreen / s;
        rect_ = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        toScreen_ = Translate2D(in.rootScreen * 0.5f) * Scale2D({s, s});
    } else {
        // An element outside any canvas lays out against an empty rect at the origin.
        Rect pr = parent ? parent->rect_ : Rect{};
        glm::mat3 pm = parent ? parent->toScreen_ : glm::mat3(1.0f);
        rect_ = ComputeRect(pr, anchorMin, anchorMax, pivot, sizeDelta);
        Vector2 at = ComputePivotPosition(pr, anchorMin, anchorMax, pivot, Vector2(t.localPosition()));
        // Read from right to left: scale and turn about the pivot, move to its place in the
        // parent, then apply the parent's own matrix. Another order would turn or scale the offset
        // as well.
        toScreen_ = pm * Translate2D(at) * Rotate2D(ZAngle(t.localRotation())) * Scale2D(Vector2(t.localScale()));
    }
    // A zero scale (pop-in animations start there) has no inverse: nothing can be hit.
    float det = glm::determinant(toScreen_);
    fromScreen_ = std::abs(det) > 1e-12f ? glm::inverse(toScreen_) : glm::mat3(0.0f);
}

Rect RectTransform::rect() const {
    EnsureLayout();
    return rect_;
}

const glm::mat3& RectTransform::localToScreenMatrix() const {
    EnsureLayout();
    return toScreen_;
}

uint64_t RectTransform::layoutSerial() const {
    EnsureLayout();
    return serial_;
}

Vector2 RectTransform::LocalToScreen(const Vector2& local) const {
    EnsureLayout();
    return Apply(toScreen_, local);
}

Vector2 RectTransform::ScreenToLocal(const Vector2& pixel) const {
    EnsureLayout();
    return Apply(fromScreen_, pixel);
}

bool RectTransform::ContainsScreenPoint(const Vector2& pixel) const {
    EnsureLayout();
    // An inverted layout matrix has 1 here, so 0 marks the zero matrix. Without this test each
    // pixel would map to the pivot, which usually lies inside the rect, and a collapsed element
    // would take hits everywhere.
    if (fromScreen_[2][2] == 0.0f) return false;
    return rect_.Contains(Apply(fromScreen_, pixel));
}

Rect RectTransform::screenRect() const {
    EnsureLayout();
    // All four corners are needed because rotation can make any of them the extreme: a square of
    // side 10 turned by 45 degrees yields a box about 14.1 wide.
    Vector2 c[4] = {Apply(toScreen_, rect_.min()), Apply(toScreen_, {rect_.x + rect_.width, rect_.y}),
                    Apply(toScreen_, rect_.max()), Apply(toScreen_, {rect_.x, rect_.y + rect_.height})};
    Vector2 mn = c[0], mx = c[0];
    for (auto& p : c) { mn = glm::min(mn, p); mx = glm::max(mx, p); }
    return Rect::MinMax(mn, mx);
}

}  // namespace up
