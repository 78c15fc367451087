// A headless game scene for the finish tests (see GameFixture), without the
// interface's pointer events, with a scene loader that only records requests.
#pragma once

#include <string>
#include <vector>

#include "tests/game/GameFixture.h"

namespace up::test {

class FinishFixture : public GameFixture {
protected:
    FinishFixture() { pointerEvents = false; }

    void SetUp() override {
        GameFixture::SetUp();
        scene.sceneLoader = [this](Scene&, int index) {
            sceneLoads.push_back(index);
            return true;
        };
    }

    std::vector<int> sceneLoads;
};

}  // namespace up::test
