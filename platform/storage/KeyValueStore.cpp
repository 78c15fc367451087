/*
 * Names value types for messages and logs reads that ask for another type than the key holds. The
 * saved key is part of the once-key, so each key is reported at its first mismatch.
 */
#include "platform/storage/KeyValueStore.h"

#include "platform/core/Log.h"

namespace up {

std::string_view KeyValueTypeName(KeyValueType type) {
    switch (type) {
        case KeyValueType::Int: return "integer";
        case KeyValueType::Float: return "float";
        case KeyValueType::Text: return "text";
    }
    return "unknown";
}

void KeyValueStore::ReportTypeMismatch(const std::string& key, KeyValueType stored, KeyValueType asked) {
    std::string msg = "saved key '" + key + "' holds ";
    msg += KeyValueTypeName(stored);
    msg += " but was read as ";
    msg += KeyValueTypeName(asked);
    msg += "; using the default";
    Log::ErrorOnce("kv-type:" + key, msg);
}

}  // namespace up
