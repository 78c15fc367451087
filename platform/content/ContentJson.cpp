/*
 * Guards the step from raw text to JSON tree. ParseContentJson hooks into the parser's events to
 * stop at excessive nesting and to note a float that is too large, so both come back as false with
 * one line of error, like malformed text. ContentInt later narrows a single number of such a tree
 * to an int.
 */
#include "platform/content/ContentJson.h"

#include <cmath>
#include <limits>

namespace up {

namespace {
constexpr int kMaxContentDepth = 128;  // lists and objects within each other; the content uses some 20
}  // namespace

bool ContentInt(const nlohmann::json& j, int& out) {
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Unsigned comes first because nlohmann also reports an unsigned number as an integer, and one
    // beyond the int64 range would turn negative in the signed branch.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > uint64_t(hi)) return false;
    } else if (j.is_number_integer()) {
        if (j.get<int64_t>() < int64_t(lo) || j.get<int64_t>() > int64_t(hi)) return false;
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        // 3.0 is taken as 3 while 3.5 fails the floor test. Written as a negation, the range test
        // also turns away NaN, so the cast sees only values an int can hold.
        if (!(d >= lo && d <= hi) || d != std::floor(d)) return false;
        out = int(d);
        return true;
    } else {
        return false;
    }
    out = int(j.get<int64_t>());
    return true;
}

bool ParseContentJson(const std::string& text, const std::string& shownName, nlohmann::json& out, std::string& error) {
    using Json = nlohmann::json;
    std::string lastKey, badNumber;
    struct TooDeep {};
    auto check = [&](int depth, Json::parse_event_t event, Json& parsed) {
        // Readers below recurse over the tree; a bounded depth keeps them off the stack's end.
        if (depth > kMaxContentDepth) throw TooDeep{};
        if (event == Json::parse_event_t::key && parsed.is_string()) lastKey = parsed.get<std::string>();
        // The first bad number is kept and parsing goes on, so malformed text further down is
        // reported in its place.
        if (event == Json::parse_event_t::value && parsed.is_number_float() && badNumber.empty()) {
            double v = parsed.get<double>();
            if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
                badNumber = parsed.dump() + (lastKey.empty() ? "" : " (after \"" + lastKey.substr(0, 64) + "\")");
        }
        return true;
    };
    try {
        out = Json::parse(text, check, true, true);
    } catch (const TooDeep&) {
        error = shownName + ": nested deeper than " + std::to_string(kMaxContentDepth) + " levels";
        return false;
    } catch (const Json::exception& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, ..." -> from "parse error".
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        error = shownName + ": malformed JSON: " + what;
        return false;
    }
    if (!badNumber.empty()) {
        error = shownName + ": number " + badNumber + " is out of range";
        return false;
    }
    return true;
}

}  // namespace up
