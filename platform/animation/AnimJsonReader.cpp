/*
 * Reads typed values out of parsed JSON and turns a missing or mistyped field into an exception
 * whose text says where the field is. The place is kept as a stack of text parts, path_: a Scope
 * pushes one part when it is built and pops it when it is destroyed, and Fail joins whatever is on
 * the stack at that moment. A caller that goes down into a nested value must therefore hold a
 * Scope for it while reading.
 */
#include "platform/animation/AnimJsonReader.h"
#include "platform/content/ContentJson.h"

#include <fstream>
#include <sstream>

namespace up {

using Json = nlohmann::json;

Json AnimJsonReader::ReadFile(const std::string& path, const std::string& shownName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(shownName + ": cannot read the file");
    std::stringstream ss;
    ss << in.rdbuf();
    Json j;
    std::string error;
    if (!ParseContentJson(ss.str(), shownName, j, error)) throw Error(error);
    return j;
}

AnimJsonReader::Scope::Scope(AnimJsonReader& r, const std::string& field) : reader(r) {
    std::string part = ".";
    part += field;
    reader.path_.push_back(std::move(part));
}

// Index parts carry no dot, so ".curves" followed by "[2]" joins to ".curves[2]".
AnimJsonReader::Scope::Scope(AnimJsonReader& r, size_t index) : reader(r) {
    std::string part = "[";
    part += std::to_string(index);
    part += ']';
    reader.path_.push_back(std::move(part));
}

// The parts ".curves", "[2]" and ".property" join to ".curves[2].property", and the leading dot is
// dropped. The text is complete before the throw, since unwinding destroys the open Scopes and
// empties the stack.
void AnimJsonReader::Fail(const std::string& msg) const {
    std::string where;
    for (auto& p : path_) where += p;
    if (!where.empty() && where[0] == '.') where.erase(0, 1);
    throw Error(file_ + ": " + (where.empty() ? "" : where + ": ") + msg);
}

void AnimJsonReader::ExpectObject(const Json& j, std::initializer_list<const char*> allowed) {
    if (!j.is_object()) Fail("expected an object");
    for (auto& [key, value] : j.items()) {
        if (key == "//") continue;
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (!known) {
            Scope s(*this, key);
            Fail("unknown field");
        }
    }
}

const Json& AnimJsonReader::ExpectArray(const Json& j, const char* key) {
    // Returned by reference, so it has to outlive the call.
    static const Json empty = Json::array();
    if (!j.contains(key)) return empty;
    Scope s(*this, key);
    if (!j[key].is_array()) Fail("expected a list");
    return j[key];
}

// The fallback covers an absent key only; a key that is present with another type, null included,
// fails.
float AnimJsonReader::Float(const Json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    return RequiredFloat(j, key);
}

float AnimJsonReader::RequiredFloat(const Json& j, const char* key) {
    Scope s(*this, key);
    if (!j.contains(key)) Fail("missing");
    if (!j[key].is_number()) Fail("expected a number");
    return j[key].get<float>();
}

bool AnimJsonReader::Bool(const Json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    Scope s(*this, key);
    if (!j[key].is_boolean()) Fail("expected true or false");
    return j[key].get<bool>();
}

std::string AnimJsonReader::String(const Json& j, const char* key, const std::string& fallback) {
    if (!j.contains(key)) return fallback;
    return RequiredString(j, key);
}

std::string AnimJsonReader::RequiredString(const Json& j, const char* key) {
    Scope s(*this, key);
    if (!j.contains(key)) Fail("missing");
    if (!j[key].is_string()) Fail("expected a text");
    return j[key].get<std::string>();
}

std::vector<float> AnimJsonReader::Numbers(const Json& j, const char* key, size_t count) {
    Scope s(*this, key);
    // The key must exist: operator[] on a const object does not add a missing one, so callers test
    // contains first.
    const Json& v = j[key];
    if (!v.is_array() || v.size() != count) Fail("expected a list of " + std::to_string(count) + " numbers");
    std::vector<float> out;
    for (auto& x : v) {
        if (!x.is_number()) Fail("expected a list of " + std::to_string(count) + " numbers");
        out.push_back(x.get<float>());
    }
    return out;
}

}  // namespace up
