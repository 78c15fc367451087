#include "platform/storage/SaveDatabase.h"

#include "platform/core/Log.h"
#include "platform/storage/DeviceClock.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unordered_map>

#include <unistd.h>

namespace up {

namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 2000;  // waits this long for another connection's lock before giving up

// value has no declared type, so SQLite keeps integers, floats and text as they were bound.
// KvShapeIsRight compares against these names in this order, so the two must change together.
constexpr const char* kCreateKv = "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type INTEGER, value)";

// Unusable = the file is damaged or not a save, and goes aside; CannotOpen =
// the file may well be sound but cannot be used here (permissions, I/O), so
// it is left exactly where and as it is.
enum class Verdict { Usable, InUse, CannotOpen, Unusable };

// Runs `sql` and returns its first column of the first row as text ("" when none).
int FirstText(sqlite3* db, const char* sql, std::string* out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    out->clear();
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        // A NULL column leaves the text empty, as no row does.
        if (const unsigned char* t = sqlite3_column_text(st, 0)) *out = reinterpret_cast<const char*>(t);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

Verdict VerdictFor(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Verdict::InUse;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT: return Verdict::Unusable;
        default: return Verdict::CannotOpen;
    }
}

// An existing kv table must have exactly the columns key (text, primary key),
// type and value; an absent one is created later.
bool KvShapeIsRight(sqlite3* db, std::string* why) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &st, nullptr) != SQLITE_OK) {
        *why = sqlite3_errmsg(db);
        return false;
    }
    std::string columns;
    bool keyIsPrimary = false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (!columns.empty()) columns += ", ";
        columns += name;
        // Column 5 of table_info is the place within the primary key, counted from 1, and 0 for a
        // column outside it.
        if (name == "key" && sqlite3_column_int(st, 5) == 1) keyIsPrimary = true;
    }
    sqlite3_finalize(st);
    // No rows means there is no kv table, which is fine. Order counts too: key, value, type would
    // be refused.
    if (columns.empty() || (columns == "key, type, value" && keyIsPrimary)) return true;
    *why = "its kv table has columns (" + columns + ") instead of (key, type, value) keyed by key";
    return false;
}

// Prepares an open connection for use as the save: checks an existing file,
// switches to WAL and ensures the kv table.
Verdict Configure(sqlite3* db, bool existing, std::string* why) {
    sqlite3_extended_result_codes(db, 1);
    // Set before the first statement, so that the checks below already wait for a lock instead of
    // failing at once.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::string text;
    int rc;
    if (existing) {
        rc = FirstText(db, "PRAGMA quick_check", &text);
        if (rc != SQLITE_OK) {
            *why = sqlite3_errmsg(db);
            return VerdictFor(rc);
        }
        // A sound database answers with the single row ok; otherwise the first row describes a
        // problem, and that is enough to refuse the file.
        if (text != "ok") {
            *why = "the integrity check failed (" + text + ")";
            return Verdict::Unusable;
        }
        // Judged before anything below writes to the file.
        if (!KvShapeIsRight(db, why)) return Verdict::Unusable;
    }
    rc = FirstText(db, "PRAGMA journal_mode=WAL", &text);
    if (rc != SQLITE_OK) {
        *why = sqlite3_errmsg(db);
        return VerdictFor(rc);
    }
    // SQLite reports a refused switch by returning the mode still in force, not by an error, so
    // the text has to be compared. The save works in other modes, hence only a warning.
    if (text != "wal") Log::Warn("save database: WAL journal not available (journal mode " + text + ")");
    // In WAL mode NORMAL syncs at checkpoints rather than at every commit: a power cut may lose
    // the latest commits but does not corrupt the file.
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateKv, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *why = sqlite3_errmsg(db);
        return VerdictFor(rc);
    }
    return Verdict::Usable;
}

// Judges an existing main file by its header before SQLite touches it, since
// SQLite may treat a short file as empty and reuse it. An empty file is a save
// that never got its first page.
bool HeaderLooksRight(const std::string& path, std::string* why) {
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::error_code ec;
    // Reached with no main file when only a -wal was left behind; the open without the create flag
    // then fails and gives the reason.
    if (!fs::exists(path, ec)) return true;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        *why = "cannot read it: " + ec.message();
        return false;
    }
    if (size == 0) return true;
    char header[100] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(header, sizeof header);
    // The length is tested apart from the magic: a 50-byte file that starts correctly is still
    // refused, because a database header takes 100 bytes.
    if (size < sizeof header || !in || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        *why = size < sizeof header ? "it is too short to be a database" : "it does not start with a database header";
        return false;
    }
    return true;
}

// Opens and configures a connection; on failure closes it and says why.
Verdict Connect(const std::string& path, bool existing, sqlite3** out, std::string* why) {
    *out = nullptr;
    if (existing && !HeaderLooksRight(path, why)) return Verdict::Unusable;
    int flags = SQLITE_OPEN_READWRITE | (existing ? 0 : SQLITE_OPEN_CREATE);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // While the file is on trial, closing must not fold the write-ahead log
    // into it: a file that fails goes aside exactly as it was found.
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Verdict verdict;
    if (rc != SQLITE_OK) {
        *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        verdict = VerdictFor(rc);
    } else if (sqlite3_db_readonly(db, "main") == 1) {
        // SQLite falls back to reading when it may not write; every save would then fail.
        *why = "the file is read-only";
        verdict = Verdict::CannotOpen;
    } else {
        verdict = Configure(db, existing, why);
    }
    if (verdict != Verdict::Usable) {
        sqlite3_close_v2(db);
        return verdict;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    *out = db;
    return Verdict::Usable;
}

// Renames the save and its -wal/-shm companions to `<path>.corrupt-<time>[-n]`.
// Returns the new name of the main file, or "" (with `why`) when it could not be moved.
std::string MoveAside(const std::string& path, std::string* why) {
    std::string base = path + ".corrupt-" + DeviceClock::FormatCompact(DeviceClock::UtcNow());
    std::string target = base;
    std::error_code ec;
    // A second file set aside within the same second gets -1, the next -2, so an earlier copy is
    // not overwritten.
    for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
        target = base + "-" + std::to_string(n);
    // SQLite finds the log by the main file's name plus a suffix. Moving all three under one new
    // name keeps the old set readable together and keeps the old log away from the fresh save.
    const char* companions[] = {"", "-wal", "-shm"};
    for (const char* suffix : companions) {
        std::string from = path + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, target + suffix, ec);
        if (ec) {
            *why = "cannot rename " + from + ": " + ec.message();
            return "";
        }
    }
    return target;
}

}  // namespace

struct SaveDatabase::Impl {
    sqlite3* db = nullptr;
    std::string path;
    // Keyed by the exact SQL text and emptied only on destruction, so values belong in the
    // parameters: SQL with values written into it would add an entry for each value.
    std::unordered_map<std::string, sqlite3_stmt*> statements;

    ~Impl() {
        // Statements go first, because sqlite3_close_v2 keeps the connection alive until its last
        // statement is finalized.
        for (auto& [sql, st] : statements) sqlite3_finalize(st);
        sqlite3_close_v2(db);
    }

    sqlite3_stmt* Statement(const std::string& sql) {
        auto it = statements.find(sql);
        if (it != statements.end()) return it->second;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            Fail(sql);
            // A failed statement is not cached, so the next call prepares it again, for example
            // once its table exists.
            return nullptr;
        }
        statements.emplace(sql, st);
        return st;
    }

    // Must run before any other call on the connection, since sqlite3_errmsg describes the most
    // recent one.
    void Fail(const std::string& sql) const {
        Log::ErrorOnce("save-db:" + sql, std::string("save database: ") + sqlite3_errmsg(db) + " (in: " + sql + ")");
    }
};

SaveDatabase::SaveDatabase(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SaveDatabase::~SaveDatabase() = default;

std::unique_ptr<SaveDatabase> SaveDatabase::Open(const std::string& path, std::string* message) {
    std::string ignored;
    if (!message) message = &ignored;
    message->clear();
    if (path.empty()) {
        *message = "no save path given";
        return nullptr;
    }
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            *message = "cannot create the save folder " + parent.string() + ": " + ec.message();
            return nullptr;
        }
    }
    fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        *message = "the save path " + path + " is not a file";
        return nullptr;
    }
    // The journal lives beside the save, so the folder must take new files,
    // and a save the game may not write would lose every write.
    std::string folder = parent.empty() ? "." : parent.string();
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        *message = "the save folder " + folder + " is not writable (" + std::strerror(errno) + ")";
        return nullptr;
    }
    if (fs::exists(status) && access(path.c_str(), R_OK | W_OK) != 0) {
        *message = "the save " + path + " is read-only (" + std::strerror(errno) + ")";
        return nullptr;
    }

    sqlite3* db = nullptr;
    std::string why;
    bool existing = fs::exists(status) || fs::exists(path + "-wal", ec);
    if (existing) {
        Verdict verdict = Connect(path, true, &db, &why);
        if (verdict == Verdict::InUse) {
            *message = "the save " + path + " is in use by another process (" + why + ")";
            return nullptr;
        }
        if (verdict == Verdict::CannotOpen) {
            *message = "cannot open the save " + path + " (" + why + ")";
            return nullptr;
        }
        if (verdict == Verdict::Unusable) {
            std::string moveWhy;
            std::string aside = MoveAside(path, &moveWhy);
            if (aside.empty()) {
                *message = "the save " + path + " is not a usable database (" + why + ") and " + moveWhy;
                return nullptr;
            }
            *message = "the save " + path + " was not a usable database (" + why + "); it was kept as " + aside +
                       " and a fresh save was started";
        }
    }
    if (!db) {
        std::string freshWhy;
        if (Connect(path, false, &db, &freshWhy) != Verdict::Usable) {
            std::string reason = "cannot create the save " + path + ": " + freshWhy;
            *message = message->empty() ? reason : *message + "; but " + reason;
            return nullptr;
        }
    }
    auto impl = std::make_unique<Impl>();
    impl->db = db;
    impl->path = path;
    return std::unique_ptr<SaveDatabase>(new SaveDatabase(std::move(impl)));
}

const std::string& SaveDatabase::Path() const { return impl_->path; }

// Unlike Query, accepts several statements in one text and caches none. The first error stops the
// rest, and earlier statements keep their effect unless the text or caller opened a transaction.
bool SaveDatabase::Exec(const std::string& sql) {
    if (sqlite3_exec(impl_->db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    impl_->Fail(sql);
    return false;
}

// Rows are appended to what the vector already holds, and after a failure it may contain those
// read before the error. With null rows the statement still runs to its end.
bool SaveDatabase::Query(const std::string& sql, std::initializer_list<DbValue> params, std::vector<DbRow>* rows) {
    sqlite3_stmt* st = impl_->Statement(sql);
    if (!st) return false;
    // SQLite counts parameters from 1 but result columns from 0.
    int index = 1;
    for (const DbValue& p : params) {
        // Text is bound without a copy (SQLITE_STATIC), which holds because params outlives the
        // stepping and the bindings are cleared before returning.
        if (const auto* i = std::get_if<std::int64_t>(&p)) sqlite3_bind_int64(st, index, *i);
        else if (const auto* d = std::get_if<double>(&p)) sqlite3_bind_double(st, index, *d);
        else if (const auto* s = std::get_if<std::string>(&p)) sqlite3_bind_text(st, index, s->data(), int(s->size()), SQLITE_STATIC);
        else sqlite3_bind_null(st, index);
        ++index;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!rows) continue;
        DbRow& row = rows->emplace_back();
        int n = sqlite3_column_count(st);
        row.reserve(size_t(n));
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: row.emplace_back(std::int64_t(sqlite3_column_int64(st, c))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
                case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
                default: {
                    // Text and blobs both arrive here and become strings by byte count, so
                    // embedded zero bytes survive. The pointer is null for an empty blob.
                    const char* t = static_cast<const char*>(sqlite3_column_blob(st, c));
                    row.emplace_back(std::string(t ? t : "", size_t(sqlite3_column_bytes(st, c))));
                }
            }
        }
    }
    bool ok = rc == SQLITE_DONE;
    // Logged before the reset, while the connection still holds this error.
    if (!ok) impl_->Fail(sql);
    // Ends the statement's hold on the database and readies the cached statement for its next use;
    // SQLite refuses to bind to one still running.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
}

// Counts the rows of the latest INSERT, UPDATE or DELETE; a SELECT in between leaves the number as
// it was.
int SaveDatabase::ChangedRows() const { return sqlite3_changes(impl_->db); }

long long SaveDatabase::TotalWrites() const { return sqlite3_total_changes(impl_->db); }

bool SaveDatabase::InTransaction() const { return sqlite3_get_autocommit(impl_->db) == 0; }

}  // namespace up
