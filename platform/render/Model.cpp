/*
 * Turns JSON part lists into meshes in two stages: strict parsing into ModelPart values, then
 * merging one generated primitive per part into a single mesh. LoadMesh joins the two, checking a
 * model file at once but leaving the merge to a deferred callback, so a bad file is reported at
 * load and not at first use. Parsing stops at the first problem; the helpers pass the reason up
 * through `why` and `field`, and Parse adds the file and part index.
 */
#include "platform/render/Model.h"
#include "platform/content/ContentJson.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/ColorUtil.h"
#include "platform/render/MeshBuilder.h"

namespace up {

namespace {

using Json = nlohmann::json;

// Elements are written as they are checked, so a failure can leave `out` partly changed. Parse
// drops the whole part in that case.
bool ReadVec3(const Json& j, Vector3& out, std::string& why) {
    if (!j.is_array() || j.size() != 3) {
        why = "expected [x, y, z]";
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!j[size_t(i)].is_number()) {
            why = "expected [x, y, z] of numbers";
            return false;
        }
        out[i] = j[size_t(i)].get<float>();
    }
    return true;
}

// Both bounds are allowed. A value written as 3.0 is refused, because the JSON library stores it
// as a float. `out` changes only on success.
bool ReadInt(const Json& j, int lo, int hi, int& out, std::string& why) {
    int v = 0;
    if (!j.is_number_integer() || !ContentInt(j, v) || v < lo || v > hi) {
        why = "expected an integer " + std::to_string(lo) + ".." + std::to_string(hi);
        return false;
    }
    out = v;
    return true;
}

// `why` is filled in before the checks and stays filled on success, so it means something only
// when the result is false. An empty list hides nothing, and naming a face twice is harmless.
bool ReadHiddenFaces(const Json& v, unsigned& out, std::string& why) {
    static const std::pair<const char*, unsigned> kFaces[] = {
        {"front", MeshBuilder::kFront}, {"back", MeshBuilder::kBack}, {"right", MeshBuilder::kRight},
        {"left", MeshBuilder::kLeft},   {"top", MeshBuilder::kTop},   {"bottom", MeshBuilder::kBottom}};
    why = "expected a list of faces: front, back, right, left, top, bottom";
    if (!v.is_array()) return false;
    out = 0;
    for (const Json& f : v) {
        if (!f.is_string()) return false;
        unsigned bit = 0;
        for (const auto& [name, b] : kFaces)
            if (f.get<std::string>() == name) bit = b;
        if (!bit) return false;
        out |= bit;
    }
    // 63 is 1 + 2 + 4 + 8 + 16 + 32, the six face flags together.
    if (out == 63) {
        why = "a Box needs at least one face";
        return false;
    }
    return true;
}

// Absent keys keep the ModelPart defaults; only "shape" is required. `field` stays empty when the
// part is not an object at all, which tells Parse to leave the field name out of its message.
bool ParsePart(const Json& j, ModelPart& p, std::string& field, std::string& why) {
    if (!j.is_object()) {
        why = "expected an object";
        return false;
    }
    if (!j.contains("shape")) {
        field = "shape";
        why = "missing";
        return false;
    }
    for (auto& [key, v] : j.items()) {
        field = key;
        if (key == "//") continue;
        if (key == "shape") {
            if (!v.is_string() || !ParseEnum(v.get<std::string>(), p.shape)) {
                why = "expected one of: ";
                for (auto& n : EnumNames(PrimitiveShape{})) why += n + " ";
                why.pop_back();
                return false;
            }
        } else if (key == "position") {
            if (!ReadVec3(v, p.position, why)) return false;
        } else if (key == "rotation") {
            if (!ReadVec3(v, p.rotation, why)) return false;
        } else if (key == "scale") {
            if (!ReadVec3(v, p.scale, why)) return false;
        } else if (key == "color") {
            if (!ParseColor(v, p.color, why)) return false;
        } else if (key == "slot") {
            if (!ReadInt(v, 0, 15, p.slot, why)) return false;
        } else if (key == "segments") {
            if (!ReadInt(v, 3, 64, p.segments, why)) return false;
        } else if (key == "rings") {
            if (!ReadInt(v, 2, 32, p.rings, why)) return false;
        } else if (key == "divisions") {
            // The size test comes first so that v[0] and v[1] exist when they are read. The
            // message below replaces ReadInt's, which would not say that a pair is expected.
            if (!v.is_array() || v.size() != 2 || !ReadInt(v[0], 1, 256, p.divisionsX, why) ||
                !ReadInt(v[1], 1, 256, p.divisionsZ, why)) {
                why = "expected [x, z], integers 1..256";
                return false;
            }
        } else if (key == "hide") {
            if (!ReadHiddenFaces(v, p.hiddenFaces, why)) return false;
        } else if (key == "thickness") {
            if (!v.is_number() || v.get<float>() <= 0 || v.get<float>() > 1) {
                why = "expected a number above 0 and at most 1";
                return false;
            }
            p.thickness = v.get<float>();
        } else {
            why = "unknown field";
            return false;
        }
    }
    // Has to wait until the keys are all read: the JSON library iterates them in sorted order, so
    // "hide" arrives before "shape". A Cylinder hiding top and front still has the front bit once
    // the caps are masked off and is refused; one hiding only its top passes.
    const unsigned caps = MeshBuilder::kTop | MeshBuilder::kBottom;
    if (p.shape == PrimitiveShape::Cylinder ? (p.hiddenFaces & ~caps) != 0
                                             : p.hiddenFaces && p.shape != PrimitiveShape::Box) {
        field = "hide";
        why = "only a Box hides faces, a Cylinder its top and bottom";
        return false;
    }
    return true;
}

}  // namespace

bool Model::Parse(const Json& j, const std::string& file, std::vector<ModelPart>& parts, std::string& error) {
    parts.clear();
    if (!j.is_object() || !j.contains("parts") || !j["parts"].is_array()) {
        error = file + ": expected {\"parts\": [...]}";
        return false;
    }
    for (auto& [key, v] : j.items())
        if (key != "parts" && key != "//") {
            error = file + ": " + key + ": unknown field";
            return false;
        }
    const Json& list = j["parts"];
    if (list.empty()) {
        error = file + ": parts: a model needs at least one part";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        ModelPart p;
        std::string field, why;
        if (!ParsePart(list[i], p, field, why)) {
            // A bad slot in the third part reads "models/Car.json: parts[2].slot: expected an
            // integer 0..15".
            error = file + ": parts[" + std::to_string(i) + "]" + (field.empty() ? "" : "." + field) + ": " + why;
            return false;
        }
        parts.push_back(p);
    }
    return true;
}

// Uses only the shape and the settings that form it. Position, rotation, scale, colour and slot
// are applied by BuildInto when it appends the result.
Mesh Model::Primitive(const ModelPart& p) {
    switch (p.shape) {
        case PrimitiveShape::Box: return MeshBuilder::Box(p.hiddenFaces);
        case PrimitiveShape::Cylinder: return MeshBuilder::Cylinder(p.segments, p.hiddenFaces);
        case PrimitiveShape::Cone: return MeshBuilder::Cone(p.segments);
        case PrimitiveShape::Sphere: return MeshBuilder::Sphere(p.segments, p.rings);
        case PrimitiveShape::Capsule: return MeshBuilder::Capsule(p.segments, p.rings);
        case PrimitiveShape::Plane: return MeshBuilder::Plane(p.divisionsX, p.divisionsZ);
        case PrimitiveShape::Quad: return MeshBuilder::Quad();
        case PrimitiveShape::Torus: return MeshBuilder::Torus(p.segments, p.rings, p.thickness);
    }
    return MeshBuilder::Box();
}

std::shared_ptr<Mesh> Model::Build(const std::vector<ModelPart>& parts, const std::string& name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    BuildInto(parts, *mesh);
    return mesh;
}

// Works in two passes: the first generates and counts the primitives, the second appends them.
// Slots must not be negative, as they index `indices`; ParsePart ensures this for parts read from
// JSON.
void Model::BuildInto(const std::vector<ModelPart>& parts, Mesh& into) {
    Mesh* mesh = &into;  // the steps below read as for a mesh of our own
    mesh->Clear();
    // Starts at 1, so an empty list still gives one sub-mesh. A single part in slot 3 makes four
    // sub-meshes, with 0 to 2 empty.
    int slots = 1;
    for (auto& p : parts) slots = std::max(slots, p.slot + 1);
    mesh->SetSubMeshCount(slots);
    // Built at its final size: the models stay loaded for the whole session.
    std::vector<Mesh> prims;
    prims.reserve(parts.size());
    size_t vertices = 0;
    std::vector<size_t> indices(size_t(slots), 0);
    for (auto& p : parts) {
        prims.push_back(Primitive(p));
        vertices += size_t(prims.back().vertexCount());
        indices[size_t(p.slot)] += size_t(prims.back().triangleCount()) * 3;
    }
    mesh->Reserve(vertices, indices);
    for (size_t i = 0; i < parts.size(); ++i) {
        const ModelPart& p = parts[i];
        // Applied right to left: scale, rotation, translation. With scale 2, no rotation and
        // position y 1, a point at y 0.5 goes to 1 and ends at 2; translating first would scale
        // the offset too.
        Matrix4 m = glm::translate(Matrix4(1.0f), p.position) * glm::mat4_cast(EulerDegrees(p.rotation)) *
                    glm::scale(Matrix4(1.0f), p.scale);
        mesh->Append(prims[i], m, p.color, p.slot);
    }
}

std::shared_ptr<Mesh> Model::LoadMesh(const std::string& contentDir, const std::string& name, std::string& error) {
    namespace fs = std::filesystem;
    fs::path path = fs::path(contentDir) / "models" / (name + ".json");
    std::string shown = "models/" + name + ".json";
    // A file wins over a primitive of the same name, so shape names are tried only when no file
    // exists.
    if (!fs::exists(path)) {
        PrimitiveShape shape;
        if (ParseEnum(name, shape)) {
            ModelPart p;
            p.shape = shape;
            return Build({p}, name);
        }
        error = shown + ": no such model";
        return nullptr;
    }
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    Json j;
    if (!ParseContentJson(ss.str(), shown, j, error)) return nullptr;
    std::vector<ModelPart> parts;
    if (!Parse(j, shown, parts, error)) return nullptr;
    // Checked now, built when first used: of the many models only a few are
    // on screen in a session (one vehicle at a time), and the parts are a
    // small fraction of the mesh they make.
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    // The closure owns the part list, which must outlive this call. The mesh comes in as `m`;
    // capturing the shared pointer instead would make the mesh hold a reference to itself.
    mesh->SetDeferred([parts = std::move(parts)](Mesh& m) { BuildInto(parts, m); });
    return mesh;
}

}  // namespace up
