// Live instances of one render component type, so the renderer finds them
// without scanning every component of the scene. Components join in their
// constructor and leave in their destructor; removal swaps with the last.
#pragma once

#include <vector>

namespace up {

template <class T>
class RenderList {
public:
    static std::vector<T*>& All() {
        static std::vector<T*> all;
        return all;
    }
    static void Add(T* c, int& slot) {
        slot = int(All().size());
        All().push_back(c);
    }
    static void Remove(int& slot) {
        auto& all = All();
        if (slot < 0 || slot >= int(all.size())) return;
        all[size_t(slot)] = all.back();
        all[size_t(slot)]->renderListSlot_ = slot;
        all.pop_back();
        slot = -1;
    }
};

}  // namespace up
