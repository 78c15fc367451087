// A template of objects ("prefab:Name" in content, content/prefabs/Name.json),
// compiled once and instantiated any number of times.
#pragma once

#include <memory>
#include <string>

#include "platform/content/PrefabDef.h"

namespace up {

class Prefab {
public:
    static constexpr const char* kAssetKind = "prefab";
    // Reads and compiles content/prefabs/<name>.json; null with `error` set on failure.
    static std::shared_ptr<Prefab> LoadAsset(const std::string& contentDir, const std::string& name, std::string& error);

    std::string name;
    std::shared_ptr<const PrefabDef> def;
};

using PrefabRef = std::shared_ptr<Prefab>;

}  // namespace up
