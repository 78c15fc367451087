// Reading a whole file in one go.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace up {

// The bytes of the file at `path` into `out`, sized once from the file's
// length: nothing grows while it reads, so no spare capacity stays behind
// and no partial copies are left freed among what the caller keeps (a
// stream read doubles its buffer, a 135 KB font kept 256 KB). A file that
// tells no length (a pipe) is read to its end. False, `out` empty, when it
// cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out);

}  // namespace up
