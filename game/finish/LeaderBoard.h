// The made-up leaderboard of the final end-of-level screen. For now it holds
// what the rival riders share with it: the display names and the flags that
// rivals are given. The board itself (rows, climb, saved rank) builds on this.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Reflect.h"

namespace up {

class Sprite;

class LeaderBoard : public Component {
public:
    static inline Ref<LeaderBoard> instance;

    // Designer data.
    std::vector<std::shared_ptr<Sprite>> countries;  // flag images for rivals

    void Awake() override;

    // A display name at a uniformly random index of kNames; the name entered
    // twice is so twice as likely as each other one.
    std::string GetRandomName() const;
    // A uniformly random entry of `countries`; null (logged once) when the list is empty.
    std::shared_ptr<Sprite> GetRandomCountry() const;

    static constexpr size_t kNameCount = 54;
    static const std::array<const char*, kNameCount>& Names();

    static void Reflect(Reflector<LeaderBoard>& r);
};

}  // namespace up
