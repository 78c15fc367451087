/*
 * Loads a file into a string or a byte vector through one shared template, so both overloads treat
 * length and failures alike.
 */
#include "platform/core/WholeFile.h"

#include <fstream>
#include <iterator>

namespace up {

namespace {

template <class Bytes>
bool ReadInto(const std::string& path, Bytes& out) {
    out.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) {  // no length to be had: read to the end
        in.clear();
        in.seekg(0);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    }
    out.resize(std::size_t(size));
    in.seekg(0);
    // A zero size skips the read, so an empty file succeeds with `out` empty; a short read fails
    // and discards the partial bytes.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out) { return ReadInto(path, out); }
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out) { return ReadInto(path, out); }

}  // namespace up
