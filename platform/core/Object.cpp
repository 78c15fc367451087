/*
 * Keeps a table of slots that turns ids back into object pointers. Add reuses a freed slot or
 * appends one, and Remove empties it and raises its generation, so Find rejects ids handed out
 * earlier. Object's constructor and destructor make these calls.
 */
#include "platform/core/Object.h"

#include <vector>

namespace up {

namespace {
struct Slot {
    Object* ptr = nullptr;
    uint32_t generation = 1;
};
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);  // slot 0 is never used
    return slots;
}
std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> free;
    return free;
}
size_t g_live = 0;
}  // namespace

ObjectId ObjectRegistry::Add(Object* obj) {
    auto& slots = Slots();
    uint32_t index;
    if (!FreeList().empty()) {
        index = FreeList().back();
        FreeList().pop_back();
    } else {
        index = uint32_t(slots.size());
        slots.push_back({});
    }
    slots[index].ptr = obj;
    ++g_live;
    return {index, slots[index].generation};
}

void ObjectRegistry::Remove(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& s = slots[id.index];
    // A second Remove with the same id stops here, so a slot cannot enter the free list twice.
    if (s.generation != id.generation || !s.ptr) return;
    s.ptr = nullptr;
    // An id {5, 1} goes stale here; the next object in slot 5 gets {5, 2}.
    ++s.generation;
    FreeList().push_back(id.index);
    --g_live;
}

Object* ObjectRegistry::Find(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const Slot& s = slots[id.index];
    return s.generation == id.generation ? s.ptr : nullptr;
}

size_t ObjectRegistry::LiveCount() { return g_live; }

Object::Object() : id_(ObjectRegistry::Add(this)) {}
Object::~Object() { ObjectRegistry::Remove(id_); }

}  // namespace up
