/*
 * Checks when and in what order ad listeners are called while handlers remove listeners,
 * themselves included, in the middle of an event. The handlers write into locals captured by
 * reference, so the log shows who ran and in what order, and Count shows how many are still
 * registered.
 */
#include "platform/services/AdListeners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace up {
namespace {

TEST(AdListeners, ARemovedListenerIsNotCalledEvenDuringTheSameEvent) {
    AdListeners listeners;
    std::vector<std::string> log;
    // The first handler captures this by reference, so it reads the id that the second Add stores
    // before the event runs.
    AdListenerId second = 0;
    AdListenerId first = listeners.Add({.adStarted = [&](const AdShow&) {
        log.push_back("first");
        listeners.Remove(second);
    }});
    second = listeners.Add({.adStarted = [&](const AdShow&) { log.push_back("second"); }});
    listeners.Add({.adStarted = [&](const AdShow&) { log.push_back("third"); },
                   .rewardedAvailabilityChanged = [&](bool b) { log.push_back(b ? "third:on" : "third:off"); }});

    listeners.Started({});
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));

    log.clear();
    listeners.Remove(first);
    listeners.Started({});
    listeners.Stopped({});  // members left empty are skipped
    listeners.AvailabilityChanged(true);
    EXPECT_EQ(log, (std::vector<std::string>{"third", "third:on"}));
    EXPECT_EQ(listeners.Count(), 1u);
}

TEST(AdListeners, AListenerMayRemoveItselfInsideItsCall) {
    AdListeners listeners;
    int calls = 0;
    AdListenerId self = 0;
    self = listeners.Add({.adStopped = [&](const AdShow&) {
        ++calls;
        listeners.Remove(self);
    }});
    listeners.Stopped({});
    listeners.Stopped({});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(listeners.Count(), 0u);
}

}  // namespace
}  // namespace up
