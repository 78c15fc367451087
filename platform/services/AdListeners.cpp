/*
 * Hands out rising ids for listeners and sends every ad event through one shared loop. That loop
 * walks a snapshot of the ids and looks each one up again, so callbacks may change the list while
 * it runs.
 */
#include "platform/services/AdListeners.h"

#include <algorithm>

namespace up {

AdListenerId AdListeners::Add(AdListener listener) {
    AdListenerId id = nextId_++;
    entries_.emplace_back(id, std::move(listener));
    return id;
}

void AdListeners::Remove(AdListenerId id) {
    std::erase_if(entries_, [id](const auto& e) { return e.first == id; });
}

template <typename Call>
void AdListeners::Each(Call call) {
    // Ids stay valid when a callback adds or removes entries; iterators into the vector would not.
    std::vector<AdListenerId> ids;
    ids.reserve(entries_.size());
    for (const auto& e : entries_) ids.push_back(e.first);
    for (AdListenerId id : ids) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e.first == id; });
        // An earlier callback of this round removed it.
        if (it == entries_.end()) continue;
        AdListener copy = it->second;  // the entry may go away during the call
        call(copy);
    }
}

void AdListeners::Started(const AdShow& show) {
    Each([&show](AdListener& l) { if (l.adStarted) l.adStarted(show); });
}

void AdListeners::Stopped(const AdShow& show) {
    Each([&show](AdListener& l) { if (l.adStopped) l.adStopped(show); });
}

void AdListeners::AvailabilityChanged(bool available) {
    Each([available](AdListener& l) { if (l.rewardedAvailabilityChanged) l.rewardedAvailabilityChanged(available); });
}

}  // namespace up
