// The rider meeting a gate on the real road: collected within 1 unit of the
// arch's x, left alone further out, spent when the ride is held, and taken once.
#include "tests/game/powerups/PowerupFixture.h"

#include "game/economy/Money.h"

namespace up::test {
namespace {

class GateContacts : public PowerupFixture {
protected:
    // Rides a free Rainbow gate with the rider `dx` beside its arch until it has passed.
    bool RideThrough(float dx) {
        // Written again on every call and ahead of the reload, so that each ride meets a free gate
        // of its own.
        store.SetInt(SaveKeys::kSpawnFreeBoost, 1);
        ReloadLevel(0);
        Pickup* gate = FirstGate();
        EXPECT_TRUE(gate);
        if (!gate) return false;
        // The Ref turns false once the gate is destroyed, while the raw pointer would dangle; the
        // loop and the result below rely on that.
        Ref<Pickup> ref(gate);
        StandBeside(*gate, dx);
        StartRun();
        // Ends when the gate is 3 units behind the origin or gone, with 600 frames as a limit
        // should it never arrive. A gate that was destroyed counts as not collected.
        for (int i = 0; i < 600 && ref && ref->transform().position().z > -3; ++i) Frame();
        return ref && ref->hasBeenCollected();
    }
};

TEST_F(GateContacts, CollectedWithinOneUnitOfTheArch) {
    struct Case {
        float dx;
        // The limit itself is outside: 0.9 collects on either side, exactly 1.0 does not.
        bool collected;
    } cases[] = {{0, true}, {-0.9f, true}, {0.9f, true}, {1.0f, false}, {-1.3f, false}};
    for (const Case& c : cases) {
        bool got = RideThrough(c.dx);
        EXPECT_EQ(got, c.collected) << "rider " << c.dx << " beside the arch";
        // The powerup has to agree with the gate's own flag, so a gate marked as collected without
        // any effect also fails.
        EXPECT_EQ(Rider().hasMagnetPowerup, c.collected) << "rider " << c.dx << " beside the arch";
    }
}

TEST_F(GateContacts, AGateMetWhileTheRideIsHeldIsSpent) {
    struct Case {
        const char* name;
        // The lambdas capture nothing and go through the singletons, so they act on whatever level
        // is loaded when they are called.
        void (*hold)();
    } cases[] = {
        {"rider cannot move", [] { Movement::instance->canMove = false; }},
        {"a modal popup is open", [] { Money::instance->offlineEarningsPopupActive = true; }},
        {"the road stands still", [] { World::instance->isMoving = false; }},
    };
    for (const Case& c : cases) {
        ReloadLevel(1);
        StartRun();
        Pickup* gate = FirstGate();
        ASSERT_TRUE(gate) << c.name;
        Ref<Pickup> ref(gate);
        StandBeside(*gate, 0);
        // The hold comes last, after the run has started and right before the contact, so it is
        // the only thing that differs from an ordinary meeting.
        c.hold();
        Rider().OnTriggerEnter(Trigger(*gate));
        EXPECT_FALSE(ref->hasBeenCollected()) << c.name;
        // The gate still exists right after the contact, which lets its flag be read above; it is
        // gone after this frame.
        Frame();
        EXPECT_FALSE(ref) << c.name << ": the gate is destroyed";
        EXPECT_FALSE(Powerups().PopupOpen()) << c.name;
    }
}

TEST_F(GateContacts, ATouchInTheSameContactTwiceActsOnce) {
    store.SetInt(SaveKeys::kSpawnFreeBoost, 1);
    StartLevel(0);
    StartRun();
    Pickup* gate = FirstGate();
    ASSERT_TRUE(gate);
    StandBeside(*gate, 0);
    Rider().OnTriggerEnter(Trigger(*gate));
    // No frame runs between the two contacts, so the gate is still there and its own state has to
    // turn the second one away.
    Rider().OnTriggerEnter(Trigger(*gate));
    Frame();
    EXPECT_EQ(Powerups().indicators.size(), 3u) << "one Rainbow activation: three icons, not six";
    EXPECT_EQ(Powerups().activated(), std::vector<std::string>{"Rainbow"});
}

}  // namespace
}  // namespace up::test
