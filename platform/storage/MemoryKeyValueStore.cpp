/*
 * Keeps typed values in a hash map and counts the commits that its writes would cause. Each getter
 * looks its key up through Find and falls back to the default; each setter replaces the value and
 * then calls Wrote.
 */
#include "platform/storage/MemoryKeyValueStore.h"

namespace up {

namespace {

// Returns null both for an absent key and for a value of another type; only `mismatch` tells them
// apart. Nothing is converted: an int 3 asked for as float is a mismatch.
template <typename T>
const T* Find(const std::unordered_map<std::string, std::variant<int, float, std::string>>& values,
              const std::string& key, bool* mismatch) {
    *mismatch = false;
    auto it = values.find(key);
    if (it == values.end()) return nullptr;
    if (const T* v = std::get_if<T>(&it->second)) return v;
    *mismatch = true;
    return nullptr;
}

}  // namespace

int MemoryKeyValueStore::GetInt(const std::string& key, int defaultValue) {
    bool mismatch = false;
    if (const int* v = Find<int>(values_, key, &mismatch)) return *v;
    // A mismatch means the key exists, so at() cannot throw here.
    if (mismatch) ReportTypeMismatch(key, KeyValueType(values_.at(key).index()), KeyValueType::Int);
    return defaultValue;
}

float MemoryKeyValueStore::GetFloat(const std::string& key, float defaultValue) {
    bool mismatch = false;
    if (const float* v = Find<float>(values_, key, &mismatch)) return *v;
    if (mismatch) ReportTypeMismatch(key, KeyValueType(values_.at(key).index()), KeyValueType::Float);
    return defaultValue;
}

std::string MemoryKeyValueStore::GetString(const std::string& key, const std::string& defaultValue) {
    bool mismatch = false;
    if (const std::string* v = Find<std::string>(values_, key, &mismatch)) return *v;
    if (mismatch) ReportTypeMismatch(key, KeyValueType(values_.at(key).index()), KeyValueType::Text);
    return defaultValue;
}

void MemoryKeyValueStore::SetInt(const std::string& key, int value) {
    // Assignment may switch the stored type: after this, GetString on the same key returns its
    // default.
    values_[key] = value;
    Wrote();
}
void MemoryKeyValueStore::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    Wrote();
}
void MemoryKeyValueStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    Wrote();
}

}  // namespace up
