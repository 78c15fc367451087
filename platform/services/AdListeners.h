// The listener list behind an AdService. Calls reach the listeners in the
// order they were added; a listener added or removed during a call takes
// effect for the next one (a removed one is not called again).
#pragma once

#include "platform/services/AdService.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace up {

class AdListeners {
public:
    AdListenerId Add(AdListener listener);
    void Remove(AdListenerId id);
    size_t Count() const { return entries_.size(); }

    void Started(const AdShow& show);
    void Stopped(const AdShow& show);
    void AvailabilityChanged(bool available);

private:
    template <typename Call>
    void Each(Call call);

    std::vector<std::pair<AdListenerId, AdListener>> entries_;
    AdListenerId nextId_ = 1;
};

}  // namespace up
