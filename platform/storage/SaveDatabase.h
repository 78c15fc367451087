// The save file: one SQLite database in WAL mode with synchronous=NORMAL, so
// a crash of the app never loses a committed write and never corrupts the
// file. Holds the `kv` table of the KeyValueStore; services may add tables of
// their own through Exec and Query. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace up {

// One SQL value as bound to a statement or read from a result column
// (blobs read as text bytes).
using DbValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using DbRow = std::vector<DbValue>;

class SaveDatabase {
public:
    // Opens the save at `path`, creating it and its parent folders when absent.
    // A file that is there but is not a usable save (not a database, damaged,
    // or a `kv` table of another shape) is renamed to
    // `<path>.corrupt-<UTC yyyymmddThhmmss>` together with its -wal and -shm
    // files, and a fresh save is created; `message` then says so and should be
    // shown to the player. `message` is emptied when all went well. Returns
    // nullptr, with the reason in `message`, when no save can be had at `path`
    // (folder not writable, save file read-only or unreadable, path is a
    // folder, file locked by another process); such a file is never moved.
    static std::unique_ptr<SaveDatabase> Open(const std::string& path, std::string* message);

    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    const std::string& Path() const;

    // Runs one or more statements without parameters, dropping any results
    // (table set-up). Logs the first failure of each text once.
    bool Exec(const std::string& sql);

    // Runs one statement with ?1..?n bound from `params` and appends its result
    // rows to `rows` when given. Outside an explicit transaction each call is
    // its own committed write. The statement is prepared on first use and kept
    // for the life of the database. Logs the first failure of each text once.
    bool Query(const std::string& sql, std::initializer_list<DbValue> params = {},
               std::vector<DbRow>* rows = nullptr);

    // Rows changed by the last INSERT, UPDATE or DELETE.
    int ChangedRows() const;
    // Rows written since the database opened, and whether a transaction is open:
    // a mirror of the file (the browser's persistent storage) copies it when the
    // count has moved and no transaction is open.
    long long TotalWrites() const;
    bool InTransaction() const;

private:
    struct Impl;
    explicit SaveDatabase(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace up
