// One frame of a table (its Draw without a renderer, which keeps scroll and
// bars in step and lays out the rows in view, plus its mouse processing with
// the pointer over a row and one navigation key) on 100,000 rows against the
// same frame on 100 rows in the same run: only the rows in view are touched,
// so a frame must not grow with the model. The key is Down and Up in turn,
// each reported to a listener and scrolling when needed.
#include "bench/BenchSize.h"
#include "framework/input/KeyCodes.h"
#include "tests/support/HeadlessCore.h"
#include "ui/GLScrollBarV.h"
#include "ui/GLWindow.h"
#include "widgets/GLTable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The headless core with one window, an 800 x 600 pixel table and its
// vertical bar, kept for the whole run.
class TableFrame {
public:
    TableFrame() {
        GLWindow* window = core_.AddWindow(1, -1.0, 1.0, 1.0, -1.0);
        window->titleBar = false;
        window->framed = false;
        table_ = window->CreateChild<GLTable>(0, 44025u);
        bar_ = window->CreateChild<GLScrollBarV>(1, 16010u);
        table_->SetVerticalScrollBar(bar_);
        table_->TakeFocus(false);
        table_->onRowSelected.push_back([this](int row) { selected_ = row; });
        // The pointer over a body row of the table.
        core_.MoveTo(0.0, -0.2);
    }
    GLTable& Table(long rows) {
        auto model = std::make_shared<GLTableModel>();
        model->headers = {"Date", "Type", "Details"};
        model->rows.reserve(static_cast<size_t>(rows));
        for (long r = 0; r < rows; ++r) {
            model->rows.push_back({"2024-05-01", "Feed", "fed 2 ml of bloom " + std::to_string(r)});
        }
        table_->SetModel(model);
        Draw();
        table_->SelectCell(static_cast<int>(rows / 2), 1);
        table_->EnsureActiveVisible();
        return *table_;
    }
    void Draw() { table_->Draw(-0.5, 0.6, 0.5, -0.6, 0.0, 0.0); }
    int Selected() const { return selected_; }

private:
    HeadlessCore core_;
    GLTable* table_ = nullptr;
    GLScrollBarV* bar_ = nullptr;
    int selected_ = -1;
};

TableFrame& Frame() {
    static TableFrame frame;
    return frame;
}

void BM_TableFrame(benchmark::State& state) {
    TableFrame& frame = Frame();
    GLTable& table = frame.Table(state.range(0));
    bool down = true;
    for (auto _ : state) {
        frame.Draw();
        table.MouseProcessing();
        table.EventKeyDown(down ? kKeyDown : kKeyUp, false, false, false);
        down = !down;
        benchmark::DoNotOptimize(frame.Selected());
    }
    state.counters["rows"] = static_cast<double>(table.GetRowCount());
}

} // namespace

// The baseline first: the same frame on 100 rows.
BENCHMARK(BM_TableFrame)->Arg(100)->Arg(BenchSize(100000, 1000));
BENCHMARK_MAIN();
