// What the ads of a stretch of play came to, as the report line shows it.
#pragma once

namespace up {

struct AdCounts {
    int interstitials = 0;  // interstitials that played
    int videos = 0;         // rewarded videos that played
    int rewards = 0;        // rewarded results that granted (watched to the end)
    int failed = 0;         // rewarded requests that granted nothing (not filled or closed early)
};

}  // namespace up
