// Images of generated sprites kept between runs, so that a start after the
// first reads each shape instead of drawing it (drawing them all is the
// costliest part of loading content: ~0.1 s of processor time). An entry is
// found by the text of the sprite's description and this program's build
// (its executable's size and time), so an edited sprite or a rebuilt program
// draws afresh. Off until a folder is given; the WebAssembly build keeps none.
// Safe from any thread.
#pragma once

#include <string>

namespace up {

struct GeneratedImage;

class SpriteImageCache {
public:
    // Keeps images under `folder`/<build>/ and removes what other builds
    // kept there and have not written to for a day. Empty: keeps none (the
    // default). A folder that cannot be made leaves the cache off.
    static void SetFolder(const std::string& folder);
    // Whether images are kept (a usable folder was given).
    static bool On();
    // The image kept for a description with this text; false when there is
    // none or the file is damaged (it is then drawn and kept again).
    static bool Find(const std::string& descriptionText, GeneratedImage& out);
    // Keeps `image` for the description. A file that cannot be written costs
    // nothing but the next start's drawing; nothing is said of it, as the
    // game looks and plays the same either way.
    static void Keep(const std::string& descriptionText, const GeneratedImage& image);
};

}  // namespace up
