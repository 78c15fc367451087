/*
 * Turns queued pointer events into per-frame state. The queue calls and Inject only append; Update
 * then consumes events in arrival order and rewrites the public fields. Set, Cancel and Reset drop
 * the queue and write the fields directly.
 */
#include "platform/input/Pointer.h"

namespace up {

std::vector<Pointer::Event>& Pointer::Queue() {
    static std::vector<Event> q;
    return q;
}

void Pointer::QueueDown(float x, float y) { Queue().push_back({Kind::Down, {x, y}}); }
void Pointer::QueueUp(float x, float y) { Queue().push_back({Kind::Up, {x, y}}); }
void Pointer::QueueMove(float x, float y) { Queue().push_back({Kind::Move, {x, y}}); }

void Pointer::Inject(bool down, float x, float y) {
    // The bot describes the finger's state; turn it into the same events a window sends.
    bool willBeHeld = held;
    // Replays pending events over `held`, which lags until Update: after a Down not yet applied, a
    // second Inject(true) becomes a move rather than another press.
    for (const Event& e : Queue()) {
        if (e.kind == Kind::Down) willBeHeld = true;
        if (e.kind == Kind::Up) willBeHeld = false;
    }
    if (down && !willBeHeld)
        QueueDown(x, y);
    else if (!down && willBeHeld)
        QueueUp(x, y);
    else
        QueueMove(x, y);
}

void Pointer::Update() {
    pressedThisFrame = false;
    releasedThisFrame = false;
    auto& q = Queue();
    size_t i = 0;
    bool changed = false;
    for (; i < q.size(); ++i) {
        const Event& e = q[i];
        if (e.kind == Kind::Move) {
            position = e.at;
            continue;
        }
        bool down = e.kind == Kind::Down;
        if (down == held) {  // repeated down or stray up: only the position counts
            position = e.at;
            continue;
        }
        // With Down, Up, Down queued while not held, this call applies the first Down and stops at
        // index 1; the Up and the last Down take one further call each.
        if (changed) break;  // second change waits for the next frame
        changed = true;
        held = down;
        position = e.at;
        if (down) {
            pressedThisFrame = true;
            pressPosition = e.at;
        } else {
            releasedThisFrame = true;
        }
    }
    // Erases only the consumed prefix; the event that stopped the loop stays at the front.
    q.erase(q.begin(), q.begin() + long(i));
}

void Pointer::Set(bool pressed, bool isHeld, bool released, Vector2 at) {
    Queue().clear();
    pressedThisFrame = pressed;
    held = isHeld;
    releasedThisFrame = released;
    position = at;
    if (pressed) pressPosition = at;
}

void Pointer::Cancel() {
    Queue().clear();
    if (held) {
        held = false;
        releasedThisFrame = true;
    }
}

void Pointer::Reset() {
    Queue().clear();
    pressedThisFrame = held = releasedThisFrame = false;
    position = pressPosition = {0, 0};
}

}  // namespace up
