/*
 * Checks which addresses count as web addresses and what two browsers do with the rest. One table
 * of addresses drives both the plain check and the desktop browser, whose system call is replaced
 * by a lambda that records what gets through. The recording browser must give matching answers:
 * true for a web address, false otherwise.
 */
#include "platform/services/RecordingBrowser.h"
#include "platform/services/SdlBrowser.h"
#include "tests/platform/WasmLimits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace up {
namespace {

struct UrlCase {
    const char* url;
    bool web;
};

const UrlCase kUrls[] = {
    {"https://example.com/credits", true},
    {"http://example.com", true},
    {"HTTPS://Example.com/a?b=c#d", true},
    {"https://user@example.com:8443/x", true},
    {"https://", false},
    {"https:///path", false},
    {"https://:80/", false},
    {"http:example.com", false},
    {"ftp://example.com/file", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"mailto:someone@example.com", false},
    {"example.com", false},
    {"", false},
    {" https://example.com", false},
    {"https://example.com/a b", false},
    {"https://example.com/\n", false},
    {"httpsx://example.com", false},
};

TEST(Browser, OnlyWebAddressesCount) {
    for (const UrlCase& c : kUrls) EXPECT_EQ(Browser::IsWebUrl(c.url), c.web) << "'" << c.url << "'";
}

TEST(SdlBrowser, RefusedAddressesNeverReachTheSystem) {
    UPSHIFT_SKIP_IN_WASM("no capture of standard error under node");
    std::vector<std::string> opened;
    // Returning true here makes a false from Open mean that the address was refused, not that the
    // system failed to open it.
    SdlBrowser browser([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    std::vector<std::string> expected;
    ::testing::internal::CaptureStderr();
    for (const UrlCase& c : kUrls) {
        EXPECT_EQ(browser.Open(c.url), c.web) << c.url;
        if (c.web) expected.push_back(c.url);
    }
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened, expected);
    EXPECT_NE(log.find("javascript:alert(1)"), std::string::npos) << "a refusal is logged";
}

TEST(SdlBrowser, ASystemFailureIsReturned) {
    // The address is a valid one, so the false can come just from the opener.
    SdlBrowser browser([](const std::string&) { return false; });
    EXPECT_FALSE(browser.Open("https://example.com"));
}

TEST(RecordingBrowser, RecordsEveryRequestAndAnswersLikeTheDesktop) {
    RecordingBrowser browser;
    EXPECT_TRUE(browser.Open("https://example.com"));
    EXPECT_FALSE(browser.Open("file:///x"));
    // A refused request goes into the list too: requested holds what was asked for, not what would
    // have opened.
    EXPECT_EQ(browser.requested, (std::vector<std::string>{"https://example.com", "file:///x"}));
}

}  // namespace
}  // namespace up
