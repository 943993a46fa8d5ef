// One frame of a text area (its Draw without a renderer, which lays out,
// follows the caret and synchronises, plus one key) on 64 KiB of one-byte
// lines against the same on 1 KiB in the same run: the rows are laid out
// once per edit and reused, so a frame must not grow with the text. "Move"
// presses Down and Up in turn (no edit); "Edit" types a byte and erases it
// in turn, so that every frame follows an edit.
#include "bench/BenchSize.h"
#include "framework/input/KeyCodes.h"
#include "tests/support/HeadlessCore.h"
#include "ui/GLWindow.h"
#include "widgets/GLTextArea.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The headless core with one window and an 800 x 400 pixel area in it, kept
// for the whole run.
class AreaFrame {
public:
    AreaFrame() {
        GLWindow* window = core_.AddWindow(1, -1.0, 1.0, 1.0, -1.0);
        window->titleBar = false;
        window->framed = false;
        area_ = window->CreateChild<GLTextArea>(0, 19u);
        area_->fontSize = 20;
        area_->maxLength = 1 << 24;
        area_->TakeFocus(false);
    }
    GLTextArea& Area(long bytes) {
        area_->SetText(OneByteLines(bytes), false);
        area_->MoveCaret(static_cast<int>(bytes / 2), false);
        Draw();
        return *area_;
    }
    void Draw() { area_->Draw(-0.5, 0.4, 0.5, -0.4, 0.0, 0.0); }

private:
    static std::string OneByteLines(long bytes) {
        std::string text;
        text.reserve(static_cast<size_t>(bytes));
        while (static_cast<long>(text.size()) + 2 <= bytes) {
            text += "a\n";
        }
        return text;
    }
    HeadlessCore core_;
    GLTextArea* area_ = nullptr;
};

AreaFrame& Frame() {
    static AreaFrame frame;
    return frame;
}

void BM_TextAreaFrameMove(benchmark::State& state) {
    AreaFrame& frame = Frame();
    GLTextArea& area = frame.Area(state.range(0));
    bool down = true;
    for (auto _ : state) {
        frame.Draw();
        area.EventKeyDown(down ? kKeyDown : kKeyUp, false, false, false);
        down = !down;
        benchmark::DoNotOptimize(area.cursor);
    }
    state.counters["rows"] = area.TotalRows(area.EffectiveFontSize());
}

void BM_TextAreaFrameEdit(benchmark::State& state) {
    AreaFrame& frame = Frame();
    GLTextArea& area = frame.Area(state.range(0));
    bool type = true;
    for (auto _ : state) {
        frame.Draw();
        if (type) {
            area.EventChar('x');
        } else {
            area.EventKeyDown(kKeyBackspace, false, false, false);
        }
        type = !type;
        benchmark::DoNotOptimize(area.cursor);
    }
    state.counters["rows"] = area.TotalRows(area.EffectiveFontSize());
}

const long kSmall = 1024;
const long kLarge = BenchSize(64 * 1024, 2 * 1024);

} // namespace

BENCHMARK(BM_TextAreaFrameMove)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextAreaFrameEdit)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
