// The two contexts of reading content: ParseContext while a file is compiled
// (it knows where in the file we are, for error lines, and checks references),
// and InstantiateContext while objects are built from the compiled definition
// (it maps definition nodes to the objects made from them).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/ContentStore.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace up {

struct PrefabDef;

// What kind of object a reference must point at.
struct TypeCheck {
    bool wantsGameObject = false;
    std::string label;  // for error lines
    std::function<bool(const Component*)> test;

    template <class T>
    static TypeCheck For() {
        TypeCheck c;
        if constexpr (std::is_same_v<T, GameObject>) {
            c.wantsGameObject = true;
            c.label = "GameObject";
        } else {
            c.label = typeid(T).name();
            c.test = [](const Component* comp) { return dynamic_cast<const T*>(comp) != nullptr; };
        }
        return c;
    }
};

// A reference compiled at load time: the definition node, and for a component
// the index of the component in that node (-1 = the Transform).
struct ObjectPath {
    const PrefabDef* node = nullptr;
    int component = -2;  // -2 = the GameObject itself
};

class ParseContext {
public:
    std::string file;                              // shown in error lines
    std::vector<const PrefabDef*> roots;           // top objects of the file
    bool isTemplate = false;                       // paths are relative to roots[0]
    std::vector<std::string> objectPath;           // names from the root down
    std::vector<std::string> fieldPath;            // "Type", "field", "[3]", ...

    [[noreturn]] void Fail(const std::string& msg) const;
    // Parses "@path:Type" and checks that it names an object of this file with
    // a component that passes `check`. Fails with a clear line otherwise.
    ObjectPath CheckReference(const std::string& text, const TypeCheck& check);

    struct FieldScope {
        FieldScope(ParseContext& c, const std::string& f) : ctx(c) { ctx.fieldPath.push_back(f); }
        ~FieldScope() { ctx.fieldPath.pop_back(); }
        ParseContext& ctx;
    };
    struct IndexScope {
        IndexScope(ParseContext& c, size_t i) : ctx(c) {
            std::string label = std::to_string(i);
            label.insert(label.begin(), '[');
            label.push_back(']');
            ctx.fieldPath.push_back(std::move(label));
        }
        ~IndexScope() { ctx.fieldPath.pop_back(); }
        ParseContext& ctx;
    };
    // One object deeper: its name joins the object path.
    struct ObjectScope {
        ObjectScope(ParseContext& c, const std::string& name) : ctx(c) { ctx.objectPath.push_back(name); }
        ~ObjectScope() { ctx.objectPath.pop_back(); }
        ParseContext& ctx;
    };
    // A child object starts a field path of its own; the parent's comes back
    // when the scope ends, also when a failure unwinds through it.
    struct FreshFieldPath {
        explicit FreshFieldPath(ParseContext& c) : ctx(c), saved(std::move(c.fieldPath)) { ctx.fieldPath.clear(); }
        ~FreshFieldPath() { ctx.fieldPath = std::move(saved); }
        ParseContext& ctx;
        std::vector<std::string> saved;
    };
};

class InstantiateContext {
public:
    // Runs after the whole tree exists (references), before Awake.
    void Defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
    Object* ResolveAs(const ObjectPath& path, const TypeCheck& check) const;

    void Map(const PrefabDef* node, GameObject* go) { built_[node] = go; }
    void RunDeferred();

    InstantiateContext* parent = nullptr;  // nested template instances resolve outward

private:
    GameObject* Built(const PrefabDef* node) const;
    std::map<const PrefabDef*, GameObject*> built_;
    std::vector<std::function<void()>> deferred_;
};

// Content folder used by asset loaders, and the folder it builds on (its
// settings' "baseContent"), which supplies whatever the first one lacks:
// those of the current ContentStore.
struct ContentDir {
    static const std::string& Get();
    static void Set(const std::string& dir);
    static const std::string& Base();  // empty = none
    static void SetBase(const std::string& dir);
};

// Whether `name` can name an asset file: 1..128 characters, no folder
// separators, no control characters. False with the reason in `error`.
bool IsAssetName(const std::string& name, std::string& error);

// Loads each named asset of type A once (A::LoadAsset(contentDir, name, error))
// and shares it, in the current ContentStore.
template <class A>
class AssetCache {
public:
    static std::shared_ptr<A> Get(const std::string& name, std::string& error) {
        auto& m = Map();
        auto it = m.find(name);
        if (it != m.end()) return it->second;
        if (!IsAssetName(name, error)) return nullptr;
        auto a = A::LoadAsset(ContentDir::Get(), name, error);
        if (!a && !ContentDir::Base().empty()) {
            std::string baseError;
            a = A::LoadAsset(ContentDir::Base(), name, baseError);
            if (a) error.clear();
        }
        if (a) m[name] = a;
        return a;
    }
    static void Put(const std::string& name, std::shared_ptr<A> a) { Map()[name] = std::move(a); }
    static void Clear() { Map().clear(); }

private:
    static std::map<std::string, std::shared_ptr<A>>& Map() {
        return ContentStore::Current().Slot<std::map<std::string, std::shared_ptr<A>>>();
    }
};

}  // namespace up
