/*
 * Lays line trails at the descendants of a vehicle and moves them backward along z at the player's
 * speed. ShowSkidlines creates one renderer per point and schedules StopLining; Update extends the
 * trails while isLining holds, keeps scrolling them afterwards and finally removes them. points
 * and lineRenderers are parallel lists, so an index must mean the same wheel in both.
 */
#include "game/player/Skidline.h"

#include <cstdlib>

#include "game/player/Speed.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/LineRenderer.h"

namespace up {

namespace {
constexpr Color kTrailColor{0.05f, 0.05f, 0.05f, 1};  // near black, opaque
constexpr float kRemoveBehindZ = -5;                 // a trail whose newest point is behind this goes
// Depth first, each parent before its children; the starting transform itself is not collected.
void CollectPoints(const Transform& t, std::vector<Ref<Transform>>& out) {
    for (Transform* c : t.children()) {
        out.emplace_back(c);
        CollectPoints(*c, out);
    }
}
}  // namespace

void Skidline::Reflect(Reflector<Skidline>& r) {
    r.Field("minDist", &Skidline::minDist);
    r.Field("mat", &Skidline::mat);
    r.Field("width", &Skidline::width);
}

void Skidline::Start() { CollectPoints(transform(), points); }

void Skidline::ShowSkidlines(float time) {
    if (!isLining) {
        // Trails still scrolling away from an earlier call are dropped first:
        // every point carries one trail at a time.
        RemoveTrails();
        lineRenderers.clear();
        for (const Ref<Transform>& p : points) {
            if (!p) {
                // An empty entry keeps the later trails at the index of their points.
                lineRenderers.emplace_back();
                continue;
            }
            auto* lr = p->gameObject().AddComponent<LineRenderer>();
            lr->material = mat;
            lr->startWidth = lr->endWidth = width;
            lr->startColor = lr->endColor = kTrailColor;
            lr->alignment = LineAlignment::Flat;
            lineRenderers.emplace_back(lr);
        }
        // Scheduled only when a new set of trails starts, so a repeated call does not extend the
        // running time.
        Invoke(&Skidline::StopLining, time);
    }
    isLining = true;
    lineExists = true;
}

void Skidline::ShowSkidlinesEvent(const std::string& seconds) {
    char* end = nullptr;
    float t = std::strtof(seconds.c_str(), &end);
    // strtof leaves end at the start when it reads no number; "1.5s" still passes as 1.5.
    if (end == seconds.c_str()) {
        Log::ErrorOnce("Skidline.ShowSkidlines." + seconds,
                       "ShowSkidlines event needs seconds as its text parameter, got \"" + seconds + "\"");
        return;
    }
    ShowSkidlines(t);
}

// Only the laying of points ends here; Update goes on scrolling the existing trails.
void Skidline::StopLining() { isLining = false; }

void Skidline::RemoveTrails() {
    for (const Ref<LineRenderer>& lr : lineRenderers)
        if (lr) Destroy(lr.Get());
    lineRenderers.clear();
}

void Skidline::Update() {
    if (lineRenderers.empty()) return;
    const float step = (Speed::instance ? Speed::instance->actualSpeed : 0) * Time::deltaTime;
    for (size_t i = 0; i < lineRenderers.size() && i < points.size(); ++i) {
        LineRenderer* t = lineRenderers[i].Get();
        Transform* point = points[i].Get();
        if (!t || !point) continue;
        Vector3 p = point->position() + Vector3(0, width / 2, 0);
        // Two points from the start: the last stays on the wheel while the first is left on the
        // road.
        if (isLining && t->positionCount() == 0) t->SetPositions({p, p});
        if (t->positionCount() > 0) {
            std::vector<Vector3> pos = t->positions();
            for (Vector3& q : pos) q.z -= step;  // the trail travels with the road
            if (isLining) {
                pos.back() = p;
                // With minDist 0.5 and a step of 0.4, the gap is 0.4 after one frame and 0.8 after
                // two, when a new end point is added and the previous one stays behind.
                if (pos.size() >= 2 && glm::distance(p, pos[pos.size() - 2]) > minDist) pos.push_back(p);
            }
            t->SetPositions(std::move(pos));
        }
        if (lineExists && t->positionCount() > 0 && t->positions().back().z < kRemoveBehindZ) {
            // One oldest point is dropped per frame: four points become three, and on the next
            // frame n is 2, which ends the trails of all points together.
            int n = t->positionCount() - 1;
            if (n <= 2) {
                t->SetPositions({});
                lineExists = false;
                RemoveTrails();
                return;
            }
            std::vector<Vector3> pos(t->positions().begin() + 1, t->positions().end());
            t->SetPositions(std::move(pos));
        }
    }
}

}  // namespace up
