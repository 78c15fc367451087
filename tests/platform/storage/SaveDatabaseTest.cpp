// Opening the save file: persistence, damaged files moved aside, unusable
// locations, and committed writes surviving a killed process.
#include "platform/storage/DeviceClock.h"
#include "platform/storage/SaveDatabase.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "tests/platform/storage/TempFolder.h"
#include "tests/platform/WasmLimits.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace up {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string and no error, so a missing file shows up as a
// failed comparison in the caller.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream truncates an existing file, and is flushed and closed at the end of the
    // statement, so the bytes are on file before the next step.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Garbage(size_t n) {
    std::string s(n, '\0');
    unsigned x = 12345;
    // A linear congruential generator with a fixed seed gives the same bytes on each run. The
    // multiplication may wrap, which is well defined for unsigned, and the shift keeps the high
    // bits, which vary better than the low ones.
    for (char& c : s) c = char((x = x * 1103515245u + 12345u) >> 24);
    return s;
}

// A real save with a few hundred rows, so that cutting it leaves a damaged database.
std::string SaveBytesCutTo(const std::string& folder, size_t length) {
    std::string path = folder + "/source.db";
    {
        // The inner scope closes the database before its bytes are read. With a write-ahead log,
        // closing the last connection moves the rows into the main file; read earlier, that file
        // could lack them. The 400 values of 200 characters take at least 80,000 bytes, so cuts at
        // 60 and 20,000 both fall inside the data.
        auto db = SaveDatabase::Open(path, nullptr);
        SqliteKeyValueStore store(*db);
        for (int i = 0; i < 400; ++i) store.SetString("key " + std::to_string(i), std::string(200, char('a' + i % 26)));
    }
    std::string bytes = ReadBytes(path).substr(0, length);
    fs::remove(path);
    return bytes;
}

std::string WrongSchemaBytes(const std::string& folder) {
    std::string path = folder + "/wrong.db";
    {
        // A database whose kv table has another shape, in rollback-journal mode
        // so that switching it to WAL would change its bytes.
        auto db = SaveDatabase::Open(path, nullptr);
        db->Exec("DROP TABLE kv; CREATE TABLE kv(name TEXT, amount REAL); PRAGMA journal_mode=DELETE");
    }
    std::string bytes = ReadBytes(path);
    fs::remove(path);
    return bytes;
}

class SaveDatabaseTest : public ::testing::Test {
protected:
    // This also runs after an ASSERT has left the test body early, so a frozen clock does not leak
    // into later tests.
    void TearDown() override { DeviceClock::Unfreeze(); }
    test::TempFolder folder_;
};

TEST_F(SaveDatabaseTest, ValuesSurviveClosingAndReopening) {
    // The test makes neither of the two inner folders itself.
    std::string path = folder_.File("nested/deeper/save.db");
    // The old text must not outlast a successful Open, or a caller would take it for a report
    // about this save.
    std::string message = "stale";
    {
        auto db = SaveDatabase::Open(path, &message);
        ASSERT_TRUE(db) << message;
        EXPECT_EQ(message, "");
        SqliteKeyValueStore store(*db);
        store.SetInt("CurrentStage", 12);
        store.SetFloat("Coins", 1234.5f);
        store.SetString("LastTicks", "638400000000000000");
        // The second write to the key has to win after reopening too.
        store.SetInt("CurrentStage", 13);
    }
    auto db = SaveDatabase::Open(path, &message);
    ASSERT_TRUE(db) << message;
    EXPECT_EQ(message, "");
    SqliteKeyValueStore store(*db);
    EXPECT_EQ(store.GetInt("CurrentStage", 0), 13);
    EXPECT_EQ(store.GetFloat("Coins", 0), 1234.5f);
    EXPECT_EQ(store.GetString("LastTicks", "0"), "638400000000000000");
}

TEST_F(SaveDatabaseTest, AnEmptyFileIsAFreshSave) {
    std::string path = folder_.File("save.db");
    WriteBytes(path, "");
    std::string message;
    auto db = SaveDatabase::Open(path, &message);
    ASSERT_TRUE(db) << message;
    EXPECT_EQ(message, "");
    SqliteKeyValueStore(*db).SetInt("A", 1);
    // This is a second store object on the same database, so the value must come from the database
    // and not from the object that wrote it.
    EXPECT_EQ(SqliteKeyValueStore(*db).GetInt("A", 0), 1);
}

TEST_F(SaveDatabaseTest, AForeignDatabaseKeepsItsTablesAndGainsKv) {
    std::string path = folder_.File("save.db");
    {
        auto db = SaveDatabase::Open(path, nullptr);
        // Dropping kv leaves a valid database that merely lacks the table. Open adds a missing kv
        // in place, whereas a kv of the wrong shape gets the whole file moved aside, as the
        // WrongKvSchema case shows.
        db->Exec("DROP TABLE kv; CREATE TABLE other(x); INSERT INTO other VALUES(7)");
    }
    std::string message;
    auto db = SaveDatabase::Open(path, &message);
    ASSERT_TRUE(db) << message;
    EXPECT_EQ(message, "");
    std::vector<DbRow> rows;
    ASSERT_TRUE(db->Query("SELECT x FROM other", {}, &rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(rows[0][0]), 7);
    SqliteKeyValueStore(*db).SetInt("A", 1);
    EXPECT_EQ(SqliteKeyValueStore(*db).GetInt("A", 0), 1);
}

struct DamagedCase {
    const char* name;
    // The bytes are made by a function because some cases build a real database first, and the
    // folder for that exists only while the test runs. Lambdas without captures convert to this
    // pointer type.
    std::string (*bytes)(const std::string& folder);
};

// The second base adds the parameter while the first keeps the temporary folder and the unfreezing
// of the clock.
class DamagedSaveTest : public SaveDatabaseTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSaveTest, IsMovedAsideUntouchedAndAFreshSaveStarts) {
    std::string path = folder_.File("save.db");
    std::string damaged = GetParam().bytes(folder_.Path());
    WriteBytes(path, damaged);
    // The journal has to move along with its database. Left under the old name, it would lie
    // beside the fresh save as if it belonged to it.
    WriteBytes(path + "-wal", "leftover journal");
    // The frozen time fixes the suffix of the moved file: 5 March 2024, 07:08:09 becomes
    // 20240305T070809.
    DeviceClock::Freeze(DeviceClock::FromCivil({2024, 3, 5, 7, 8, 9}));

    std::string message;
    auto db = SaveDatabase::Open(path, &message);
    ASSERT_TRUE(db) << message;

    std::string aside = path + ".corrupt-20240305T070809";
    EXPECT_NE(message.find(aside), std::string::npos) << message;
    // Comparing the bytes shows that Open wrote nothing to the file before giving up on it, not
    // even a change of journal mode.
    EXPECT_EQ(ReadBytes(aside), damaged);
    EXPECT_EQ(ReadBytes(aside + "-wal"), "leftover journal");

    SqliteKeyValueStore store(*db);
    EXPECT_EQ(store.GetInt("CurrentStage", -1), -1);
    store.SetInt("CurrentStage", 3);
    EXPECT_EQ(store.GetInt("CurrentStage", -1), 3);
    // The copy is read again after a write to the new save, to show that the two do not share a
    // file.
    EXPECT_EQ(ReadBytes(aside), damaged);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSaveTest,
    ::testing::Values(DamagedCase{"GarbageBytes", [](const std::string&) { return Garbage(5000); }},
                      DamagedCase{"ShortText", [](const std::string&) { return std::string("not a database"); }},
                      DamagedCase{"TruncatedHeader", [](const std::string& f) { return SaveBytesCutTo(f, 60); }},
                      DamagedCase{"TruncatedPages", [](const std::string& f) { return SaveBytesCutTo(f, 20000); }},
                      DamagedCase{"ZeroedFile", [](const std::string&) { return std::string(4096, '\0'); }},
                      DamagedCase{"WrongKvSchema", WrongSchemaBytes}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveDatabaseTest, TwoDamagedSavesInTheSameSecondAreBothKept) {
    std::string path = folder_.File("save.db");
    // With the clock standing still both moved files want the same name, so the second has to take
    // the suffix -1 instead of replacing the first.
    DeviceClock::Freeze(DeviceClock::FromCivil({2024, 1, 2, 3, 4, 5}));
    WriteBytes(path, "first garbage");
    // The returned database is a temporary and closes within this statement, so the next
    // WriteBytes does not overwrite a file that is still open.
    ASSERT_TRUE(SaveDatabase::Open(path, nullptr));
    WriteBytes(path, "second garbage");
    std::string message;
    ASSERT_TRUE(SaveDatabase::Open(path, &message));
    EXPECT_EQ(ReadBytes(path + ".corrupt-20240102T030405"), "first garbage");
    EXPECT_EQ(ReadBytes(path + ".corrupt-20240102T030405-1"), "second garbage");
    EXPECT_NE(message.find(".corrupt-20240102T030405-1"), std::string::npos) << message;
}

TEST_F(SaveDatabaseTest, NoSaveWhereNoneCanBeMade) {
    WriteBytes(folder_.File("file"), "a plain file");
    fs::create_directory(folder_.File("folder"));
    // Among these are a path that runs through a plain file and one that is itself a folder. Open
    // must fail with a message and leave both as they were.
    const std::string paths[] = {folder_.File("file/save.db"), folder_.File("folder"), ""};
    for (const std::string& path : paths) {
        std::string message;
        EXPECT_FALSE(SaveDatabase::Open(path, &message)) << path;
        EXPECT_FALSE(message.empty()) << path;
    }
    EXPECT_EQ(ReadBytes(folder_.File("file")), "a plain file");
    EXPECT_TRUE(fs::is_directory(folder_.File("folder")));
}

// Runs `open` in a child process without the rights of root (root may write
// anything), and returns the message of a failed open, or "opened" when it
// succeeded.
std::string OpenAsUnprivileged(const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The group is given up before the user, because a process that is no longer root may not
        // change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        std::string message;
        auto db = SaveDatabase::Open(path, &message);
        std::string out = db ? "opened" : message;
        if (write(fds[1], out.data(), out.size()) < 0) _exit(3);
        // _exit leaves without running destructors or the exit handlers inherited from the test
        // process, which belong to the parent.
        _exit(0);
    }
    // While the parent holds a write end, read cannot report the end of the data, and the loop
    // below would wait forever.
    close(fds[1]);
    std::string out;
    char buf[512];
    // The pipe is drained before waitpid, so a child with a long message cannot block on a full
    // pipe while the parent waits for it to exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The text counts only after exit code 0. A child that could not drop its rights, could not
    // write or was killed by a signal gives "child failed".
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "child failed";
}

TEST_F(SaveDatabaseTest, AGoodSaveThatCannotBeWrittenIsRefusedAndLeftInPlace) {
    UPSHIFT_SKIP_IN_WASM("no child process without root's rights under node");
    struct Case {
        const char* name;
        // Each case takes the write permission from one of the two. With the folder at 0555 the
        // file stays writable, but SQLite cannot create its journal files beside it.
        fs::perms folder, file;
        const char* expected;
    } cases[] = {
        {"read-only file", fs::perms::all, fs::perms(0444), "is read-only"},
        {"read-only folder", fs::perms(0555), fs::perms(0666), "the save folder " },
    };
    // The unprivileged child must be able to pass through this folder to reach the save below it.
    fs::permissions(folder_.Path(), fs::perms::all);
    for (const Case& c : cases) {
        std::string dir = folder_.File(c.name);
        fs::create_directory(dir);
        std::string path = dir + "/save.db";
        {
            auto db = SaveDatabase::Open(path, nullptr);
            ASSERT_TRUE(db);
            SqliteKeyValueStore(*db).SetInt("CurrentStage", 12);
        }
        // The database is closed by now, so these are the settled bytes to compare with after the
        // refused open.
        std::string before = ReadBytes(path);
        fs::permissions(path, c.file);
        fs::permissions(dir, c.folder);
        std::string message = OpenAsUnprivileged(path);
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
        // Searching for "usable" finds "unusable" as well.
        EXPECT_EQ(message.find("usable"), std::string::npos) << c.name << ": a good save is not called unusable";
        // Without write permission on the folder, a user other than root could not delete its
        // contents later.
        fs::permissions(dir, fs::perms::all);
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // The exact list also catches journal files left behind by the refused open.
        EXPECT_EQ(names, std::vector<std::string>{"save.db"}) << c.name << ": nothing moved aside or added";
        EXPECT_EQ(ReadBytes(path), before) << c.name;
    }
}

TEST_F(SaveDatabaseTest, ATransactionsWritesAppearTogetherWhenItEnds) {
    std::string path = folder_.File("save.db");
    auto db = SaveDatabase::Open(path, nullptr);
    // A second connection sees only what is committed, whereas the writer also sees its own
    // pending writes. That difference is what the test measures.
    auto reader = SaveDatabase::Open(path, nullptr);
    ASSERT_TRUE(db && reader);
    SqliteKeyValueStore store(*db), other(*reader);
    {
        // There is no commit call: the transaction ends with its scope, so the braces decide when
        // the reader sees the writes.
        KeyValueStore::Transaction outer(&store);
        store.SetInt("Gems", 100);
        {
            KeyValueStore::Transaction inner(&store);  // nested: commits with the outer one
            store.SetFloat("Coins", 12.5f);
        }
        store.SetInt("CurrentStage", 4);
        EXPECT_EQ(store.GetInt("Gems", 0), 100) << "the writer sees its own writes";
        EXPECT_EQ(other.GetInt("Gems", 0), 0) << "nothing is committed before the scope ends";
        // The inner transaction has already ended here, yet its write must stay hidden until the
        // outer one ends.
        EXPECT_EQ(other.GetFloat("Coins", 0), 0);
    }
    EXPECT_EQ(other.GetInt("Gems", 0), 100);
    EXPECT_EQ(other.GetFloat("Coins", 0), 12.5f);
    EXPECT_EQ(other.GetInt("CurrentStage", 0), 4);
    store.SetInt("Gems", 7);  // back to one commit per write
    EXPECT_EQ(other.GetInt("Gems", 0), 7);
}

TEST_F(SaveDatabaseTest, CommittedWritesSurviveAKilledProcess) {
    UPSHIFT_SKIP_IN_WASM("no child processes under node");
    std::string path = folder_.File("save.db");
    // The parent opens the database only after the child is dead, because an SQLite connection
    // must not be carried across a fork.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto db = SaveDatabase::Open(path, nullptr);
        if (!db) _exit(3);
        SqliteKeyValueStore store(*db);
        for (int i = 0; i < 50; ++i) store.SetInt("Key " + std::to_string(i), i * 7);
        store.SetFloat("Coins", 99.25f);
        store.SetString("LastTicks", "638000000000000000");
        // SIGKILL cannot be caught, so no destructor closes the database and the log is not merged
        // into the main file. The _exit behind it is reached only if raise fails, and the parent's
        // check for a death by signal then fails.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    // The writes are still only in the write-ahead log: reopening must recover them.
    EXPECT_TRUE(fs::exists(path + "-wal"));

    std::string message;
    auto db = SaveDatabase::Open(path, &message);
    ASSERT_TRUE(db) << message;
    EXPECT_EQ(message, "");
    SqliteKeyValueStore store(*db);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(store.GetInt("Key " + std::to_string(i), -1), i * 7) << i;
    EXPECT_EQ(store.GetFloat("Coins", 0), 99.25f);
    EXPECT_EQ(store.GetString("LastTicks", "0"), "638000000000000000");
}

TEST_F(SaveDatabaseTest, AProcessKilledWhileWritingLeavesEveryCommittedWrite) {
    UPSHIFT_SKIP_IN_WASM("no child processes under node");
    std::string path = folder_.File("save.db");
    // The pipe tells the parent that the child has finished its first 20 rounds, so the kill
    // cannot come before there is anything to check.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipeFds[0]);
        auto db = SaveDatabase::Open(path, nullptr);
        if (!db) _exit(3);
        SqliteKeyValueStore store(*db);
        for (int i = 1;; ++i) {
            // The item is written before the count, and each write commits by itself. A stored
            // count of n therefore proves that items 1 to n were committed. A kill between the two
            // writes leaves one item too many, which the final check does not look at. Lengths run
            // from 0 to 499, so item 501 has one character.
            store.SetString("Item " + std::to_string(i), std::string(size_t(i % 500), 'v'));
            store.SetInt("Count", i);
            if (i == 20) {
                char c = 1;
                (void)!write(pipeFds[1], &c, 1);
            }
        }
    }
    // If the child exits early, no write end stays open and read returns 0, so the assertion fails
    // instead of hanging.
    close(pipeFds[1]);
    char c;
    ASSERT_EQ(read(pipeFds[0], &c, 1), 1);
    close(pipeFds[0]);
    // The writer keeps going during this tenth of a second, so the kill lands at an arbitrary
    // point between or inside its writes.
    usleep(100 * 1000);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    std::string message;
    auto db = SaveDatabase::Open(path, &message);
    ASSERT_TRUE(db) << message;
    EXPECT_EQ(message, "") << "the killed writer left a damaged save";
    SqliteKeyValueStore store(*db);
    int count = store.GetInt("Count", 0);
    // The child sent its byte only after the count of 20 was written.
    EXPECT_GE(count, 20);
    for (int i = 1; i <= count; ++i)
        ASSERT_EQ(store.GetString("Item " + std::to_string(i), "missing"), std::string(size_t(i % 500), 'v')) << i;
}

TEST_F(SaveDatabaseTest, QueryBindsAndReadsEveryValueKind) {
    auto db = SaveDatabase::Open(folder_.File("save.db"), nullptr);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->Exec("CREATE TABLE t(a, b, c, d)"));
    // Values travel as bound parameters, and an INSERT goes through Query without a place for
    // rows. The columns have no declared type, so SQLite stores each value as given. The integer
    // does not fit in 32 bits, so any narrowing would show.
    ASSERT_TRUE(db->Query("INSERT INTO t VALUES(?1, ?2, ?3, ?4)",
                          {std::int64_t(-5'000'000'000), 2.5, std::string("täxt"), std::monostate{}}));
    EXPECT_EQ(db->ChangedRows(), 1);
    std::vector<DbRow> rows;
    ASSERT_TRUE(db->Query("SELECT a, b, c, d FROM t", {}, &rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], DbValue(std::int64_t(-5'000'000'000)));
    EXPECT_EQ(rows[0][1], DbValue(2.5));
    EXPECT_EQ(rows[0][2], DbValue(std::string("täxt")));
    // An empty variant is stored as NULL and comes back as std::monostate, not as 0 or an empty
    // text.
    EXPECT_EQ(rows[0][3], DbValue(std::monostate{}));
    // SQL that SQLite rejects is reported through the return value, here for an unknown column and
    // below for a syntax error.
    EXPECT_FALSE(db->Query("SELECT nope FROM t"));
    EXPECT_FALSE(db->Exec("THIS IS NOT SQL"));
}

}  // namespace
}  // namespace up
