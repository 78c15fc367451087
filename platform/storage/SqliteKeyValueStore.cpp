#include "platform/storage/SqliteKeyValueStore.h"

#include "platform/core/Log.h"
#include "platform/storage/SaveDatabase.h"

#include <cmath>
#include <limits>

namespace up {

namespace {

const std::string kSelect = "SELECT type, value FROM kv WHERE key = ?1";
// The type is replaced together with the value, so a key first saved as an int can later be saved
// as text and read back as text.
const std::string kUpsert =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

void ReportBadRow(const std::string& key) {
    Log::ErrorOnce("kv-row:" + key, "saved key '" + key + "' holds a value of an unknown form; using the default");
}

// The stored value of `key` when it was written as `asked`; nullptr when absent,
// of another type (logged once) or unreadable (logged once).
const DbValue* Find(SaveDatabase& db, const std::string& key, KeyValueType asked, std::vector<DbRow>* rows,
                    bool* mismatch) {
    *mismatch = false;
    // A failed query and an absent key look the same to the getter: nullptr with no mismatch. A
    // non-null result points into `rows`, so the caller must keep that vector unchanged while it
    // uses the value.
    if (!db.Query(kSelect, {key}, rows) || rows->empty()) return nullptr;
    const DbRow& row = rows->front();
    const auto* type = std::get_if<std::int64_t>(&row[0]);
    // The range is checked before the cast, so a number such as 7 is never treated as a
    // KeyValueType.
    if (!type || *type < 0 || *type > 2) {
        ReportBadRow(key);
        return nullptr;
    }
    if (KeyValueType(*type) != asked) {
        *mismatch = true;
        return nullptr;
    }
    return &row[1];
}

}  // namespace

int SqliteKeyValueStore::GetInt(const std::string& key, int defaultValue) {
    std::vector<DbRow> rows;
    bool mismatch;
    const DbValue* v = Find(db_, key, KeyValueType::Int, &rows, &mismatch);
    // std::get cannot throw here: `mismatch` is set only after Find has seen an integer in this
    // column.
    if (mismatch) ReportTypeMismatch(key, KeyValueType(std::get<std::int64_t>(rows[0][0])), KeyValueType::Int);
    if (!v) return defaultValue;
    const auto* i = std::get_if<std::int64_t>(v);
    // The column holds 64 bits. A stored 3000000000 does not fit an int, so it gives the default
    // instead of a cut-off number.
    if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) {
        ReportBadRow(key);
        return defaultValue;
    }
    return int(*i);
}

float SqliteKeyValueStore::GetFloat(const std::string& key, float defaultValue) {
    std::vector<DbRow> rows;
    bool mismatch;
    const DbValue* v = Find(db_, key, KeyValueType::Float, &rows, &mismatch);
    if (mismatch) ReportTypeMismatch(key, KeyValueType(std::get<std::int64_t>(rows[0][0])), KeyValueType::Float);
    if (!v) return defaultValue;
    if (const auto* d = std::get_if<double>(v)) {
        // A double beyond the float range (only an edited file holds one) reads as the infinity it rounds to.
        if (std::fabs(*d) > double(std::numeric_limits<float>::max()))
            return *d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        return float(*d);
    }
    if (const auto* i = std::get_if<std::int64_t>(v)) return float(*i);
    // SQLite stores a NaN as NULL; nothing else writes NULL here.
    if (std::holds_alternative<std::monostate>(*v)) return std::numeric_limits<float>::quiet_NaN();
    ReportBadRow(key);
    return defaultValue;
}

std::string SqliteKeyValueStore::GetString(const std::string& key, const std::string& defaultValue) {
    std::vector<DbRow> rows;
    bool mismatch;
    const DbValue* v = Find(db_, key, KeyValueType::Text, &rows, &mismatch);
    if (mismatch) ReportTypeMismatch(key, KeyValueType(std::get<std::int64_t>(rows[0][0])), KeyValueType::Text);
    if (!v) return defaultValue;
    if (const auto* s = std::get_if<std::string>(v)) return *s;
    ReportBadRow(key);
    return defaultValue;
}

void SqliteKeyValueStore::BeginGroup() {
    // IMMEDIATE takes the write lock now, so the group cannot fail half-way on a busy file.
    transactionOpen_ = db_.Exec("BEGIN IMMEDIATE");
}

void SqliteKeyValueStore::CommitGroup() {
    // Had BEGIN failed, each write committed on its own already.
    if (transactionOpen_ && !db_.Exec("COMMIT")) db_.Exec("ROLLBACK");
    transactionOpen_ = false;
}

void SqliteKeyValueStore::SetInt(const std::string& key, int value) {
    db_.Query(kUpsert, {key, std::int64_t(KeyValueType::Int), std::int64_t(value)});
}

void SqliteKeyValueStore::SetFloat(const std::string& key, float value) {
    // Widening to double is exact, so the cast back in GetFloat gives the same float.
    db_.Query(kUpsert, {key, std::int64_t(KeyValueType::Float), double(value)});
}

void SqliteKeyValueStore::SetString(const std::string& key, const std::string& value) {
    db_.Query(kUpsert, {key, std::int64_t(KeyValueType::Text), value});
}

}  // namespace up
