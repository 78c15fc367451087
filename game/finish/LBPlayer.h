// One row of the leaderboard: rank, flag, name and miles. The player's own
// row has no flag and a white background.
#pragma once

#include <memory>
#include <string>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Animator;
class Image;
class RectTransform;
class Sprite;
class Text;

class LBPlayer : public Component {
public:
    // Designer data (the row template's own parts).
    Ref<RectTransform> rect;
    Ref<Animator> anim;          // states "Popup" and "Popout"
    Ref<Image> img_Country, bg;
    Ref<Text> txt_Name, txt_Miles, txt_Number;

    // State.
    float startYPos = 0;    // the row's height (interface units) when its current movement began
    int currentNumber = 0;  // the rank the row shows

    // Shows rank `position`, the name, the flag (none: the player's row, on
    // white) and the miles.
    void Setup(int position, const std::string& name, std::shared_ptr<Sprite> country, float miles);
    // "#" + the rank.
    void ShowNumber(int number);

    static void Reflect(Reflector<LBPlayer>& r);

private:
    // One decimal below 100 miles, whole miles (rounded down) from 100 on.
    static std::string FormatMiles(float m);
};

}  // namespace up
