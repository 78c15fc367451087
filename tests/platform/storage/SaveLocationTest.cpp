/*
 * Checks how the default save path is chosen from the environment and how the folder of a save
 * file is found. Each test that depends on XDG_DATA_HOME or HOME sets them through a scoped guard,
 * so the process gets its own values back.
 */
#include "platform/storage/SaveLocation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace up {
namespace {

// Sets or clears an environment variable for one test and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied before the variable changes, since setenv may overwrite the old text.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was unset, which is different from one set to "".
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SaveLocation, DefaultPathFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Unset, empty and relative values of XDG_DATA_HOME all fall back to HOME.
    const Case cases[] = {
        {"/data/xdg", "/home/player", "/data/xdg/upshift/save.db"},
        {nullptr, "/home/player", "/home/player/.local/share/upshift/save.db"},
        {"", "/home/player", "/home/player/.local/share/upshift/save.db"},
        {"relative/xdg", "/home/player", "/home/player/.local/share/upshift/save.db"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultSavePath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(SaveLocation, WithoutHomeTheAccountsHomeFolderIsUsed) {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    std::string path = DefaultSavePath();
    EXPECT_TRUE(path.ends_with("upshift/save.db")) << path;
}

TEST(SaveLocation, SaveFolderIsTheParentOfTheFile) {
    EXPECT_EQ(SaveFolder("/a/b/save.db"), "/a/b");
    EXPECT_EQ(SaveFolder("rel/save.db"), "rel");
    EXPECT_EQ(SaveFolder("save.db"), ".");
}

}  // namespace
}  // namespace up
