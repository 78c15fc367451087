// The system browser. Only web addresses (http and https) are ever opened:
// an address from settings must not be able to launch other handlers.
#pragma once

#include <string>
#include <string_view>

namespace up {

class Browser {
public:
    virtual ~Browser() = default;
    // Hands `url` to the system; false when refused (not a web address) or the system failed.
    virtual bool Open(const std::string& url) = 0;

    // "http://" or "https://" (any letter case) followed by a host, with no
    // spaces or control characters anywhere.
    static bool IsWebUrl(std::string_view url);
};

}  // namespace up
