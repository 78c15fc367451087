// A collaborator a component cannot do its work without. Require returns the
// object behind `slot`, or null after logging once, by both names, that it is
// missing — a seam that fails loudly instead of skipping in silence:
//     World* world = Require(World::instance, "World", "BotManager");
//     if (!world) return;
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Ref.h"

namespace up {

template <class T>
T* Require(const Ref<T>& slot, std::string_view what, std::string_view who) {
    if (T* object = slot.Get()) return object;
    std::string key = std::string(who) + " needs " + std::string(what);
    Log::ErrorOnce(key, std::string(who) + ": no " + std::string(what) + " in the scene; what needs it is skipped");
    return nullptr;
}

}  // namespace up
