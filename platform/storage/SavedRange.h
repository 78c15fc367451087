// Reads of saved numbers whose range matters. A save can be damaged, edited
// or written by another build, so a number read back is checked before the
// game uses it: a value that is not finite gives the default, a value out of
// range gives the nearest end of the range, and either logs one line naming
// the key. A null store gives the default.
#pragma once

#include <string>

namespace up {

class KeyValueStore;

int ReadIntInRange(KeyValueStore* store, const std::string& key, int defaultValue, int lo, int hi);
float ReadFloatInRange(KeyValueStore* store, const std::string& key, float defaultValue, float lo, float hi);

}  // namespace up
