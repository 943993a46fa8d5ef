// The tree view as the main window uses it, on the headless core (1600 x
// 1000, no renderer).
// - Build: Clear, then groups of 100 leaves through AddChildNode, as every
//   reload rebuilds the plant tree; 100 groups (10,000 leaves) against 10
//   groups (1,000) in the same run. Building must be linear: the ratio of
//   the two stays near 10. The baseline builds the same nodes as bare
//   owning vectors, without the widget: what any tree of these nodes costs.
// - Frame: one frame of a tree of 10,000 rows against one of 100 rows in the
//   same run: its Draw without a renderer (which clamps the scroll and
//   synchronises the scroll bar), its mouse processing over a row and one
//   key (Down and Up in turn, which moves the selection). The visible rows
//   are listed once per change of the nodes, so a frame must not grow with
//   the tree.
#include "bench/BenchSize.h"
#include "framework/input/KeyCodes.h"
#include "tests/support/HeadlessCore.h"
#include "ui/GLScrollBarV.h"
#include "widgets/GLTreeView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLeavesPerGroup = 100;

// A tree 800 pixels high (25 rows) from pixel 100 to 500 across, with a
// scroll bar, kept for the whole run on the headless core.
class TreeBench {
public:
    TreeBench() {
        tree_.Init();
        bar_.Init();
        tree_.SetVerticalScrollBar(&bar_);
        tree_.TakeFocus(false);
        Draw();
    }
    ~TreeBench() {
        tree_.SetVerticalScrollBar(nullptr);
        tree_.Destroy();
        bar_.Destroy();
    }
    // groups strain groups of leaves leaves each under one root.
    void Build(int groups, int leaves) {
        tree_.Clear();
        GLTreeView::Node* root = tree_.AddRootNode("Plants", "root", "Plants");
        for (int g = 0; g < groups; ++g) {
            const std::string strain = "strain:" + std::to_string(g);
            GLTreeView::Node* group = tree_.AddChildNode(root, strain, strain, strain);
            for (int l = 0; l < leaves; ++l) {
                const std::string plant = "plant:" + std::to_string(g * leaves + l);
                tree_.AddChildNode(group, plant, plant, plant);
            }
        }
    }
    void Draw() {
        tree_.Draw(HeadlessCore::X(100), HeadlessCore::Y(100), HeadlessCore::X(500),
                   HeadlessCore::Y(900), 0.0, 0.0);
    }
    GLTreeView& Tree() { return tree_; }
    HeadlessCore& Core() { return core_; }

private:
    HeadlessCore core_;
    GLTreeView tree_{44013};
    GLScrollBarV bar_{44014};
};

TreeBench& Bench() {
    static TreeBench bench;
    return bench;
}

// The same nodes, linked the same way, straight into their owners' vectors.
void BM_PlainNodesBuild(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<GLTreeView::Node>> roots;
    for (auto _ : state) {
        roots.clear();
        roots.push_back(std::make_unique<GLTreeView::Node>("Plants", "root", "Plants"));
        GLTreeView::Node* root = roots.back().get();
        for (int g = 0; g < groups; ++g) {
            const std::string strain = "strain:" + std::to_string(g);
            root->children.push_back(std::make_unique<GLTreeView::Node>(strain, strain, strain));
            GLTreeView::Node* group = root->children.back().get();
            group->parent = root;
            group->expandable = true;
            for (int l = 0; l < kLeavesPerGroup; ++l) {
                const std::string plant = "plant:" + std::to_string(g * kLeavesPerGroup + l);
                group->children.push_back(std::make_unique<GLTreeView::Node>(plant, plant, plant));
                group->children.back()->parent = group;
            }
        }
        benchmark::DoNotOptimize(roots.data());
    }
    state.counters["nodes"] = groups * (kLeavesPerGroup + 1) + 1;
    state.SetItemsProcessed(state.iterations() * groups * (kLeavesPerGroup + 1));
}

void BM_TreeBuild(benchmark::State& state) {
    TreeBench& bench = Bench();
    const int groups = static_cast<int>(state.range(0));
    for (auto _ : state) {
        bench.Build(groups, kLeavesPerGroup);
        benchmark::DoNotOptimize(bench.Tree().roots.data());
    }
    state.counters["nodes"] = groups * (kLeavesPerGroup + 1) + 1;
    state.SetItemsProcessed(state.iterations() * groups * (kLeavesPerGroup + 1));
}

void BM_TreeFrame(benchmark::State& state) {
    TreeBench& bench = Bench();
    const long rows = state.range(0);
    // One root, groups of 99 leaves: rows - 1 nodes below the root.
    const int groups = static_cast<int>(std::max(rows / (kLeavesPerGroup), 1L));
    bench.Build(groups, kLeavesPerGroup - 1);
    GLTreeView& tree = bench.Tree();
    tree.SelectNode(tree.GetVisibleRows()[tree.GetVisibleRowCount() / 2].node, false);
    bench.Core().MoveTo(HeadlessCore::X(300), HeadlessCore::Y(300));
    bench.Draw();
    bool down = true;
    for (auto _ : state) {
        bench.Draw();
        tree.MouseProcessing();
        tree.EventKeyDown(down ? kKeyDown : kKeyUp, false, false, false);
        down = !down;
        benchmark::DoNotOptimize(tree.selected);
    }
    state.counters["rows"] = tree.GetVisibleRowCount();
}

const long kSmallGroups = BenchSize(10, 2);
const long kLargeGroups = BenchSize(100, 4);
const long kSmallRows = 100;
const long kLargeRows = BenchSize(10000, 400);

} // namespace

BENCHMARK(BM_PlainNodesBuild)->Arg(kSmallGroups)->Arg(kLargeGroups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeBuild)->Arg(kSmallGroups)->Arg(kLargeGroups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeFrame)->Arg(kSmallRows)->Arg(kLargeRows)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
