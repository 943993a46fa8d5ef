#pragma once

#include "bench/BenchTempDir.h"
#include "framework/LaunchConfig.h"
#include "framework/core/Core.h"
#include "framework/platform/CoreSDL.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "tests/support/GLTestWindow.h"
#include "ui/Vextra.h"

#include <cstdlib>
#include <memory>

// The screen of a drawing benchmark, for its whole run: one hidden window
// of the given size and a Core holding what drawing reaches (the platform's
// size, the renderer, the font of KELVARA_BENCH_FONT, the shell), with the
// data folders in a temporary folder of their own. The process is set up by
// the Core's construction, as in the program, and by nothing else: Mesa's
// rasteriser takes its thread count from LP_NUM_THREADS if the caller sets
// it, as the program's does.
class BenchScreen {
public:
    BenchScreen(int width, int height) : window(width, height) {
        if (!window.Ok() || folder.Root().empty()) {
            return;
        }
        setenv("VEXTRA_FONT_FILE", KELVARA_BENCH_FONT, 1);
        const std::string root = folder.Root().string();
        LaunchConfig::SetOverrideRoots(root, (folder.Root() / "assets").string(), root);
        core = std::make_unique<Core>();
        g_core = core.get();
        // The compositor is reached through the layer hooks, as in the program.
        Core::ConnectLayers();
        core->coreSDL = std::make_unique<CoreSDL>();
        core->coreSDL->currentWidth = width;
        core->coreSDL->currentHeight = height;
        core->rend = std::make_unique<Rend>();
        core->rend->Resize(width, height);
        core->rend->font = std::make_unique<TTF>();
        core->rend->font->baseSize = 32;
        core->rend->font->widthReference = 16;
        fontOk = core->rend->font->Init();
        core->vextra = std::make_unique<Vextra>();
        core->vextra->globalStatusBarShown = false;
    }
    ~BenchScreen() {
        core.reset();
        g_core = nullptr;
    }
    BenchScreen(const BenchScreen&) = delete;
    BenchScreen& operator=(const BenchScreen&) = delete;

    bool Ok() const { return window.Ok() && core != nullptr; }
    Rend& R() { return *core->rend; }
    Vextra& Shell() { return *core->vextra; }

    GLTestWindow window;
    BenchTempDir folder;
    std::unique_ptr<Core> core;
    bool fontOk = false;
};
