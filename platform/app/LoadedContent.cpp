/*
 * Loads a content folder into its own store, which is made current for the length of the load and
 * then swapped back, whether the load worked or not. The base folder is consulted after the loader
 * has run.
 */
#include "platform/app/LoadedContent.h"

#include <chrono>
#include <filesystem>

#include "platform/physics/PhysicsSettings.h"
#include "platform/ui/Sprite.h"

namespace up {

bool LoadedContent::Load(const std::string& dir, const LoadedContent* previous, std::string& error) {
    auto t0 = std::chrono::steady_clock::now();
    store.predecessor = previous ? &previous->store : nullptr;
    ContentStore* was = ContentStore::MakeCurrent(&store);
    Sprite::GenerateAhead(dir);  // the costly part of loading, on every core at once
    // physics.json comes from the folder, else from its base.
    bool ok = loader.LoadAll(dir, error) &&
              PhysicsSettings::Load(std::filesystem::exists(dir + "/physics.json") || store.base.empty() ? dir : store.base,
                                    error);
    // From here on the clean-up is shared by success and failure.
    Sprite::DropGeneratedAhead();
    ContentStore::MakeCurrent(was);
    // The previous content may be freed once it is replaced, so no pointer to it is kept.
    store.predecessor = nullptr;
    loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return ok;
}

std::vector<std::string> LoadedContent::Folders() const {
    std::vector<std::string> out{store.dir};
    if (!store.base.empty()) out.push_back(store.base);
    return out;
}

}  // namespace up
