// Test double: remembers every address the game asked to open and answers
// as the desktop browser would, without opening anything.
#pragma once

#include "platform/services/Browser.h"

#include <string>
#include <vector>

namespace up {

class RecordingBrowser : public Browser {
public:
    bool Open(const std::string& url) override {
        requested.push_back(url);
        return IsWebUrl(url);
    }

    std::vector<std::string> requested;
};

}  // namespace up
