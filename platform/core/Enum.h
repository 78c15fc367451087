// UPSHIFT_ENUM(Name, A, B, C) declares `enum class Name { A, B, C }` together
// with its value names, for content files, saved keys and logs:
//     EnumNames(Name{})  -> {"A", "B", "C"}
//     ToString(Name::B)  -> "B"
//     ParseEnum("C", out) -> true
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace up::detail {
// Takes the enumerator list as source text, as UPSHIFT_ENUM produces it with the # operator.
std::vector<std::string> SplitEnumNames(std::string_view list);
}

// Names pair with values by position, so the list must be plain names counting up from 0: an entry
// such as A = 5 would be stored as the name "A=5" at index 0. The Name argument of EnumNames only
// selects the overload, and the list is split once, on first use. ToString writes the number for a
// value outside the list; a negative one becomes a huge size_t and fails the same test. ParseEnum
// is case-sensitive and leaves `out` unchanged when nothing matches.
#define UPSHIFT_ENUM(Name, ...)                                                         \
    enum class Name { __VA_ARGS__ };                                                    \
    inline const std::vector<std::string>& EnumNames(Name) {                            \
        static const std::vector<std::string> names = ::up::detail::SplitEnumNames(#__VA_ARGS__); \
        return names;                                                                   \
    }                                                                                   \
    inline std::string ToString(Name v) {                                               \
        const auto& n = EnumNames(Name{});                                              \
        size_t i = size_t(v);                                                           \
        return i < n.size() ? n[i] : std::to_string(int(v));                            \
    }                                                                                   \
    inline bool ParseEnum(std::string_view text, Name& out) {                           \
        const auto& n = EnumNames(Name{});                                              \
        for (size_t i = 0; i < n.size(); ++i)                                           \
            if (n[i] == text) { out = Name(int(i)); return true; }                      \
        return false;                                                                   \
    }
