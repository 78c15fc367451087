// A KeyValueStore that lives only in memory: for tests and for running with
// no save at all. Behaves exactly like the saved store, type rules included.
#pragma once

#include "platform/storage/KeyValueStore.h"

#include <string>
#include <unordered_map>
#include <variant>

namespace up {

class MemoryKeyValueStore : public KeyValueStore {
public:
    int GetInt(const std::string& key, int defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    // For tests: whether the key was ever written.
    bool Contains(const std::string& key) const { return values_.count(key) != 0; }
    // For tests: commits a saved store would have made (one per write, one per
    // outermost Transaction).
    int Commits() const { return commits_; }

protected:
    void CommitGroup() override { ++commits_; }

private:
    // Alternative index matches KeyValueType.
    using Value = std::variant<int, float, std::string>;
    std::unordered_map<std::string, Value> values_;
    int commits_ = 0;
    void Wrote() { commits_ += InGroup() ? 0 : 1; }
};

}  // namespace up
