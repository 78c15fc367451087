// Base of everything a Ref<T> can point at (game objects and components),
// with the generational registry that makes stale references read empty.
#pragma once

#include <cstdint>
#include <string>

namespace up {

// Slot index plus generation: a destroyed object's slot is reused with a new
// generation, so an old id never finds the new occupant.
struct ObjectId {
    uint32_t index = 0;       // 0 = empty
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // True from Destroy() until the end of the frame removes it.
    bool IsMarkedForDestroy() const { return markedForDestroy_; }

    std::string name;

private:
    friend class Scene;
    ObjectId id_;
    bool markedForDestroy_ = false;
};

// Maps live ids to objects. Objects register in their constructor and leave in
// their destructor; Find returns nullptr for ids of destroyed objects.
class ObjectRegistry {
public:
    static ObjectId Add(Object* obj);
    static void Remove(ObjectId id);
    static Object* Find(ObjectId id);
    static size_t LiveCount();
};

}  // namespace up
