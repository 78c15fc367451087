// The compiled definition tree of a template or scene file. Built once at
// load time; every Instantiate builds fresh objects from it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/InstantiateContext.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Types.h"

namespace up {

struct ComponentDef {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<std::function<void(Component&, InstantiateContext&)>> appliers;
};

struct PrefabDef {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    std::vector<ComponentDef> components;
    std::vector<std::unique_ptr<PrefabDef>> children;
    std::shared_ptr<const PrefabDef> templateDef;  // set when this node is an instance of a template
    std::string file;                              // where it came from
    // The object most recently built from this node; clones of scene objects
    // point references outside the clone here.
    mutable Ref<GameObject> lastBuilt;
};

}  // namespace up
