/*
 * Reads a number through the store and holds it to the inclusive range lo to hi, returning the
 * nearer end when it lies outside. The default goes through the same checks when the store hands
 * it back for a missing key, so a default outside the range is clamped and reported too. Nothing
 * is written back: the stored value stays as it was.
 */
#include "platform/storage/SavedRange.h"

#include <cmath>

#include "platform/core/FloatText.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace up {

namespace {
// Uses the same "kv-range:" id as the non-finite report in ReadFloatInRange, so a key has one id
// whichever check fails.
void Report(const std::string& key, const std::string& stored, const std::string& why, const std::string& used) {
    Log::ErrorOnce("kv-range:" + key, "saved key '" + key + "' holds " + stored + ", " + why + "; using " + used);
}
}  // namespace

int ReadIntInRange(KeyValueStore* store, const std::string& key, int defaultValue, int lo, int hi) {
    if (!store) return defaultValue;
    int v = store->GetInt(key, defaultValue);
    if (v < lo) {
        Report(key, std::to_string(v), "below " + std::to_string(lo), std::to_string(lo));
        return lo;
    }
    if (v > hi) {
        Report(key, std::to_string(v), "above " + std::to_string(hi), std::to_string(hi));
        return hi;
    }
    return v;
}

float ReadFloatInRange(KeyValueStore* store, const std::string& key, float defaultValue, float lo, float hi) {
    if (!store) return defaultValue;
    float v = store->GetFloat(key, defaultValue);
    // Must come before the comparisons: both are false for NaN, which would then be returned.
    if (!std::isfinite(v)) {
        Log::ErrorOnce("kv-range:" + key, "saved key '" + key + "' holds " +
                                              (std::isnan(v) ? std::string("no number") : FloatToText(v) + ", not a finite number") +
                                              "; using " + FloatToText(defaultValue));
        return defaultValue;
    }
    if (v < lo) {
        Report(key, FloatToText(v), "below " + FloatToText(lo), FloatToText(lo));
        return lo;
    }
    if (v > hi) {
        Report(key, FloatToText(v), "above " + FloatToText(hi), FloatToText(hi));
        return hi;
    }
    return v;
}

}  // namespace up
