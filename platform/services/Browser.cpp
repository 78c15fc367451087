/*
 * Decides whether a text counts as a web address by checking its characters, then its scheme, then
 * its host.
 */
#include "platform/services/Browser.h"

#include <cctype>

namespace up {

namespace {

// `prefix` must be lower case, as only `s` is folded.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool Browser::IsWebUrl(std::string_view url) {
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
    else return false;
    // The host ends at the first path, query or fragment mark; it must not be empty.
    size_t hostEnd = rest.find_first_of("/?#");
    std::string_view host = rest.substr(0, hostEnd);
    size_t at = host.rfind('@');
    if (at != std::string_view::npos) host = host.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

}  // namespace up
