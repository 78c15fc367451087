// Run-time type table of components: a name for content files, a factory,
// the methods that buttons, animation events and delayed calls reach by name,
// and the field table that the content loader fills (opaque here).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace up {

class Component;

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*()> create;            // new default-constructed instance
    std::function<bool(const Component*)> isA;     // dynamic type test
    uint8_t frameHooks = 0xF;                      // DeclaredFrameHooks<T>() (Component.h)
    std::map<std::string, std::function<void(Component&)>> methods;
    std::map<std::string, std::function<void(Component&, const std::string&)>> methodsWithArg;
    std::shared_ptr<void> fields;                  // owned by the content module
};

class TypeRegistry {
public:
    // Adds (or returns the existing) entry for a type.
    static TypeInfo& Add(const std::string& name, std::type_index type);
    static const TypeInfo* Find(const std::string& name);
    static const TypeInfo* Find(std::type_index type);
};

}  // namespace up
