// Desktop browser: SDL_OpenURL, after the web-address check.
#pragma once

#include "platform/services/Browser.h"

#include <functional>

namespace up {

class SdlBrowser : public Browser {
public:
    // What actually opens an address (returns success); SDL_OpenURL by default.
    // Tests pass their own to see what would reach the system.
    using Opener = std::function<bool(const std::string& url)>;

    SdlBrowser();
    explicit SdlBrowser(Opener opener) : opener_(std::move(opener)) {}

    bool Open(const std::string& url) override;

private:
    Opener opener_;
};

}  // namespace up
