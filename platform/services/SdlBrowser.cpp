/*
 * Hands web addresses to the system through SDL_OpenURL. Open checks the address first, so the
 * opener, whether the default or one passed in, is called just for addresses that IsWebUrl
 * accepts.
 */
#include "platform/services/SdlBrowser.h"

#include "platform/core/Log.h"

#include <SDL.h>

namespace up {

SdlBrowser::SdlBrowser()
    : opener_([](const std::string& url) {
          if (SDL_OpenURL(url.c_str()) == 0) return true;
          Log::ErrorOnce("browser-open", "browser: cannot open " + url + ": " + SDL_GetError());
          return false;
      }) {}

bool SdlBrowser::Open(const std::string& url) {
    if (!IsWebUrl(url)) {
        // The address is part of the once-key, so a second, different refused address is still
        // logged.
        Log::ErrorOnce("browser-refused:" + url, "browser: refused to open '" + url + "': not an http or https address");
        return false;
    }
    return opener_(url);
}

}  // namespace up
