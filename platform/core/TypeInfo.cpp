/*
 * Holds the tables behind TypeRegistry: byName owns the entries and byType points at the same
 * ones, so both lookups give the same TypeInfo.
 */
#include "platform/core/TypeInfo.h"

#include <unordered_map>

namespace up {

namespace {
struct Tables {
    std::map<std::string, std::unique_ptr<TypeInfo>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};
Tables& T() {
    // Built on first use, so Add works even from static initialisers of other files.
    static Tables t;
    return t;
}
}  // namespace

TypeInfo& TypeRegistry::Add(const std::string& name, std::type_index type) {
    auto& t = T();
    auto it = t.byName.find(name);
    // A name already present keeps its entry, and the type passed in is ignored.
    if (it != t.byName.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo* raw = info.get();
    t.byName.emplace(name, std::move(info));
    t.byType[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto& t = T();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& t = T();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

}  // namespace up
