/*
 * Keeps one table of opacity hooks keyed by component type name. Lookups go from a component's
 * type information to its entry, so a component without type information has no hook.
 */
#include "platform/animation/AlphaTarget.h"

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"

namespace up {

namespace {
// std::map keeps hook addresses stable: animators hold them across frames.
std::map<std::string, AlphaTarget::Hook>& Hooks() {
    // Built on first use, so Register also works during static initialisation.
    static std::map<std::string, AlphaTarget::Hook> hooks;
    return hooks;
}
}  // namespace

void AlphaTarget::Register(const std::string& typeName, Getter get, Setter set) {
    // Registering a name again overwrites the entry in place, so hook pointers already handed out
    // see the new functions.
    Hooks()[typeName] = Hook{typeName, std::move(get), std::move(set)};
}

const AlphaTarget::Hook* AlphaTarget::Find(const Component& c) {
    if (!c.typeInfo()) return nullptr;
    auto it = Hooks().find(c.typeInfo()->name);
    return it == Hooks().end() ? nullptr : &it->second;
}

Component* AlphaTarget::FindOn(const GameObject& go, const Hook*& hook) {
    for (auto& c : go.components()) {
        if (c->IsMarkedForDestroy()) continue;
        if (const Hook* h = Find(*c)) {
            hook = h;
            return c.get();
        }
    }
    hook = nullptr;
    return nullptr;
}

}  // namespace up
