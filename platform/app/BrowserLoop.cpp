#include "platform/app/BrowserLoop.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/app/App.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Screen.h"
#include "platform/storage/SaveDatabase.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISystem.h"

extern "C" void upshift_keep_audio_helpers();  // web/library.js

namespace up {

namespace {

struct PageRun {
    std::unique_ptr<Engine> engine;
    GameHooks hooks;
    long long mirroredWrites = -1;  // TotalWrites() when the save was last copied out
    bool ended = false;
    std::string state;              // the text upshift_state() hands out
    std::string buttons;            // the text upshift_buttons() hands out
    // CPU time inside the game of the last drawn frames, in ms (a ring of
    // kTimedFrames, `timedCount` of them filled; `timedNext` is written next).
    static constexpr int kTimedFrames = 600;
    double frameMs[kTimedFrames] = {};
    int timedCount = 0;
    int timedNext = 0;
    double firstFrameMs = -1;       // ms from the page's navigation start to the end of the first drawn frame
    std::string times;              // the text upshift_frame_times() hands out
};

PageRun* g_run = nullptr;

// The save lives in memory under /save; the page's upshiftSyncSave copies it
// to IndexedDB. Asked for once per frame in which a write was committed.
void MirrorSave() {
    SaveDatabase* db = g_run->engine->save();
    if (!db || db->InTransaction()) return;
    long long writes = db->TotalWrites();
    if (writes == g_run->mirroredWrites) return;
    g_run->mirroredWrites = writes;
    EM_ASM({
        if (Module.upshiftSyncSave) Module.upshiftSyncSave();
    });
}

bool Step(float seconds, bool draw = true) {
    if (g_run->ended) return false;
    double t0 = emscripten_get_now();
    bool goOn = g_run->engine->Frame(seconds, draw);
    MirrorSave();
    if (draw) {  // undrawn frames (stepped by a test) would read as cheap ones
        g_run->frameMs[g_run->timedNext] = emscripten_get_now() - t0;
        g_run->timedNext = (g_run->timedNext + 1) % PageRun::kTimedFrames;
        g_run->timedCount = std::min(g_run->timedCount + 1, PageRun::kTimedFrames);
        if (g_run->firstFrameMs < 0) g_run->firstFrameMs = emscripten_get_now();  // performance.now()
    }
    if (!goOn) {
        g_run->ended = true;
        g_run->engine->Stop();
        MirrorSave();
        emscripten_cancel_main_loop();
    }
    return goOn;
}

void PageFrame() { Step(g_run->engine->NextFrameSeconds()); }

}  // namespace

bool BrowserLoop::Run(std::unique_ptr<Engine>& engine, const GameHooks& hooks) {
    upshift_keep_audio_helpers();
    g_run = new PageRun{std::move(engine), hooks};  // lives as long as the page
    MirrorSave();
    // 0: at the display's refresh rate; false: main returns and the page goes on.
    emscripten_set_main_loop(&PageFrame, 0, false);
    return true;
}

}  // namespace up

// The page's (and the browser tests') view of the game: one JSON object with
// the frame count, whether the run goes on, whether an ad covers the game, when
// the first frame was drawn (ms
// since the page was opened, -1 before), and the game's own summary text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* upshift_state() {
    using up::g_run;
    if (!g_run) return "{}";
    std::string summary = g_run->hooks.summary ? g_run->hooks.summary() : "";
    std::string escaped;
    for (char c : summary) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    g_run->state = "{\"frame\":" + std::to_string(g_run->engine->frame()) +
                   ",\"running\":" + (g_run->ended ? "false" : "true") +
                   ",\"ad\":" + (up::UISystem::AdOverlay().visible ? "true" : "false") +
                   ",\"firstFrameMs\":" + std::to_string(int(g_run->firstFrameMs)) + ",\"summary\":\"" + escaped + "\"}";
    return g_run->state.c_str();
}

// The buttons a player can press now: each bound method with the centre of its
// button in window pixels from the top left, and the window's size, so a test
// can click what a person would see. While an ad covers the game only its close
// button counts ("AdClose", once it may be pressed): the interface below gets
// no presses then.
extern "C" EMSCRIPTEN_KEEPALIVE const char* upshift_buttons() {
    using up::g_run;
    if (!g_run) return "{}";
    std::string list;
    const up::AdOverlayView& ad = up::UISystem::AdOverlay();
    if (ad.visible && ad.closeEnabled) {
        auto c = ad.closeRect.center();  // normalised, from the top left
        list = "{\"method\":\"AdClose\",\"x\":" + std::to_string(int(c.x * float(up::Screen::width))) +
               ",\"y\":" + std::to_string(int(c.y * float(up::Screen::height))) + "}";
    }
    for (up::UIButton* b : g_run->engine->scene().FindObjectsOfType<up::UIButton>()) {
        auto* rt = b->GetComponent<up::RectTransform>();
        if (ad.visible || !b->interactable || !rt || b->onClick.empty()) continue;
        up::Rect r = rt->screenRect();
        if (r.width <= 0 || r.height <= 0) continue;
        auto c = r.center();
        list += (list.empty() ? "" : ",") + std::string("{\"method\":\"") + b->onClick.front().method +
                "\",\"x\":" + std::to_string(int(c.x)) + ",\"y\":" + std::to_string(int(float(up::Screen::height) - c.y)) + "}";
    }
    g_run->buttons = "{\"width\":" + std::to_string(up::Screen::width) + ",\"height\":" +
                     std::to_string(up::Screen::height) + ",\"buttons\":[" + list + "]}";
    return g_run->buttons.c_str();
}

// The CPU time spent inside the game (updates, drawing calls, the save's copy
// out) by each of the last drawn frames, oldest first, in ms: a JSON array.
extern "C" EMSCRIPTEN_KEEPALIVE const char* upshift_frame_times() {
    using up::g_run;
    if (!g_run) return "[]";
    std::string& out = g_run->times;
    out = "[";
    int first = (g_run->timedNext - g_run->timedCount + up::PageRun::kTimedFrames) % up::PageRun::kTimedFrames;
    for (int i = 0; i < g_run->timedCount; ++i) {
        char num[32];
        std::snprintf(num, sizeof num, "%s%.3f", i ? "," : "", g_run->frameMs[(first + i) % up::PageRun::kTimedFrames]);
        out += num;
    }
    out += "]";
    return out.c_str();
}

// Steps `frames` frames of 1/60 s at once, drawing only the last (tests drive
// the game with it instead of waiting on the browser's frame rate). Returns the
// frame count after.
extern "C" EMSCRIPTEN_KEEPALIVE double upshift_step(int frames) {
    using up::g_run;
    if (!g_run) return -1;
    for (int i = 0; i < frames && up::Step(1.0f / 60.0f, i == frames - 1); ++i) {
    }
    return double(g_run->engine->frame());
}

#else

namespace up {

bool BrowserLoop::Run(std::unique_ptr<Engine>&, const GameHooks&) { return false; }

}  // namespace up

#endif
