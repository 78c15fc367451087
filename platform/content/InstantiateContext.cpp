/*
 * Checks references while content is compiled and resolves them while objects are built.
 * CheckReference turns a text such as "@Rig/Arm:Transform" into a definition node plus a component
 * code; ResolveAs later maps that pair to the live object through the chain of build contexts. The
 * two must agree on component numbering. Error lines for the whole compile step are put together
 * in ParseContext::Fail, and the content folder is read from whichever store is current.
 */
#include "platform/content/InstantiateContext.h"

#include "platform/content/PrefabDef.h"

namespace up {

namespace {
std::string Join(const std::vector<std::string>& parts, const char* sep) {
    std::string s;
    for (auto& p : parts) {
        // An index part follows its list without a separator: "components", "[2]", "target" joined
        // with "." give "components[2].target".
        if (!s.empty() && p.front() != '[') s += sep;
        s += p;
    }
    return s;
}

// The components a node's object will carry, in order (template first).
std::vector<const ComponentDef*> ComponentsOf(const PrefabDef& node) {
    std::vector<const ComponentDef*> out;
    if (node.templateDef)
        for (auto& c : node.templateDef->components) out.push_back(&c);
    for (auto& c : node.components) out.push_back(&c);
    return out;
}

// The check works on an instance and not on a type, so a throwaway component is created just to be
// tested.
bool PassesCheck(const TypeInfo* type, const TypeCheck& check) {
    if (!type || !type->create) return false;
    std::unique_ptr<Component> proto(type->create());
    return check.test(proto.get());
}
}  // namespace

const std::string& ContentDir::Get() { return ContentStore::Current().dir; }
void ContentDir::Set(const std::string& dir) { ContentStore::Current().dir = dir; }
const std::string& ContentDir::Base() { return ContentStore::Current().base; }
void ContentDir::SetBase(const std::string& dir) { ContentStore::Current().base = dir; }

// Puts the line together as file, object, field, message, for example "scenes/Main.json: Rig/Arm:
// Mover.speed: unknown field". It always throws, so callers go on as if the tested condition held.
void ParseContext::Fail(const std::string& msg) const {
    std::string line = file + ": ";
    line += objectPath.empty() ? std::string("(file)") : Join(objectPath, "/");
    if (!fieldPath.empty()) line += ": " + Join(fieldPath, ".");
    line += ": " + msg;
    throw ContentError(line);
}

ObjectPath ParseContext::CheckReference(const std::string& text, const TypeCheck& check) {
    if (text.empty() || text[0] != '@') Fail("expected a reference \"@path:Type\", got \"" + text + "\"");
    std::string body = text.substr(1);
    std::string typeName;
    // The last colon splits off the type. Without one typeName stays empty, and the first match of
    // a suitable type is taken below.
    if (size_t colon = body.rfind(':'); colon != std::string::npos) {
        typeName = body.substr(colon + 1);
        body = body.substr(0, colon);
    }
    std::vector<std::string> parts;
    for (size_t start = 0; start <= body.size();) {
        size_t slash = body.find('/', start);
        std::string part = body.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Empty parts and "." are dropped, so "@.:Type" leaves no parts, which names the root in a
        // template and is an error in a scene.
        if (!part.empty() && part != ".") parts.push_back(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    const PrefabDef* node = nullptr;
    size_t first = 0;
    if (isTemplate) {
        node = roots.empty() ? nullptr : roots[0];
    } else {
        if (parts.empty()) Fail("reference \"" + text + "\" names no object");
        for (const PrefabDef* r : roots)
            if (r->name == parts[0]) { node = r; break; }
        first = 1;
    }
    for (size_t i = first; node && i < parts.size(); ++i) {
        const PrefabDef* next = nullptr;
        for (auto& c : node->children)
            if (c->name == parts[i]) { next = c.get(); break; }
        // The instance's inner objects belong to the template's tree and not to this node's
        // children, so they get a message of their own.
        if (!next && node->templateDef)
            Fail("reference \"" + text + "\" reaches inside the template instance '" + node->name + "'");
        node = next;
    }
    if (!node) Fail("reference \"" + text + "\" names no object of this file");

    ObjectPath out;
    out.node = node;
    if (check.wantsGameObject) {
        if (!typeName.empty() && typeName != "GameObject") Fail("reference \"" + text + "\" must name a GameObject");
        // Component codes: -2 is the object itself, -1 its Transform, and 0 upward an index into
        // ComponentsOf.
        out.component = -2;
        return out;
    }
    // With no type given, the Transform is tried before the other components, so it wins whenever
    // it satisfies the check.
    if (typeName == "Transform" || (typeName.empty() && check.test && [&] { Transform t; return check.test(&t); }())) {
        Transform t;
        if (!check.test(&t)) Fail("reference \"" + text + "\": a Transform is not a " + check.label);
        out.component = -1;
        return out;
    }
    auto comps = ComponentsOf(*node);
    for (size_t i = 0; i < comps.size(); ++i) {
        const TypeInfo* t = comps[i]->type;
        if (!typeName.empty() && t->name != typeName) continue;
        if (PassesCheck(t, check)) {
            out.component = int(i);
            return out;
        }
    }
    Fail("reference \"" + text + "\": object '" + node->name + "' has no " +
         (typeName.empty() ? std::string("matching") : typeName) + " component of the right type");
}

// Searches from the innermost build outward, so an object of the current instance is preferred to
// one built from the same node elsewhere.
GameObject* InstantiateContext::Built(const PrefabDef* node) const {
    for (const InstantiateContext* c = this; c; c = c->parent) {
        auto it = c->built_.find(node);
        if (it != c->built_.end()) return it->second;
    }
    return node->lastBuilt.Get();
}

Object* InstantiateContext::ResolveAs(const ObjectPath& path, const TypeCheck& check) const {
    GameObject* go = Built(path.node);
    if (!go) return nullptr;
    if (path.component == -2) return go;
    if (path.component == -1) return &go->transform();
    // The live list holds the Transform at 0, so code 0 from CheckReference is entry 1 here.
    size_t idx = size_t(path.component) + 1;  // after the Transform
    if (idx >= go->components().size()) return nullptr;
    Component* c = go->components()[idx].get();
    return check.test && check.test(c) ? c : nullptr;
}

void InstantiateContext::RunDeferred() {
    for (size_t i = 0; i < deferred_.size(); ++i) deferred_[i]();
    deferred_.clear();
}

bool IsAssetName(const std::string& name, std::string& error) {
    constexpr size_t kMaxLength = 128;  // leaves room for the folder and extension within a file name's 255 bytes
    if (name.empty()) {
        error = "empty asset name";
        return false;
    }
    if (name.size() > kMaxLength) {
        error = "asset name '" + name.substr(0, 32) + "...' is longer than " + std::to_string(kMaxLength) + " characters";
        return false;
    }
    // Bytes are read as unsigned, so UTF-8 letters from 0x80 up are accepted and not mistaken for
    // control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') {
            error = "an asset name may not hold folder separators or control characters";
            return false;
        }
    return true;
}

}  // namespace up
