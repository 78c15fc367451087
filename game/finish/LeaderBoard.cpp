#include "game/finish/LeaderBoard.h"

#include <algorithm>
#include <cmath>

#include "game/finish/LBPlayer.h"
#include "game/flow/Haptics.h"
#include "game/flow/SaveKeys.h"
#include "game/ui/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/app/Platform.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Sprite.h"

namespace up {

namespace {
constexpr int kRowsAroundRanks = 4;      // rows made below the old rank and above the new one
constexpr float kBaseClimb = 0.4f;       // ranks climbed on top of the scaled jump
constexpr float kScrollDelay = 0.3f;     // seconds from the row's popup to the scroll
constexpr float kPopoutDelay = 0.2f;     // seconds from the scroll's end to the popout
constexpr float kReadjustDelay = 0.3f;   // seconds from the popout to the overtaken rows moving
constexpr int kListIndexAtZero = 4;      // list index that the layout puts at height 0
constexpr float kRivalMilesMin = 0.1f, kRivalMilesMax = 0.2f;  // per rank above the new one, times that count

void Place(LBPlayer& row, float y) { row.transform().SetLocalPosition({0, y, 0}); }
}  // namespace

void LeaderBoard::Reflect(Reflector<LeaderBoard>& r) {
    r.Field("playerDist", &LeaderBoard::playerDist);
    r.Field("scrollingTime", &LeaderBoard::scrollingTime);
    r.Field("adjustTime", &LeaderBoard::adjustTime);
    r.Field("startingNumber", &LeaderBoard::startingNumber);
    r.Field("firstJumpSize", &LeaderBoard::firstJumpSize);
    r.Field("maxShortcutCount", &LeaderBoard::maxShortcutCount);
    r.Field("shortcutRange", &LeaderBoard::shortcutRange);
    r.Field("leaderboardParent", &LeaderBoard::leaderboardParent);
    r.Field("lbPlayerPrefab", &LeaderBoard::lbPlayerPrefab);
    r.Field("countries", &LeaderBoard::countries);
}

void LeaderBoard::Awake() { instance = Ref<LeaderBoard>(this); }

// ---- The board ----------------------------------------------------------------------

int LeaderBoard::NewPosition(int position, int starting, float jump) {
    const int board = std::max(1, starting);
    const float climb = kBaseClimb + jump * float(position) / float(board);
    const float next = Mathf::Round(float(position) - climb);  // halves to the even rank
    return std::clamp(int(next), 1, board);
}

int LeaderBoard::ReadPlayerPosition() const {
    const int board = std::max(1, startingNumber);
    // A value stored as another type reads as the default (the store logs it).
    const int saved = Platform::store ? Platform::store->GetInt(SaveKeys::kPlayerPosition, board) : board;
    const int kept = std::clamp(saved, 1, board);
    if (kept != saved)
        Log::ErrorOnce("LeaderBoard.PlayerPosition", "LeaderBoard: saved \"PlayerPosition\" " + std::to_string(saved) +
                                                         " is outside 1.." + std::to_string(board) + "; using " +
                                                         std::to_string(kept));
    return kept;
}

bool LeaderBoard::RowShown(int p, int climb) const {
    // "At most" shortcutRange from the new rank, "less than" from the old one.
    return climb <= maxShortcutCount || std::abs(newPlayerPosition_ - p) <= shortcutRange ||
           std::abs(playerPosition_ - p) < shortcutRange;
}

void LeaderBoard::ShowLeaderboard(float milesTraveled, float startDelay) {
    if (!std::isfinite(milesTraveled) || milesTraveled < 0) milesTraveled = 0;
    // 1.
    playerPosition_ = ReadPlayerPosition();
    if (UIManager::instance) UIManager::instance->SetShopScreen(false);
    // 2. Saved before anything moves, so leaving the screen early keeps the new rank.
    newPlayerPosition_ = NewPosition(playerPosition_, startingNumber, firstJumpSize);
    if (Platform::store) Platform::store->SetInt(SaveKeys::kPlayerPosition, newPlayerPosition_);
    // 3.
    const int climb = playerPosition_ - newPlayerPosition_;
    const float distance = playerDist * float(climb <= maxShortcutCount ? climb : 2 * shortcutRange);
    // 4.
    playerListIndex_ = kListIndexAtZero;
    // 5. From the bottom row up.
    const int bottom = playerPosition_ + kRowsAroundRanks;
    for (int p = bottom; p >= newPlayerPosition_ - kRowsAroundRanks; --p) {
        if (p < 1) continue;
        if (p == playerPosition_) {
            realPlayer_ = Ref<LBPlayer>(GeneratePlayer(p, true, milesTraveled));
            continue;
        }
        float miles;
        if (p > newPlayerPosition_) {  // evenly from 0 at the bottom row up to the player's miles at the new rank
            miles = milesTraveled * Mathf::InverseLerp(float(bottom), float(newPlayerPosition_), float(p));
        } else {  // k ranks above the new one: 0.1 k^2 to 0.2 k^2 more than the player
            const int k = newPlayerPosition_ - p;
            const float r = Random::Range(kRivalMilesMin * float(k), kRivalMilesMax * float(k));
            miles = milesTraveled + float(k) * r;
        }
        miles = std::max(0.0f, miles);
        if (RowShown(p, climb)) GeneratePlayer(p, false, miles);
    }
    // 6.
    for (size_t i = 0; i < players.size(); ++i) {
        if (!players[i]) continue;
        const float y = playerDist * (float(i) - float(playerListIndex_));
        Place(*players[i], y);
        players[i]->startYPos = y;
    }
    // 7. At the top the board stands still.
    if (playerPosition_ == 1) return;
    // 8. The player's row leaves the scrolling container and stays where it is
    //    on screen (the container sits at its parent's middle, unscaled).
    if (realPlayer_ && leaderboardParent) {
        Transform& row = realPlayer_->transform();
        Transform* container = &leaderboardParent->transform();
        const Vector3 onScreen = container->localPosition() + row.localPosition();
        row.SetParent(container->parent(), false);
        row.SetLocalPosition(onScreen);
    }
    const float scrollAt = startDelay + kScrollDelay;
    const float popoutAt = scrollAt + (scrollingTime + kPopoutDelay);
    Invoke(&LeaderBoard::PlayerPopup, startDelay);
    StartCoroutine(Scrolling(distance, scrollAt));
    Invoke(&LeaderBoard::PlayerPopout, popoutAt);
    StartCoroutine(ReadjustOrder(popoutAt + kReadjustDelay));
    climbEndTime_ = Time::time + popoutAt + kReadjustDelay + adjustTime;
}

LBPlayer* LeaderBoard::GeneratePlayer(int position, bool real, float miles) {
    if (!lbPlayerPrefab || !leaderboardParent) {
        Log::ErrorOnce("LeaderBoard.rows", "LeaderBoard: no row template or container; the board stays empty");
        return nullptr;
    }
    GameObject* go = Instantiate(lbPlayerPrefab, &leaderboardParent->transform());
    LBPlayer* row = go ? go->GetComponent<LBPlayer>() : nullptr;
    if (!row) {
        Log::ErrorOnce("LeaderBoard.rowType", "LeaderBoard: the row template has no LBPlayer");
        return nullptr;
    }
    go->transform().SetLocalPosition({0, 0, 0});
    if (real)
        row->Setup(position, "YOU", nullptr, miles);
    else
        row->Setup(position, GetRandomName(), GetRandomCountry(), miles);
    players.push_back(Ref<LBPlayer>(row));
    return row;
}

// ---- The climb ----------------------------------------------------------------------

void LeaderBoard::PlayerPopup() {
    if (realPlayer_ && realPlayer_->anim) realPlayer_->anim->Play("Popup");
}

Coroutine LeaderBoard::Scrolling(float scrollingDistance, float delay) {
    // 1.
    co_await WaitSeconds(delay);
    // 2.
    StartCoroutine(CountUp(playerPosition_, playerPosition_ - newPlayerPosition_));
    // 3. A scrolling time of 0 (or less) scrolls at once.
    const float d = scrollingDistance;
    float s = 0;
    // 4.
    while (true) {
        s = scrollingTime > 0 ? std::clamp(s + Time::deltaTime * d / scrollingTime, 0.0f, d) : d;
        for (const Ref<LBPlayer>& row : players)
            if (row && row != realPlayer_) Place(*row, row->startYPos - s);
        if (s >= d) break;
        co_await NextFrame();
    }
}

Coroutine LeaderBoard::CountUp(int startNumber, int numbers) {
    LBPlayer* label = realPlayer_.Get();
    // 1.-2. A scrolling time of 0 (or less) counts at once.
    float sum = 0;
    while (scrollingTime > 0 && sum < float(numbers)) {
        sum += Time::deltaTime * float(numbers) / scrollingTime;
        const int shown = std::clamp(int(std::floor(float(startNumber) - sum)), startNumber - numbers, startNumber);
        if ((label = realPlayer_.Get())) label->ShowNumber(shown);
        co_await NextFrame();
    }
    // 3.
    if ((label = realPlayer_.Get())) label->ShowNumber(startNumber - numbers);
}

void LeaderBoard::PlayerPopout() {
    if (!realPlayer_) return;
    if (realPlayer_->anim) realPlayer_->anim->Play("Popout");
    realPlayer_->ShowNumber(newPlayerPosition_);
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::MediumImpact);
}

Coroutine LeaderBoard::ReadjustOrder(float delay) {
    // 1.
    co_await WaitSeconds(delay);
    // 2. The rivals from the new rank to just above the old one make room.
    std::vector<Ref<LBPlayer>> overtaken;
    for (const Ref<LBPlayer>& row : players) {
        if (!row || row == realPlayer_) continue;
        if (row->currentNumber >= newPlayerPosition_ && row->currentNumber < playerPosition_) {
            row->startYPos = row->transform().localPosition().y;
            overtaken.push_back(row);
        }
    }
    // 3. An adjust time of 0 (or less) moves them at once.
    float s = 0;
    while (true) {
        s = adjustTime > 0 ? std::clamp(s + Time::deltaTime * playerDist / adjustTime, 0.0f, playerDist) : playerDist;
        for (const Ref<LBPlayer>& row : overtaken)
            if (row) Place(*row, row->startYPos - s);
        if (s >= playerDist) break;
        co_await NextFrame();
    }
    // 4.
    for (const Ref<LBPlayer>& row : overtaken) {
        if (!row) continue;
        row->currentNumber += 1;
        row->ShowNumber(row->currentNumber);
    }
}

// ---- Names and flags ------------------------------------------------------------------

const std::array<const char*, LeaderBoard::kNameCount>& LeaderBoard::Names() {
    // "Speedy" is entered twice on purpose: the most common name on the board.
    static const std::array<const char*, kNameCount> names = {
        "Speedy",     "Max",        "Luna",      "Turbo",     "Kai",        "Mia",       "Blaze",     "Noah",
        "Zoe",        "Rocket",     "Leo",       "Ava",       "Dash",       "Finn",      "Ivy",       "Nitro",
        "Oscar",      "Ruby",       "Ace",       "Hugo",      "Nora",       "Zippy",     "Theo",      "Ella",
        "Viper",      "Sam",        "Lily",      "Bolt",      "Jonas",      "Maya",      "Comet",     "Felix",
        "Chloe",      "Drift",      "Arlo",      "Emma",      "Flash",      "Milo",      "Sofia",     "Racer",
        "Ezra",       "Hana",       "Jet",       "Lucas",     "Aria",       "Storm",     "Otto",      "Yuki",
        "Pixel",      "Marco",      "Ines",      "Rex",       "Tara",       "Speedy"};
    return names;
}

std::string LeaderBoard::GetRandomName() const { return Names()[size_t(Random::Range(0, int(kNameCount)))]; }

std::shared_ptr<Sprite> LeaderBoard::GetRandomCountry() const {
    if (countries.empty()) {
        Log::ErrorOnce("LeaderBoard.countries", "LeaderBoard: no flags in countries; rivals ride without one");
        return nullptr;
    }
    return countries[size_t(Random::Range(0, int(countries.size())))];
}

}  // namespace up
