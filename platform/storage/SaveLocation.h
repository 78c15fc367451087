// Where the save lives on a desktop: the user's data folder, following the
// XDG base-directory rules. The app overrides it with --save PATH.
#pragma once

#include <string>

namespace up {

// $XDG_DATA_HOME/upshift/save.db when XDG_DATA_HOME is an absolute path,
// else $HOME/.local/share/upshift/save.db (home from the password database
// when HOME is unset), else upshift/save.db under the working folder.
std::string DefaultSavePath();

// The folder that holds `savePath` ("." for a bare file name); files that
// belong next to the save (analytics.jsonl) go there.
std::string SaveFolder(const std::string& savePath);

}  // namespace up
