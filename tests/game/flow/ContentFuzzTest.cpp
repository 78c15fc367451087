// Broken content never crashes the program: seeded mutations of the real
// content folder (wrong types, deletions, unknown fields, dangling
// references, huge numbers, deep nesting, truncation, bad bytes) each either
// load and run, or are refused with one line on standard error and exit 4.
// The program runs as a subprocess, so a crash is seen as the signal it is.
//
// UPSHIFT_FUZZ_CASES=N and UPSHIFT_FUZZ_SEED=S run more cases or other ones
// (UPSHIFT_FUZZ_WORKERS=W at a time);
// every failure names its seed, file and mutation so that it can be replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/WasmLimits.h"

extern char** environ;

namespace up::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kContent = UPSHIFT_SOURCE_DIR "/content";

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Every JSON file the game reads (the engine demo is content of its own).
std::vector<std::string> ContentFiles() {
    std::vector<std::string> files;
    for (auto& e : fs::recursive_directory_iterator(kContent)) {
        std::string rel = fs::relative(e.path(), kContent).string();
        if (e.path().extension() == ".json" && rel.rfind("demo/", 0) != 0) files.push_back(rel);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// How one run of the program ended.
struct Outcome {
    int exitCode = -1;  // -1 when killed by a signal
    int signal = 0;
    bool timedOut = false;
    std::string err;    // standard error
};

// A folder of its own for each worker: a copy of the content and a save.
struct Slot {
    fs::path dir;
    pid_t pid = 0;
    std::chrono::steady_clock::time_point started;
    std::string file;      // mutated file, relative to the content
    std::string original;  // its bytes before the mutation
    size_t caseIndex = 0;
    fs::path Content() const { return dir / "content"; }
};

fs::path ScratchRoot() {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "upshift-fuzz-XXXXXX").string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

pid_t StartProgram(const Slot& s) {
    std::string content = s.Content().string(), save = (s.dir / "save.db").string();
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(save + suffix, ec);
    std::vector<std::string> args = {UPSHIFT_PROGRAM, "--headless", "--frames", "30", "--seed", "1",
                                      "--content", content, "--save", save};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, (s.dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

// Runs the program on every prepared case, `workers` at a time. `prepare`
// mutates the slot's content for case i and returns a label; `judge` sees
// the label and the outcome. The content is restored after every case.
void RunCases(size_t count, int workers, const std::function<std::string(size_t, Slot&)>& prepare,
              const std::function<void(size_t, const std::string&, const Outcome&)>& judge) {
    fs::path root = ScratchRoot();
    ASSERT_FALSE(root.empty());
    std::vector<Slot> slots(static_cast<size_t>(workers));
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].dir = root / ("w" + std::to_string(i));
        fs::create_directories(slots[i].dir);
        fs::copy(kContent, slots[i].Content(), fs::copy_options::recursive);
        fs::remove_all(slots[i].Content() / "demo");
    }
    std::vector<std::string> labels(count);
    size_t next = 0, running = 0;
    constexpr auto kTimeout = std::chrono::seconds(60);
    auto launch = [&](Slot& s) {
        s.caseIndex = next++;
        labels[s.caseIndex] = prepare(s.caseIndex, s);
        s.pid = StartProgram(s);
        s.started = std::chrono::steady_clock::now();
        ++running;
    };
    for (Slot& s : slots)
        if (next < count) launch(s);
    while (running > 0) {
        int status = 0;
        pid_t done = waitpid(-1, &status, WNOHANG);
        if (done <= 0) {
            for (Slot& s : slots)
                if (s.pid > 0 && std::chrono::steady_clock::now() - s.started > kTimeout) kill(s.pid, SIGKILL);
            usleep(2000);
            continue;
        }
        for (Slot& s : slots) {
            if (s.pid != done) continue;
            Outcome o;
            o.timedOut = std::chrono::steady_clock::now() - s.started > kTimeout;
            if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
            o.err = ReadText(s.dir / "stderr");
            s.pid = 0;
            --running;
            if (!s.file.empty()) WriteText(s.Content() / s.file, s.original);
            s.file.clear();
            judge(s.caseIndex, labels[s.caseIndex], o);
            if (next < count) launch(s);
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

// Replaces the slot's copy of `file` with `text`, keeping the original for the restore.
void Replace(Slot& s, const std::string& file, const std::string& text) {
    s.file = file;
    s.original = ReadText(s.Content() / file);
    WriteText(s.Content() / file, text);
}

// ---- mutations ---------------------------------------------------------------

// Pointers to every node of a document, root first.
void Collect(const Json& j, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
    out.push_back(at);
    if (j.is_object())
        for (auto& [k, v] : j.items()) Collect(v, at / k, out);
    else if (j.is_array())
        for (size_t i = 0; i < j.size(); ++i) Collect(j[i], at / i, out);
}

const char* kMutations[] = {"wrong type", "deletion", "unknown field", "dangling reference",
                            "huge number", "deep nesting", "truncation", "bad bytes"};

// The mutated text of `text` for mutation `kind` (an index of kMutations); `what` says what was done.
std::string Mutate(const std::string& text, int kind, std::mt19937& rng, std::string& what) {
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    if (kind == 6) {  // truncation
        size_t at = pick(text.size());
        what = "cut at byte " + std::to_string(at);
        return text.substr(0, at);
    }
    if (kind == 7) {  // bad bytes
        std::string t = text;
        int n = 1 + int(pick(8));
        what = "bytes";
        for (int i = 0; i < n; ++i) {
            size_t at = pick(t.size());
            t[at] = char(pick(256));
            what += " " + std::to_string(at);
        }
        return t;
    }
    Json doc = Json::parse(text, nullptr, true, true);
    std::vector<Json::json_pointer> nodes;
    Collect(doc, Json::json_pointer(), nodes);
    auto ofType = [&](auto test) {
        std::vector<Json::json_pointer> found;
        for (auto& p : nodes)
            if (test(doc.at(p))) found.push_back(p);
        return found;
    };
    std::string literal;  // raw text put in place of the sentinel: numbers JSON cannot hold, deep nesting
    switch (kind) {
        case 0: {  // wrong type
            auto p = nodes[pick(nodes.size())];
            const Json others[] = {Json(42), Json(-7.5), Json("text"), Json(true), Json(nullptr), Json::array(), Json::object()};
            Json v;
            do v = others[pick(std::size(others))]; while (v.type() == doc.at(p).type());
            what = p.to_string() + " := " + v.dump();
            doc.at(p) = v;
            break;
        }
        case 1: {  // deletion
            if (nodes.size() < 2) break;
            auto p = nodes[1 + pick(nodes.size() - 1)];
            what = "erase " + p.to_string();
            Json& parent = doc.at(p.parent_pointer());
            if (parent.is_object()) parent.erase(p.back());
            else parent.erase(size_t(std::stoul(p.back())));
            break;
        }
        case 2: {  // unknown field
            auto objects = ofType([](const Json& j) { return j.is_object(); });
            if (objects.empty()) break;
            auto p = objects[pick(objects.size())];
            what = p.to_string() + "/fuzzField := 1";
            doc.at(p)["fuzzField"] = 1;
            break;
        }
        case 3: {  // dangling reference
            auto refs = ofType([](const Json& j) {
                if (!j.is_string()) return false;
                const std::string& s = j.get_ref<const std::string&>();
                return (!s.empty() && s[0] == '@') || (s.find(':') != std::string::npos && s.find(' ') == std::string::npos);
            });
            if (refs.empty()) break;
            auto p = refs[pick(refs.size())];
            std::string s = doc.at(p).get<std::string>();
            std::string v = s[0] == '@' ? "@Nowhere/Thing" : s.substr(0, s.find(':') + 1) + "Nowhere";
            what = p.to_string() + " := " + v;
            doc.at(p) = v;
            break;
        }
        case 4: {  // huge number
            auto numbers = ofType([](const Json& j) { return j.is_number(); });
            if (numbers.empty()) break;
            auto p = numbers[pick(numbers.size())];
            const char* values[] = {"1e999", "-1e999", "1e300", "-3.5e38", "1e39", "3000000000",
                                    "-2147483649", "18446744073709551616", "1e-320", "99999999999999999999"};
            literal = values[pick(std::size(values))];
            what = p.to_string() + " := " + literal;
            doc.at(p) = "\x01sentinel";
            break;
        }
        case 5: {  // deep nesting: lists, or children under children
            auto p = nodes[pick(nodes.size())];
            size_t depths[] = {40, 300, 5000};
            size_t depth = depths[pick(std::size(depths))];
            bool children = pick(2) == 0 && doc.is_object();
            // As text: a tree this deep would overflow the stack of the recursive serializer here.
            std::string open = children ? "[{\"name\": \"N\", \"children\": " : "[", close = children ? "}]" : "]";
            for (size_t i = 0; i < depth; ++i) literal += open;
            literal += children ? "[]" : "1";
            for (size_t i = 0; i < depth; ++i) literal += close;
            if (children) {
                what = "/children := " + std::to_string(depth) + " nested children";
                doc["children"] = "\x01sentinel";
            } else {
                what = p.to_string() + " := " + std::to_string(depth) + " nested lists";
                doc.at(p) = "\x01sentinel";
            }
            break;
        }
    }
    if (what.empty()) what = "(nothing to mutate)";
    std::string out = doc.dump(1);
    if (!literal.empty()) {
        size_t at = out.find("\"\\u0001sentinel\"");
        if (at != std::string::npos) out.replace(at, std::strlen("\"\\u0001sentinel\""), literal);
    }
    return out;
}

// Checks one outcome; returns "" when it is acceptable, else what is wrong.
std::string Verdict(const Outcome& o) {
    if (o.timedOut) return "timed out";
    if (o.signal) return "killed by signal " + std::to_string(o.signal);
    if (o.err.find("Sanitizer") != std::string::npos || o.err.find("runtime error:") != std::string::npos)
        return "sanitizer report";
    if (o.exitCode == 0) return "";
    if (o.exitCode != 4) return "exit " + std::to_string(o.exitCode);
    size_t lines = size_t(std::count(o.err.begin(), o.err.end(), '\n'));
    if (lines != 1 || o.err.rfind("upshift: broken content: ", 0) != 0) return "exit 4 without exactly one error line";
    return "";
}

std::string Tail(const std::string& s, size_t n = 600) { return s.size() > n ? "..." + s.substr(s.size() - n) : s; }

// Programs run at once: enough to finish in seconds, few enough to share the
// machine with the rest of the suite (UPSHIFT_FUZZ_WORKERS for long runs).
int Workers() {
    const char* env = std::getenv("UPSHIFT_FUZZ_WORKERS");
    int n = env ? std::atoi(env) : 4;
    return n >= 1 && n <= 64 ? n : 4;
}

TEST(ContentFuzz, SeededMutationsLoadOrFailWithOneLine) {
    UPSHIFT_SKIP_IN_WASM("no child processes under node to run the program in");
    const char* casesEnv = std::getenv("UPSHIFT_FUZZ_CASES");
    const char* seedEnv = std::getenv("UPSHIFT_FUZZ_SEED");
    size_t count = casesEnv ? size_t(std::strtoul(casesEnv, nullptr, 10)) : 240;
    uint32_t seed = seedEnv ? uint32_t(std::strtoul(seedEnv, nullptr, 10)) : 20261224u;
    std::vector<std::string> files = ContentFiles();
    ASSERT_GT(files.size(), 100u);
    std::map<std::string, int> tally;  // outcome -> cases
    int bad = 0;
    RunCases(
        count, Workers(),
        [&](size_t i, Slot& s) {
            std::mt19937 rng(seed + uint32_t(i) * 7919u);
            const std::string& file = files[std::uniform_int_distribution<size_t>(0, files.size() - 1)(rng)];
            int kind = int(i % std::size(kMutations));
            std::string what;
            std::string text = Mutate(ReadText(kContent / file), kind, rng, what);
            Replace(s, file, text);
            return "case " + std::to_string(i) + " (seed " + std::to_string(seed) + "): " + file + ": " +
                   kMutations[kind] + ": " + what.substr(0, 200);
        },
        [&](size_t, const std::string& label, const Outcome& o) {
            std::string v = Verdict(o);
            tally[o.signal ? "signal " + std::to_string(o.signal)
                           : (v == "sanitizer report" ? v : "exit " + std::to_string(o.exitCode))]++;
            if (v.empty()) return;
            ++bad;
            ADD_FAILURE() << label << ": " << v << "\n" << Tail(o.err);
        });
    std::string summary;
    for (auto& [k, n] : tally) summary += " " + k + ": " + std::to_string(n) + ";";
    std::printf("content fuzz: %zu cases,%s %d unacceptable\n", count, summary.c_str(), bad);
    EXPECT_GT(tally["exit 4"], int(count / 4)) << "most mutations break the content";
}

// The faults found before, each as a named case with the line it must give.
TEST(ContentFuzz, KnownFaultsAreRefusedWithTheirLine) {
    UPSHIFT_SKIP_IN_WASM("no child processes under node to run the program in");
    struct Case {
        const char* name;
        const char* file;
        std::function<std::string(std::string)> edit;
        const char* expected;  // part of the one error line
    };
    auto atRoot = [](const std::string& field) {
        return [field](std::string t) { return t.insert(t.find('{') + 1, field + ","); };
    };
    const std::string longName(300, 'A');
    Case cases[] = {
        {"unknown field in a template used as a child", "prefabs/MultiplierPrefab.json", atRoot("\"zz\": 1"),
         "prefabs/MultiplierPrefab.json: Multiplier: zz: unknown field"},
        {"number beyond any float", "prefabs/MultiplierPrefab.json", atRoot("\"position\": [0, 1e999, 0]"),
         "prefabs/MultiplierPrefab.json: malformed JSON: number overflow"},
        {"number beyond a float", "prefabs/MultiplierPrefab.json", atRoot("\"position\": [0, 1e300, 0]"),
         "prefabs/MultiplierPrefab.json: number 1e+300"},
        {"reference name longer than a file name", "prefabs/MultiplierPrefab.json",
         atRoot("\"prefab\": \"prefab:" + longName + "\""), "is longer than 128 characters"},
        {"unknown shader", "materials/BuildingCandy.json",
         [](std::string t) {
             Json j = Json::parse(t, nullptr, true, true);
             j["shader"] = "Nope";
             return j.dump();
         },
         "materials/BuildingCandy.json: shader: unknown shader 'Nope'"},
        {"children nested 5000 deep", "prefabs/MultiplierPrefab.json",
         [](std::string t) {
             std::string deep = "{}";
             for (int i = 0; i < 5000; ++i) deep = "{\"children\": [" + deep + "]}";
             return t.insert(t.find('{') + 1, "\"children\": [" + deep + "],");
         },
         "nested deeper than"},
        {"whole number beyond an int", "sprites/RoundedRectSmall.json",
         [](std::string) { return std::string(R"({"shape": "roundedRect", "size": 99999999999999999999})"); },
         "sprites/RoundedRectSmall.json: size: expected a whole number"},
        {"no settings", "settings.json", [](std::string) { return std::string(); }, "has no settings.json"},
    };
    ASSERT_TRUE(fs::exists(kContent / "materials/BuildingCandy.json"));
    RunCases(
        std::size(cases), Workers(),
        [&](size_t i, Slot& s) {
            Replace(s, cases[i].file, cases[i].edit(ReadText(kContent / cases[i].file)));
            if (std::string(cases[i].name) == "no settings") fs::remove(s.Content() / "settings.json");
            return std::string(cases[i].name);
        },
        [&](size_t i, const std::string& label, const Outcome& o) {
            EXPECT_EQ(o.exitCode, 4) << label << "\n" << Tail(o.err);
            EXPECT_EQ(Verdict(o), "") << label << "\n" << Tail(o.err);
            EXPECT_NE(o.err.find(cases[i].expected), std::string::npos) << label << "\n" << Tail(o.err);
        });
}

}  // namespace
}  // namespace up::test
