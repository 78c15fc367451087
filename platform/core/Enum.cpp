/*
 * Splits an enumerator list at commas, dropping all whitespace; a trailing comma adds no empty
 * name, so "A, B," gives two.
 */
#include "platform/core/Enum.h"

#include <cctype>

namespace up::detail {

std::vector<std::string> SplitEnumNames(std::string_view list) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : list) {
        if (ch == ',') { out.push_back(cur); cur.clear(); }
        else if (!std::isspace(static_cast<unsigned char>(ch))) cur += ch;
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace up::detail
