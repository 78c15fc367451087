// Reading of clip and controller files with error lines that name the file
// and the field ("animations/Walk.json: curves[2].property: unknown property").
// Failures throw AnimJsonReader::Error, which never leaves this module: the
// asset loaders turn it into their `error` text.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace up {

class AnimJsonReader {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit AnimJsonReader(std::string file) : file_(std::move(file)) {}

    // Reads and parses a file (comments allowed); throws Error naming `shownName`.
    static nlohmann::json ReadFile(const std::string& path, const std::string& shownName);

    [[noreturn]] void Fail(const std::string& msg) const;

    // Field scopes for error lines; Push/Pop pair up (use Scope).
    struct Scope {
        Scope(AnimJsonReader& r, const std::string& field);
        Scope(AnimJsonReader& r, size_t index);
        ~Scope() { reader.path_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        AnimJsonReader& reader;
    };

    // `j` must be an object whose keys are all in `allowed` ("//" comments always pass).
    void ExpectObject(const nlohmann::json& j, std::initializer_list<const char*> allowed);
    const nlohmann::json& ExpectArray(const nlohmann::json& j, const char* key);  // j[key]; [] when absent
    // Calls read(item) for each item of `list` inside its index scope, once
    // ExpectObject(item, allowed) has passed.
    template <class F>
    void ForEachObject(const nlohmann::json& list, std::initializer_list<const char*> allowed, F&& read) {
        for (size_t i = 0; i < list.size(); ++i) {
            Scope s(*this, i);
            ExpectObject(list[i], allowed);
            read(list[i]);
        }
    }

    float Float(const nlohmann::json& j, const char* key, float fallback);
    float RequiredFloat(const nlohmann::json& j, const char* key);
    bool Bool(const nlohmann::json& j, const char* key, bool fallback);
    std::string String(const nlohmann::json& j, const char* key, const std::string& fallback);
    std::string RequiredString(const nlohmann::json& j, const char* key);
    std::vector<float> Numbers(const nlohmann::json& j, const char* key, size_t count);

    const std::string& file() const { return file_; }

private:
    std::string file_;
    std::vector<std::string> path_;
};

}  // namespace up
