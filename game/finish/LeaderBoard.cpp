#include "game/finish/LeaderBoard.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/Sprite.h"

namespace up {

void LeaderBoard::Reflect(Reflector<LeaderBoard>& r) { r.Field("countries", &LeaderBoard::countries); }

void LeaderBoard::Awake() { instance = Ref<LeaderBoard>(this); }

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
