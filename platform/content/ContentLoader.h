// Reads scene and template files into definition trees, and builds objects
// from them. Every failure is one line: file, object path, field, problem.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/Prefab.h"
#include "platform/content/PrefabDef.h"
#include "platform/core/Scene.h"

namespace up {

struct SceneDef {
    std::string name;
    std::vector<std::unique_ptr<PrefabDef>> roots;
};

class ContentLoader {
public:
    // Parses JSON text (comments allowed); throws ContentError naming `file`.
    static nlohmann::json ParseJson(const std::string& text, const std::string& file);
    static nlohmann::json ReadJsonFile(const std::string& path, const std::string& shownName);

    // Compiles a template file's root object.
    static std::shared_ptr<PrefabDef> CompileTemplate(const nlohmann::json& j, const std::string& file);
    // Compiles a scene file ({"objects": [...]}).
    static std::unique_ptr<SceneDef> CompileScene(const nlohmann::json& j, const std::string& file);

    // Loads content/settings.json's scene list, every scene and every
    // template; returns false with a one-line `error` on the first problem.
    bool LoadAll(const std::string& contentDir, std::string& error);

    const SceneDef* scene(int index) const;
    int sceneCount() const { return int(scenes_.size()); }
    const nlohmann::json& settings() const { return settings_; }

    // Instantiates scene `index` into `scene` (used as Scene::sceneLoader).
    bool BuildScene(Scene& scene, int index) const;

private:
    std::vector<std::unique_ptr<SceneDef>> scenes_;
    nlohmann::json settings_;
};

// Builds a fresh copy of a template. `parent` may be null (a root object).
GameObject* Instantiate(const PrefabRef& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const PrefabRef& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Clones an object built from content through its definition.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);

template <class T>
T* Instantiate(const PrefabRef& prefab, Transform* parent = nullptr) {
    GameObject* go = Instantiate(prefab, parent);
    return go ? go->GetComponent<T>() : nullptr;
}
template <class T>
T* Instantiate(const PrefabRef& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
    GameObject* go = Instantiate(prefab, position, rotation, parent);
    return go ? go->GetComponent<T>() : nullptr;
}

// Builds a definition tree into `scene` under `parent`; runs references and Awake.
GameObject* BuildFromDef(Scene& scene, const PrefabDef& def, Transform* parent);

}  // namespace up
