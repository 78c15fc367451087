// One content folder loaded whole: the store of its assets, the loader with
// its scenes and settings, and the physics settings read from it. The
// program holds one; a reload loads a second beside it and keeps the one
// that loaded cleanly.
#pragma once

#include <string>
#include <vector>

#include "platform/content/ContentLoader.h"
#include "platform/content/ContentStore.h"

namespace up {

class LoadedContent {
public:
    // Loads every scene and template of `dir` into this object's store, which
    // is current only while it loads: the store current before is current
    // again afterwards, loaded or not. The physics settings are the last step
    // and are applied only when everything before them loaded. `previous`
    // is the content this load is to replace (null at start); its costly
    // assets whose files are unchanged are taken over. False with the
    // loader's one-line `error` when the folder is broken.
    bool Load(const std::string& dir, const LoadedContent* previous, std::string& error);

    // The folders the content was read from: the folder, then its base if any.
    std::vector<std::string> Folders() const;

    ContentStore store;
    ContentLoader loader;
    double loadMs = 0;  // wall milliseconds of the last Load
};

}  // namespace up
