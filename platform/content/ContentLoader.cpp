/*
 * Turns scene and template JSON into definition trees and builds live objects from them. Compiling
 * takes two passes over one ParseContext: ParseObject creates the nodes and queues their
 * components, then CompileFields turns the queued fields into appliers once the whole tree exists
 * for references to be checked against. Building keeps a fixed order: Build creates objects and
 * runs appliers, RunDeferred finishes what was postponed, and AwakeBuilt comes last. Problems
 * travel as ContentError until LoadAsset or LoadAll turns them into text.
 */
#include "platform/content/ContentLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/content/ContentJson.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/WholeFile.h"

namespace up {

namespace fs = std::filesystem;

namespace {

// ---- phase 1: structure ----------------------------------------------------

struct PendingComponent {
    PrefabDef* node;
    // An index and not a pointer, since node->components still grows while later entries are
    // parsed and may move its elements.
    size_t index;
    // Points into the parsed document, which therefore has to outlive CompileFields.
    const Json* json;
    // Copied when the component is queued and put back in phase 2, so that an error there names
    // the right object.
    std::vector<std::string> objectPath;
};

// A key outside this list is refused, so a misspelt one is reported and not silently dropped. A
// new object key has to be added here as well as read in ParseObject. The "//" key is accepted and
// ignored, which leaves room for notes.
const char* kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                             "components", "children", "prefab", "//"};

// Compiles the value with the codec for Vector3 and applies it at once with an empty context,
// because a node stores the finished vector and not an applier.
Vector3 ReadVec3(const Json& j, ParseContext& ctx, const char* field) {
    ParseContext::FieldScope f(ctx, field);
    Vector3 v;
    Assigner<Vector3> a = FieldCodec<Vector3>::Compile(j, ctx);
    InstantiateContext ic;
    a(v, ic);
    return v;
}

// Parses one object and, by recursion, its children. Entries added to `pending` point at the nodes
// made here; those addresses hold because each node is owned by its own unique_ptr, even when the
// list of children grows or the root passes to another owner.
std::unique_ptr<PrefabDef> ParseObject(const Json& j, ParseContext& ctx, std::vector<PendingComponent>& pending,
                                       const std::string& defaultName) {
    if (!j.is_object()) ctx.Fail("expected an object definition");
    auto node = std::make_unique<PrefabDef>();
    node->file = ctx.file;
    node->name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : defaultName;
    ParseContext::ObjectScope objectScope(ctx, node->name);
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* k : kObjectKeys) known = known || key == k;
        if (!known) {
            ParseContext::FieldScope f(ctx, key);
            ctx.Fail("unknown field");
        }
    }
    // The template's values are copied into the node before the object's own keys are read, so a
    // key in the file overrides the template and an absent one inherits from it. Moving this block
    // below the others would undo the overrides.
    if (j.contains("prefab")) {
        ParseContext::FieldScope f(ctx, "prefab");
        const Json& p = j["prefab"];
        std::string s = p.is_string() ? p.get<std::string>() : "";
        // rfind with position 0 is a test for the prefix; substr(7) then drops it, so
        // "prefab:Crate" asks the cache for "Crate".
        if (s.rfind("prefab:", 0) != 0) ctx.Fail("expected \"prefab:Name\"");
        std::string err;
        auto prefab = AssetCache<Prefab>::Get(s.substr(7), err);
        if (!prefab) ctx.Fail(err);
        // LoadAsset caches a Prefab before its def is compiled, so an empty def here means that
        // template is still being loaded further up the call chain. This catches a longer ring
        // too: A includes B, B includes A, and the inner lookup of A finds no def.
        if (!prefab->def) ctx.Fail("template '" + s.substr(7) + "' includes itself");
        node->templateDef = prefab->def;
        node->name = j.contains("name") ? node->name : prefab->def->name;
        node->tag = prefab->def->tag;
        node->layer = prefab->def->layer;
        node->active = prefab->def->active;
        node->position = prefab->def->position;
        node->rotation = prefab->def->rotation;
        node->scale = prefab->def->scale;
    }
    if (j.contains("tag")) {
        ParseContext::FieldScope f(ctx, "tag");
        if (!j["tag"].is_string()) ctx.Fail("expected a text");
        node->tag = j["tag"].get<std::string>();
    }
    if (j.contains("layer")) {
        ParseContext::FieldScope f(ctx, "layer");
        // The range is tested at 64 bits, before the value is narrowed: 4294967297 would otherwise
        // become 1 and pass. A number written as 3.0 is refused too, being a float to the parser.
        if (!j["layer"].is_number_integer() || j["layer"].get<int64_t>() < 0 || j["layer"].get<int64_t>() > 31)
            ctx.Fail("expected a layer number 0..31");
        node->layer = j["layer"].get<int>();
    }
    if (j.contains("active")) {
        ParseContext::FieldScope f(ctx, "active");
        if (!j["active"].is_boolean()) ctx.Fail("expected true or false");
        node->active = j["active"].get<bool>();
    }
    if (j.contains("position")) node->position = ReadVec3(j["position"], ctx, "position");
    if (j.contains("rotation")) node->rotation = EulerDegrees(ReadVec3(j["rotation"], ctx, "rotation"));
    if (j.contains("scale")) node->scale = ReadVec3(j["scale"], ctx, "scale");
    if (j.contains("components")) {
        ParseContext::FieldScope f(ctx, "components");
        const Json& list = j["components"];
        if (!list.is_array()) ctx.Fail("expected a list");
        for (size_t i = 0; i < list.size(); ++i) {
            ParseContext::IndexScope is(ctx, i);
            const Json& cj = list[i];
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                ctx.Fail("expected an object with a \"type\"");
            std::string type = cj["type"].get<std::string>();
            const TypeInfo* info = TypeRegistry::Find(type);
            if (!info || !info->create) ctx.Fail("unknown component type '" + type + "'");
            ComponentDef def;
            def.type = info;
            if (cj.contains("enabled")) {
                if (!cj["enabled"].is_boolean()) ctx.Fail("enabled: expected true or false");
                def.enabled = cj["enabled"].get<bool>();
            }
            node->components.push_back(std::move(def));
            // The entry just added is the last one, hence size() - 1. Its fields wait because a
            // reference in them may name an object that has not been parsed yet.
            pending.push_back({node.get(), node->components.size() - 1, &cj, ctx.objectPath});
        }
    }
    if (j.contains("children")) {
        ParseContext::FieldScope f(ctx, "children");
        const Json& list = j["children"];
        if (!list.is_array()) ctx.Fail("expected a list");
        ParseContext::FreshFieldPath fresh(ctx);
        for (size_t i = 0; i < list.size(); ++i)
            node->children.push_back(ParseObject(list[i], ctx, pending, "Child" + std::to_string(i)));
    }
    return node;
}

// ---- phase 2: fields (references can now see the whole file) ---------------

void CompileFields(std::vector<PendingComponent>& pending, ParseContext& ctx) {
    // Needs ctx.roots to be set, since references in the fields are looked up from there. Appliers
    // are stored in the order in which the JSON object yields its keys, and AddComponents runs
    // them in that order.
    for (auto& p : pending) {
        ctx.objectPath = p.objectPath;
        ComponentDef& def = p.node->components[p.index];
        auto* table = static_cast<const ComponentFields*>(def.type->fields.get());
        ParseContext::FieldScope typeScope(ctx, def.type->name);
        for (auto& [key, value] : p.json->items()) {
            if (key == "type" || key == "enabled" || key == "//") continue;
            ParseContext::FieldScope f(ctx, key);
            // A type without a field table gets a default iterator, which must not be compared
            // with anything; the next line tests `table` first for that reason.
            auto it = table ? table->fields.find(key) : decltype(table->fields.end()){};
            if (!table || it == table->fields.end()) ctx.Fail("unknown field");
            // The value is checked and compiled now, while the error can still name file and
            // field. The resulting applier is run again for every object built from this
            // definition.
            def.appliers.push_back(it->second(value, ctx));
        }
    }
    ctx.objectPath.clear();
}

// ---- building ---------------------------------------------------------------

GameObject* Build(Scene& scene, const PrefabDef& node, Transform* parent, InstantiateContext& ctx,
                  std::vector<GameObject*>& built);

// Each component is attached before its appliers run, so these work on a component that already
// belongs to `go`. They get the caller's context, through which references find the objects of the
// same build.
void AddComponents(GameObject* go, const std::vector<ComponentDef>& defs, InstantiateContext& ctx) {
    for (auto& cd : defs) {
        std::unique_ptr<Component> c(cd.type->create());
        c->SetEnabled(cd.enabled);
        Component* raw = go->AddComponent(std::move(c), cd.type->type, true);
        for (auto& a : cd.appliers) a(*raw, ctx);
    }
}

// Creates the object for one node, then its children below it, and appends new objects to `built`
// with parents ahead of their children. Nothing is awakened here: the callers do that once the
// whole tree stands and its deferred work has run.
GameObject* Build(Scene& scene, const PrefabDef& node, Transform* parent, InstantiateContext& ctx,
                  std::vector<GameObject*>& built) {
    GameObject* go;
    if (node.templateDef) {
        // Each template instance gets a context of its own, so two instances of one template in a
        // scene resolve their inner references to their own objects. The parent link lets a lookup
        // that fails inside continue in the enclosing build.
        InstantiateContext inner;
        inner.parent = &ctx;
        go = Build(scene, *node.templateDef, parent, inner, built);
        // The inner context ends with this block, so its deferred work has to run here, before the
        // instance's own components are added.
        inner.RunDeferred();
        // The node already holds the template's values merged with the overrides, so all of them
        // can be written over what the template build has set.
        go->name = node.name;
        go->tag = node.tag;
        go->layer = node.layer;
        go->transform().SetLocalPosition(node.position);
        go->transform().SetLocalRotation(node.rotation);
        go->transform().SetLocalScale(node.scale);
        go->SetActive(node.active);
        AddComponents(go, node.components, ctx);
    } else {
        go = scene.CreateGameObject(node.name, parent);
        go->tag = node.tag;
        go->layer = node.layer;
        go->transform().SetLocalPosition(node.position);
        go->transform().SetLocalRotation(node.rotation);
        go->transform().SetLocalScale(node.scale);
        if (!node.active) go->SetActive(false);
        // Only this branch records the object. For an instance the nested Build has done it
        // already, and a second entry would make AwakeBuilt call AwakeAll on it twice.
        built.push_back(go);
        AddComponents(go, node.components, ctx);
    }
    // For an instance this replaces the template's node, set by the nested Build, with the node
    // that holds the overrides, so a later clone includes them.
    go->sourceDef = &node;
    // InstantiateContext::Built falls back to this when no context in its chain has built the
    // node.
    node.lastBuilt = Ref<GameObject>(go);
    ctx.Map(&node, go);
    for (auto& child : node.children) Build(scene, *child, &go->transform(), ctx, built);
    return go;
}

// Awake code may destroy objects that come later in the list, so the mark is tested at each
// object's turn and not once up front.
void AwakeBuilt(const std::vector<GameObject*>& built) {
    for (GameObject* go : built)
        if (!go->IsMarkedForDestroy()) go->AwakeAll();
}

std::string ReadFile(const std::string& path, bool& ok) {
    std::string text;
    ok = ReadWholeFile(path, text);
    return text;
}

// Names and texts quoted from a file may hold line breaks and other control
// characters; an error stays one line.
std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that UTF-8 bytes from 0x80 up pass unchanged and do not compare as negative. A
    // line break, 0x0a, gives the digits hex[0] and hex[10] and comes out as the four characters
    // \x0a.
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7f) {
            out.push_back(char(c));
            continue;
        }
        static const char* hex = "0123456789abcdef";
        out += "\\x";
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 15]);
    }
    return out;
}

}  // namespace

// ---- public ------------------------------------------------------------------

Json ContentLoader::ParseJson(const std::string& text, const std::string& file) {
    Json j;
    std::string error;
    if (!ParseContentJson(text, file, j, error)) throw ContentError(error);
    return j;
}

Json ContentLoader::ReadJsonFile(const std::string& path, const std::string& shownName) {
    bool ok;
    std::string text = ReadFile(path, ok);
    if (!ok) throw ContentError(shownName + ": cannot read the file");
    return ParseJson(text, shownName);
}

std::shared_ptr<PrefabDef> ContentLoader::CompileTemplate(const Json& j, const std::string& file) {
    ParseContext ctx;
    ctx.file = file;
    // Makes CheckReference start its paths at the template's root, where a scene's paths start
    // with the name of a root object.
    ctx.isTemplate = true;
    std::vector<PendingComponent> pending;
    std::string stem = fs::path(file).stem().string();
    std::shared_ptr<PrefabDef> root = ParseObject(j, ctx, pending, stem);
    // Has to be set before CompileFields, which checks references against it.
    ctx.roots = {root.get()};
    CompileFields(pending, ctx);
    return root;
}

std::unique_ptr<SceneDef> ContentLoader::CompileScene(const Json& j, const std::string& file) {
    ParseContext ctx;
    ctx.file = file;
    auto scene = std::make_unique<SceneDef>();
    scene->name = fs::path(file).stem().string();
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        ctx.Fail("a scene is an object with a list \"objects\"");
    for (auto& [key, value] : j.items())
        if (key != "objects" && key != "//") ctx.Fail("unknown field '" + key + "'");
    std::vector<PendingComponent> pending;
    const Json& objects = j["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
        scene->roots.push_back(ParseObject(objects[i], ctx, pending, "Object" + std::to_string(i)));
    // Collected only after every object has been parsed, so that a reference in the first object
    // can name the last one.
    for (auto& r : scene->roots) ctx.roots.push_back(r.get());
    CompileFields(pending, ctx);
    return scene;
}

std::shared_ptr<Prefab> Prefab::LoadAsset(const std::string& contentDir, const std::string& name, std::string& error) {
    std::string shown = "prefabs/" + name + ".json";
    std::string path = contentDir + "/" + shown;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = "no template '" + name + "' (" + shown + ")";
        return nullptr;
    }
    auto p = std::make_shared<Prefab>();
    p->name = name;
    AssetCache<Prefab>::Put(name, p);  // a template that names itself sees an empty def
    try {
        p->def = ContentLoader::CompileTemplate(ContentLoader::ReadJsonFile(path, shown), shown);
    } catch (const ContentError& e) {
        error = e.what();
        // Replaces the placeholder stored above; otherwise a later lookup would find a Prefab
        // without a def and report an inclusion loop in place of the real error.
        AssetCache<Prefab>::Put(name, nullptr);
        return nullptr;
    }
    return p;
}

// The folder is set on the current store first, because templates included by the scenes are
// loaded during this call. After a false return, settings_ and scenes_ may already hold part of
// the new content.
bool ContentLoader::LoadAll(const std::string& contentDir, std::string& error) {
    ContentDir::Set(contentDir);
    try {
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(contentDir) / "settings.json", ec))
            throw ContentError("'" + contentDir + "' is not a content folder (it has no settings.json)");
        settings_ = ReadJsonFile(contentDir + "/settings.json", "settings.json");
        // Clears the base left by an earlier load into the same store, in case these settings name
        // none.
        ContentDir::SetBase("");
        if (settings_.contains("baseContent")) {
            if (!settings_["baseContent"].is_string())
                throw ContentError("settings.json: baseContent: expected a folder relative to this one");
            // The path is taken from the content folder and not from the working directory:
            // "game/content" with "../shared" is stored as "game/shared" after lexically_normal.
            fs::path base = fs::path(contentDir) / settings_["baseContent"].get<std::string>();
            if (!fs::exists(base / "settings.json"))
                throw ContentError("settings.json: baseContent: '" + base.string() + "' is not a content folder");
            ContentDir::SetBase(base.lexically_normal().string());
        }
        if (!settings_.contains("scenes") || !settings_["scenes"].is_array())
            throw ContentError("settings.json: scenes: expected a list of scene names");
        // Scenes keep the order of the settings list, and that position is the index which scene()
        // and BuildScene take.
        scenes_.clear();
        for (auto& s : settings_["scenes"]) {
            if (!s.is_string()) throw ContentError("settings.json: scenes: expected scene names");
            std::string shown = "scenes/" + s.get<std::string>() + ".json";
            scenes_.push_back(CompileScene(ReadJsonFile(contentDir + "/" + shown, shown), shown));
        }
        // Every template is checked at start, used or not.
        if (fs::exists(contentDir + "/prefabs"))
            for (auto& entry : fs::directory_iterator(contentDir + "/prefabs")) {
                if (entry.path().extension() != ".json") continue;
                std::string err;
                std::string name = entry.path().stem().string();
                if (!AssetCache<Prefab>::Get(name, err)) throw ContentError(err);
            }
    } catch (const ContentError& e) {
        error = OneLine(e.what());
        return false;
    } catch (const std::exception& e) {
        // A reader below that threw something of its own: still one line, still refused.
        error = OneLine(std::string("cannot read the content: ") + e.what());
        return false;
    }
    return true;
}

const SceneDef* ContentLoader::scene(int index) const {
    return index >= 0 && index < int(scenes_.size()) ? scenes_[size_t(index)].get() : nullptr;
}

bool ContentLoader::BuildScene(Scene& scene, int index) const {
    const SceneDef* def = this->scene(index);
    if (!def) return false;
    // One context serves all roots, and deferred work waits until the last root is built, so a
    // reference can cross from one root object to another in either direction.
    InstantiateContext ctx;
    std::vector<GameObject*> built;
    for (auto& r : def->roots) Build(scene, *r, nullptr, ctx, built);
    ctx.RunDeferred();
    AwakeBuilt(built);
    return true;
}

GameObject* BuildFromDef(Scene& scene, const PrefabDef& def, Transform* parent) {
    InstantiateContext ctx;
    std::vector<GameObject*> built;
    GameObject* go = Build(scene, def, parent, ctx, built);
    ctx.RunDeferred();
    AwakeBuilt(built);
    return go;
}

GameObject* Instantiate(const PrefabRef& prefab, Transform* parent) {
    if (!prefab || !prefab->def) {
        Log::ErrorOnce("instantiate-null", "Instantiate: empty template");
        return nullptr;
    }
    return BuildFromDef(Scene::Current(), *prefab->def, parent);
}

GameObject* Instantiate(const PrefabRef& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    if (!prefab || !prefab->def) {
        Log::ErrorOnce("instantiate-null", "Instantiate: empty template");
        return nullptr;
    }
    // Place before Awake so that components see their final pose.
    Scene& scene = Scene::Current();
    // Repeats the steps of BuildFromDef because the pose has to be set between Build and the
    // deferred work. It replaces the root's position and rotation from the template; the scale
    // stays as defined.
    InstantiateContext ctx;
    std::vector<GameObject*> built;
    GameObject* go = Build(scene, *prefab->def, parent, ctx, built);
    go->transform().SetPositionAndRotation(position, rotation);
    ctx.RunDeferred();
    AwakeBuilt(built);
    return go;
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
    if (!original || !original->sourceDef) {
        Log::ErrorOnce("instantiate-code", "Instantiate: only objects built from content can be cloned");
        return nullptr;
    }
    // Taken before the build, which points the definition's lastBuilt at the clone. The clone
    // comes from the definition, so changes made to the original since it was built are not
    // carried over.
    Ref<GameObject> keep(original);
    GameObject* go = BuildFromDef(Scene::Current(), *original->sourceDef, parent);
    original->sourceDef->lastBuilt = keep;  // references outside the clone keep pointing at the original
    return go;
}

}  // namespace up
