// upshift: the game's program entry.
#include <cstdio>

#include "game/GameTypes.h"
#include "game/demo/TemplateSpawner.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
    up::GameHooks hooks;
    hooks.defaultContentDir = UPSHIFT_SOURCE_DIR "/content";
    hooks.registerTypes = [] { up::RegisterGameTypes(); };
    hooks.summary = [] {
        char buf[128];
        std::snprintf(buf, sizeof buf, "spawned=%d passed=%d checksum=%.4f", up::TemplateSpawner::spawned,
                      up::LineMover::destroyed, up::LineMover::checksum);
        return std::string(buf);
    };
    return up::App::Main(argc, argv, hooks);
}
