/*
 * Holds one process-wide state of layer names, collision matrix and default gravity, created with
 * defaults on first use. Loading parses a text into local copies and replaces the state only when
 * all of it was valid, while SetCollides edits one pair in place. The matrix is kept symmetric by
 * writing both rows of a pair, so a lookup needs just one. Matrix edits, loads and resets raise
 * the revision, which a world compares with the one it noted.
 */
#include "platform/physics/PhysicsSettings.h"
#include "platform/content/ContentJson.h"

#include <array>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace up {

namespace {

// The revision only grows, even in SetDefaults, so a reset is noticed like any other change.
struct State {
    std::array<uint32_t, PhysicsSettings::kLayerCount> rows{};  // bit b of row a: a collides with b
    std::array<std::string, PhysicsSettings::kLayerCount> names;
    Vector3 gravity{0, -9.81f, 0};
    uint64_t revision = 1;
    State() { SetDefaults(); }
    void SetDefaults() {
        rows.fill(0xFFFFFFFFu);
        for (auto& n : names) n.clear();
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        gravity = {0, -9.81f, 0};
        ++revision;
    }
};

State& S() {
    // Built on the first call, so code that runs during static initialisation can use the settings
    // too.
    static State s;
    return s;
}

bool ValidLayer(int l) { return l >= 0 && l < PhysicsSettings::kLayerCount; }

// A layer given by number or by name; -1 with `error` set when it is neither.
int ReadLayer(const nlohmann::json& j, const std::array<std::string, 32>& names, std::string& error) {
    if (j.is_number_integer()) {
        int l = -1;
        // A number ContentInt does not accept gets the same error as one out of range, such as 32.
        if (ContentInt(j, l) && ValidLayer(l)) return l;
        error = "layer " + j.dump() + " is outside 0..31";
        return -1;
    }
    if (j.is_string()) {
        std::string n = j.get<std::string>();
        for (int i = 0; i < PhysicsSettings::kLayerCount; ++i)
            if (!n.empty() && names[size_t(i)] == n) return i;
        error = "no layer is named \"" + n + "\"";
        return -1;
    }
    error = "expected a layer name or number";
    return -1;
}

}  // namespace

// Reads the whole file first and passes on only the short name, so parse errors do not carry the
// directory.
bool PhysicsSettings::Load(const std::string& contentDir, std::string& error) {
    std::string path = contentDir + "/physics.json";
    std::ifstream in(path);
    if (!in) {
        error = "physics.json: cannot be read from " + contentDir;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadFromText(ss.str(), "physics.json", error);
}

// Fields left out behave differently: names and gravity keep their current values, but the matrix
// starts with all layers colliding, so earlier ignore pairs are lost even if the file lists none.
bool PhysicsSettings::LoadFromText(const std::string& text, const std::string& fileName, std::string& error) {
    nlohmann::json j;
    if (!ParseContentJson(text, fileName, j, error)) return false;
    if (!j.is_object()) {
        error = fileName + ": expected an object";
        return false;
    }
    // Build into a copy so a broken file changes nothing.
    std::array<uint32_t, kLayerCount> rows;
    rows.fill(0xFFFFFFFFu);
    std::array<std::string, kLayerCount> names = S().names;
    Vector3 gravity = S().gravity;
    for (auto& [key, value] : j.items()) {
        if (key == "gravity") {
            if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
                !value[2].is_number()) {
                error = fileName + ": gravity: expected a list of 3 numbers";
                return false;
            }
            gravity = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
        } else if (key == "layers") {
            if (!value.is_array() || value.size() > size_t(kLayerCount)) {
                error = fileName + ": layers: expected a list of at most 32 names";
                return false;
            }
            // A list shorter than 32 leaves the rest unnamed, built-in names included: after
            // ["Default", "Player"], layer 4 is no longer "Water".
            names.fill("");
            for (size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_string()) {
                    error = fileName + ": layers[" + std::to_string(i) + "]: expected a text";
                    return false;
                }
                std::string n = value[i].get<std::string>();
                // Compares with the entries before it; empty names may repeat, as they mean
                // unnamed.
                for (size_t k = 0; k < i && !n.empty(); ++k)
                    if (names[k] == n) {
                        error = fileName + ": layers[" + std::to_string(i) + "]: \"" + n + "\" is used twice";
                        return false;
                    }
                names[i] = n;
            }
        } else if (key != "ignoreCollisions") {
            error = fileName + ": " + key + ": unknown field";
            return false;
        }
    }
    // Handled after the loop because pairs may use names from this file's layers. The JSON library
    // sorts keys, so "ignoreCollisions" would come before "layers".
    if (j.contains("ignoreCollisions")) {
        const auto& list = j["ignoreCollisions"];
        if (!list.is_array()) {
            error = fileName + ": ignoreCollisions: expected a list of pairs";
            return false;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            std::string where = fileName + ": ignoreCollisions[" + std::to_string(i) + "]: ";
            if (!list[i].is_array() || list[i].size() != 2) {
                error = where + "expected a pair of layers";
                return false;
            }
            std::string e;
            int a = ReadLayer(list[i][0], names, e);
            // Skipped when the first layer failed, so `e` still describes that one.
            int b = a < 0 ? -1 : ReadLayer(list[i][1], names, e);
            if (a < 0 || b < 0) {
                error = where + e;
                return false;
            }
            // For the pair 3 and 5, row 3 loses bit 5 and row 5 loses bit 3. A layer paired with
            // itself clears its one bit twice.
            rows[size_t(a)] &= ~(1u << b);
            rows[size_t(b)] &= ~(1u << a);
        }
    }
    // Past this point nothing can be rejected, so all parts change together.
    State& s = S();
    s.rows = rows;
    s.names = names;
    s.gravity = gravity;
    ++s.revision;
    return true;
}

void PhysicsSettings::Reset() { S().SetDefaults(); }

// Out of range counts as not colliding, which also keeps the shift below 32.
bool PhysicsSettings::Collides(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (S().rows[size_t(a)] >> b) & 1u;
}

void PhysicsSettings::SetCollides(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    State& s = S();
    if (collide) {
        s.rows[size_t(a)] |= 1u << b;
        s.rows[size_t(b)] |= 1u << a;
    } else {
        s.rows[size_t(a)] &= ~(1u << b);
        s.rows[size_t(b)] &= ~(1u << a);
    }
    // Raised even if the bit already had that value, so needless calls still look like a change.
    ++s.revision;
}

// Returns a reference into the live state: a later load or reset changes the text behind it. Copy
// the name to keep it.
const std::string& PhysicsSettings::LayerName(int layer) {
    static const std::string none;
    return ValidLayer(layer) ? S().names[size_t(layer)] : none;
}

// Unnamed layers hold an empty string, so an empty name would match the first of them; it is
// refused instead.
int PhysicsSettings::LayerIndex(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (S().names[size_t(i)] == name) return i;
    return -1;
}

Vector3 PhysicsSettings::gravity() { return S().gravity; }
// Leaves the revision alone. A world copies this value when it is constructed.
void PhysicsSettings::SetGravity(const Vector3& g) { S().gravity = g; }
uint64_t PhysicsSettings::revision() { return S().revision; }

}  // namespace up
