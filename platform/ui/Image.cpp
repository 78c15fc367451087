#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/content/Reflect.h"
#include "platform/core/Mathf.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SoftShadowSprite.h"
#include "platform/ui/UIMeshBuilder.h"

namespace up {

void Image::Reflect(Reflector<Image>& r) {
    r.Base<Graphic>();
    r.Field("sprite", &Image::sprite);
    r.Field("texture", &Image::texture);
    r.Field("imageType", &Image::type);  // "type" names the component in content
    r.Field("preserveAspect", &Image::preserveAspect);
    r.Field("fillCenter", &Image::fillCenter);
    r.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
    r.Field("fillMethod", &Image::fillMethod);
    r.Field("fillOrigin", &Image::fillOrigin);
    r.Field("fillAmount", &Image::fillAmount);
    r.Field("fillClockwise", &Image::fillClockwise);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    // The sprite wins over the texture, as in Populate; with neither set, sizeDelta stays as it
    // was.
    if (sprite) rt->sizeDelta = sprite->rect.size();
    else if (texture) rt->sizeDelta = {float(texture->width()), float(texture->height())};
}

Rect Image::FillRect(const Rect& r, FillMethod method, int origin, float amount) {
    float a = Mathf::Clamp01(amount);
    if (method == FillMethod::Horizontal) {
        // With x -100, width 200 and amount 0.25, w is 50: origin 1 starts at x 50, and other
        // origins start at -100.
        float w = r.width * a;
        return origin == 1 ? Rect{r.x + r.width - w, r.y, w, r.height} : Rect{r.x, r.y, w, r.height};
    }
    if (method == FillMethod::Vertical) {
        float h = r.height * a;
        return origin == 1 ? Rect{r.x, r.y + r.height - h, r.width, h} : Rect{r.x, r.y, r.width, h};
    }
    // Radial360 has no rectangular cut, so the whole rect comes back.
    return r;
}

namespace {
// The sprite's rect inside `r` keeping its aspect, placed by the pivot.
Rect FitAspect(const Rect& r, float aspect, Vector2 pivot) {
    if (aspect <= 0 || r.height <= 0) return r;
    Rect out = r;
    if (r.width / r.height > aspect) {
        out.width = r.height * aspect;
        out.x += (r.width - out.width) * pivot.x;
    } else {
        out.height = r.width / aspect;
        out.y += (r.height - out.height) * pivot.y;
    }
    return out;
}

// The 9-slice cell edges of `r` for sprite `s` drawn at `ppu` sprite pixels
// per local unit (borders wider than the rect shrink together).
void SliceEdges(const Sprite& s, float ppu, const Rect& r, float xs[4], float ys[4]) {
    float k = 1.0f / std::max(ppu, 1e-3f);
    float l = s.border.x * k, b = s.border.y * k, rr = s.border.z * k, t = s.border.w * k;
    // Borders wider than the rect shrink together so the corners still meet.
    if (l + rr > r.width && l + rr > 0) { float f = r.width / (l + rr); l *= f; rr *= f; }
    if (b + t > r.height && b + t > 0) { float f = r.height / (b + t); b *= f; t *= f; }
    const float x[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
    const float y[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    std::copy(x, x + 4, xs);
    std::copy(y, y + 4, ys);
}

// `s` 9-sliced over `r` (cut to `clip` when given). The centre cell goes
// last; of a generated white box whose centre is opaque it is drawn plain
// (the same colour, no texture read), which batches apart from the rim.
void DrawSliced(UIMeshBuilder& mb, const Sprite& s, float ppu, const Rect& r, const Rect* clip, Color c, bool fillCenter) {
    Texture* tex = s.texture.get();
    float xs[4], ys[4];
    SliceEdges(s, ppu, r, xs, ys);
    Vector2 uv0 = s.uvMin(), uv1 = s.uvMax();
    float tw = tex && tex->width() > 0 ? float(tex->width()) : std::max(s.rect.width, 1.0f);
    float th = tex && tex->height() > 0 ? float(tex->height()) : std::max(s.rect.height, 1.0f);
    float us[4] = {uv0.x, uv0.x + s.border.x / tw, uv1.x - s.border.z / tw, uv1.x};
    float vs[4] = {uv0.y, uv0.y + s.border.y / th, uv1.y - s.border.w / th, uv1.y};
    const bool plainCentre = s.cornerRadius >= 0 && s.CentreOpaque();
    static constexpr int kOrder[9][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {1, 1}};
    for (const auto& [xi, yi] : kOrder) {
        const bool centre = xi == 1 && yi == 1;
        if (centre && !fillCenter) continue;
        Rect q{xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]};
        Vector2 a{us[xi], vs[yi]}, z{us[xi + 1], vs[yi + 1]};
        Texture* cellTex = centre && plainCentre ? nullptr : tex;
        if (clip) mb.QuadClipped(q, a, z, *clip, c, cellTex);
        else mb.Quad(q, a, z, c, cellTex);
    }
}

// `clip` cut to where `s` stretched over `drawn` can show (all of it without a sprite).
Rect InkOf(const SpritePtr& s, const Rect& drawn, const Rect& clip) {
    if (!s) return clip;
    Rect ink = s->InkIn(drawn);
    Vector2 mn = glm::max(ink.min(), clip.min()), mx = glm::max(mn, glm::min(ink.max(), clip.max()));
    return Rect::MinMax(mn, mx);
}

bool HasBorder(const SpritePtr& s) {
    return s && (s->border.x > 0 || s->border.y > 0 || s->border.z > 0 || s->border.w > 0);
}
}  // namespace

void Image::Populate(UIMeshBuilder& mb, const RectTransform& rt) {
    if (sprite) sprite->Place();
    Rect r = rt.rect();
    Texture* tex = sprite ? sprite->texture.get() : texture.get();
    Vector2 uv0 = sprite ? sprite->uvMin() : Vector2(0, 0);
    Vector2 uv1 = sprite ? sprite->uvMax() : Vector2(1, 1);
    bool hasBorder = HasBorder(sprite);

    if (type == ImageType::Sliced && hasBorder) {
        Sliced(mb, r, nullptr, color);
        return;
    }
    if (type == ImageType::Filled) {
        if (fillAmount <= 0) return;
        if (fillMethod == FillMethod::Radial360) {
            Rect d = preserveAspect && sprite ? FitAspect(r, sprite->aspect(), rt.pivot) : r;
            Radial(mb, d, uv0, uv1, color, tex);
            return;
        }
        Rect clip = FillRect(r, fillMethod, fillOrigin, fillAmount);
        if (hasBorder && !preserveAspect) {
            // A rounded bar shrinks as a whole down to its two end caps, then is cut.
            Vector4 b = sprite->border / std::max(pixelsPerUnitMultiplier, 1e-3f);
            Rect body = clip;
            if (fillMethod == FillMethod::Horizontal) {
                body.width = std::min(r.width, std::max(clip.width, b.x + b.z));
                if (fillOrigin == 1) body.x = r.x + r.width - body.width;
            } else {
                body.height = std::min(r.height, std::max(clip.height, b.y + b.w));
                if (fillOrigin == 1) body.y = r.y + r.height - body.height;
            }
            Sliced(mb, body, &clip, color);
            return;
        }
        Rect d = preserveAspect && sprite ? FitAspect(r, sprite->aspect(), rt.pivot) : r;
        mb.QuadClipped(d, uv0, uv1, InkOf(sprite, d, FillRect(d, fillMethod, fillOrigin, fillAmount)), color, tex);
        return;
    }
    Rect d = SimpleRect(rt);
    mb.QuadClipped(d, uv0, uv1, InkOf(sprite, d, d), color, tex);
}

Rect Image::SimpleRect(const RectTransform& rt) const {
    return preserveAspect && sprite ? FitAspect(rt.rect(), sprite->aspect(), rt.pivot) : rt.rect();
}

bool Image::PlainInterior(const RectTransform& rt, OpaqueArea& out) const {
    out.count = 0;
    out.plain = false;
    if (type != ImageType::Sliced || !fillCenter || !HasBorder(sprite) || sprite->cornerRadius < 0) return false;
    const Vector4& b = sprite->border;
    if (b.x <= 0 || b.y <= 0 || b.z <= 0 || b.w <= 0) return false;
    float xs[4], ys[4];
    SliceEdges(*sprite, pixelsPerUnitMultiplier, rt.rect(), xs, ys);
    // A white box: opaque but for its corners' arcs and the outermost pixel
    // all round, which filtering blends with what lies outside.
    const float r = sprite->cornerRadius;
    const Vector2 k0{(xs[1] - xs[0]) / b.x, (ys[1] - ys[0]) / b.y}, k1{(xs[3] - xs[2]) / b.z, (ys[3] - ys[2]) / b.w};
    const Vector2 lo{xs[0], ys[0]}, hi{xs[3], ys[3]};
    auto add = [&](Vector2 mn, Vector2 mx) {
        if (mx.x > mn.x && mx.y > mn.y) out.rects[out.count++] = Rect::MinMax(mn, mx);
    };
    add(lo + Vector2(k0.x, r * k0.y), hi - Vector2(k1.x, r * k1.y));  // between the corners, side to side
    add(lo + Vector2(r * k0.x, k0.y), hi - Vector2(r * k1.x, k1.y));  // and top to bottom
    out.plain = true;
    out.color = color;
    return out.count > 0;
}

bool Image::OpaqueInterior(const RectTransform& rt, OpaqueArea& out) const {
    out.count = 0;
    out.plain = false;
    if (color.a < 1.0f || !sprite) return false;
    if (type == ImageType::Simple) {
        // Where the picture itself is opaque (an icon's body): its own shadow
        // and what lies under it need not be drawn there.
        const Rect core = sprite->OpaqueCore();
        if (core.width <= 0 || core.height <= 0 || sprite->rect.width <= 0 || sprite->rect.height <= 0) return false;
        const Rect d = SimpleRect(rt);
        const Vector2 k = d.size() / sprite->rect.size();
        out.rects[0] = Rect::MinMax(d.min() + core.min() * k, d.min() + core.max() * k);
        out.count = out.rects[0].width > 0 && out.rects[0].height > 0 ? 1 : 0;
        return out.count > 0;
    }
    if (type != ImageType::Sliced || !fillCenter || !HasBorder(sprite)) return false;
    const Vector4& b = sprite->border;
    if (sprite->cornerRadius >= 0 && b.x > 0 && b.y > 0 && b.z > 0 && b.w > 0) return PlainInterior(rt, out);
    float xs[4], ys[4];
    SliceEdges(*sprite, pixelsPerUnitMultiplier, rt.rect(), xs, ys);
    if (!sprite->CentreOpaque()) return false;
    out.rects[0] = Rect::MinMax({xs[1], ys[1]}, {xs[2], ys[2]});
    out.count = out.rects[0].width > 0 && out.rects[0].height > 0 ? 1 : 0;
    return out.count > 0;
}

bool Image::PopulateSoftShadow(UIMeshBuilder& mb, const RectTransform& rt, float blur) {
    if (!sprite || sprite->cornerRadius < 0 || sprite->rect.width <= 0 || sprite->rect.height <= 0) return false;
    Rect box;
    Vector2 corner;  // local units, per axis, as the box is drawn
    const float radius = sprite->cornerRadius;
    if (type == ImageType::Sliced && HasBorder(sprite)) {
        if (!fillCenter) return false;
        box = rt.rect();
        float xs[4], ys[4];
        SliceEdges(*sprite, pixelsPerUnitMultiplier, box, xs, ys);
        // The corner's arc spans `radius` of the border cell's pixels.
        corner = {sprite->border.x > 0 ? (xs[1] - xs[0]) * radius / sprite->border.x : 0,
                  sprite->border.y > 0 ? (ys[1] - ys[0]) * radius / sprite->border.y : 0};
    } else if (type == ImageType::Simple) {
        box = SimpleRect(rt);
        corner = radius * box.size() / sprite->rect.size();
    } else {
        return false;  // a partly drawn image has no whole box to blur
    }
    if (box.width <= 0 || box.height <= 0) return true;  // nothing drawn, no shadow
    sprite->Place();  // its shadow goes next to it
    SpritePtr soft = SoftShadowSprite::Get(corner, blur, sprite->texture.get());
    if (!soft) return false;
    const float reach = SoftShadowSprite::Reach(blur);
    const Rect grown{box.x - reach, box.y - reach, box.width + 2 * reach, box.height + 2 * reach};
    DrawSliced(mb, *soft, SoftShadowSprite::kPixelsPerUnit, grown, nullptr, color, true);
    return true;
}

void Image::Sliced(UIMeshBuilder& mb, const Rect& r, const Rect* clip, Color c) {
    DrawSliced(mb, *sprite, pixelsPerUnitMultiplier, r, clip, c, fillCenter);
}

void Image::Radial(UIMeshBuilder& mb, const Rect& r, Vector2 uv0, Vector2 uv1, Color c, Texture* tex) {
    float amount = Mathf::Clamp01(fillAmount);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return;
    const float startAngles[4] = {-90, 0, 90, 180};  // bottom, right, top, left (degrees, counter-clockwise from +x)
    float a0 = startAngles[std::clamp(fillOrigin, 0, 3)] * Mathf::Deg2Rad;
    // The sign carries the direction. The return above for amount 0 keeps it nonzero, which the
    // divisions by sweep below rely on.
    float sweep = amount * 2 * Mathf::PI * (fillClockwise ? -1.0f : 1.0f);
    Vector2 c0 = r.center(), half = r.size() * 0.5f;
    // Follows a ray from the centre to the edge it meets first, the nearer of the vertical and
    // horizontal sides. A ray parallel to a side gets a huge distance, so the other side decides.
    auto boundary = [&](float a) {
        Vector2 d(std::cos(a), std::sin(a));
        float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return c0 + d * std::min(tx, ty);
    };
    // Angles of the rect's corners crossed by the sweep, in sweep order.
    std::vector<float> angles{a0};
    float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x), std::atan2(-half.y, -half.x),
                             std::atan2(-half.y, half.x)};
    std::vector<float> crossed;
    for (float ca : cornerAngles)
        for (int turn = -2; turn <= 2; ++turn) {
            float a = ca + turn * 2 * Mathf::PI;
            float rel = (a - a0) / sweep;  // 0..1 along the sweep
            // Corners at the very start or end are dropped, since both ends are added as points
            // anyway.
            if (rel > 1e-5f && rel < 1 - 1e-5f) crossed.push_back(a);
        }
    std::sort(crossed.begin(), crossed.end(), [&](float x, float y) { return (x - a0) / sweep < (y - a0) / sweep; });
    angles.insert(angles.end(), crossed.begin(), crossed.end());
    angles.push_back(a0 + sweep);

    // The centre comes first as the hub of the fan. A clockwise quarter from the top of a square
    // gives centre, top middle, top right corner, right middle; without the corner the fan would
    // cut straight across it.
    std::vector<Vector2> pts{c0}, uvs;
    for (float a : angles) pts.push_back(boundary(a));
    // Coordinates follow from each point's place in the rect, so the picture stays still while the
    // fan uncovers it.
    for (Vector2 p : pts) uvs.push_back(uv0 + (uv1 - uv0) * ((p - r.min()) / r.size()));
    mb.Fan(pts.data(), uvs.data(), int(pts.size()), c, tex);
}

}  // namespace up
