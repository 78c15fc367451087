/*
 * Fills a leaderboard row once when the board creates it; after that the climb rewrites just the
 * rank label, through ShowNumber.
 */
#include "game/finish/LBPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/content/Reflect.h"
#include "platform/core/FloatText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace up {

void LBPlayer::Reflect(Reflector<LBPlayer>& r) {
    r.Field("rect", &LBPlayer::rect);
    r.Field("anim", &LBPlayer::anim);
    r.Field("img_Country", &LBPlayer::img_Country);
    r.Field("bg", &LBPlayer::bg);
    r.Field("txt_Name", &LBPlayer::txt_Name);
    r.Field("txt_Miles", &LBPlayer::txt_Miles);
    r.Field("txt_Number", &LBPlayer::txt_Number);
}

void LBPlayer::Setup(int position, const std::string& name, std::shared_ptr<Sprite> country, float miles) {
    // LeaderBoard::ReadjustOrder picks the overtaken rows by this stored rank, not by the label.
    currentNumber = position;
    ShowNumber(position);
    if (txt_Name) txt_Name->text = name;
    if (txt_Miles) txt_Miles->text = FormatMiles(miles) + " mi";
    if (img_Country) img_Country->sprite = country;
    if (!country) {  // the player's own row: no flag, on white; rivals keep the template's background
        if (img_Country) img_Country->gameObject().SetActive(false);
        if (bg) bg->color = Color::White();
    }
}

// Changes the label and leaves currentNumber alone, so the count-up can show passing ranks; a
// lasting change must set currentNumber too.
void LBPlayer::ShowNumber(int number) {
    if (txt_Number) txt_Number->text = std::string("#").append(std::to_string(number));
}

std::string LBPlayer::FormatMiles(float m) {
    constexpr float kMaxMiles = 1e9f;  // far beyond any ride; keeps the whole-mile form an integer
    // NaN, infinity and negatives become 0 here, ahead of the cap: std::min would let NaN through
    // to the integer cast, which is undefined for it.
    if (!std::isfinite(m) || m < 0) m = 0;
    m = std::min(m, kMaxMiles);
    if (m < 100) return FormatF1(m);
    // 250.7 gives "250".
    return std::to_string(static_cast<long long>(std::floor(m)));
}

}  // namespace up
