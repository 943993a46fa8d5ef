// The main window's reload of 10,000 plants in 100 strains (both lists read,
// the tree rebuilt with the filters, the status written) against the bare
// ListPlants of the same file in the same run, and the tree rebuild alone
// against building the same nodes straight into a tree. Runs on the headless
// core (no renderer), with the window's own database in its data folder.
#include "app/GLRhizodesk.h"
#include "bench/BenchSize.h"
#include "bench/app/BenchGrowLog.h"
#include "framework/Graveyard.h"
#include "tests/support/HeadlessCore.h"
#include "ui/Vextra.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLTreeView.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kStrains = 100;

class ReloadBench {
public:
    ReloadBench() {
        // The graveyard must outlive this static object, which buries widgets
        // when it goes at exit: touching it first makes it so.
        Graveyard::Size();
        window_ = core_.Shell().CreateWindow<GLRhizodesk>(1, 1);
        AddPlantsInStrains(*window_, BenchSize(10000, 200), kStrains);
        window_->Reload();
        // A date filter makes every plant go through the date test.
        window_->dateFilter->SetSelectedIndex(8, false);
    }
    GLRhizodesk& Window() { return *window_; }

private:
    HeadlessCore core_;
    GLRhizodesk* window_ = nullptr;
};

ReloadBench& Bench() {
    static ReloadBench bench;
    return bench;
}

void BM_Reload(benchmark::State& state) {
    GLRhizodesk& window = Bench().Window();
    for (auto _ : state) {
        window.Reload();
        benchmark::DoNotOptimize(window.plantTree->GetVisibleRowCount());
    }
    state.counters["plants"] = static_cast<double>(window.plants.size());
    state.counters["rows"] = static_cast<double>(window.plantTree->GetVisibleRowCount());
}

// The baseline: reading the plants alone, through the same store.
void BM_ListPlantsBaseline(benchmark::State& state) {
    GLRhizodesk& window = Bench().Window();
    std::vector<Plant> plants;
    for (auto _ : state) {
        window.plantStore->ListPlants(plants);
        benchmark::DoNotOptimize(plants.data());
    }
    state.counters["plants"] = static_cast<double>(plants.size());
}

void BM_RebuildTree(benchmark::State& state) {
    GLRhizodesk& window = Bench().Window();
    for (auto _ : state) {
        window.RebuildTree();
        benchmark::DoNotOptimize(window.plantTree->GetVisibleRowCount());
    }
    state.counters["rows"] = static_cast<double>(window.plantTree->GetVisibleRowCount());
}

// The baseline of the rebuild: the same number of nodes added straight
// under 100 groups, nothing filtered or looked up.
void BM_TreeNodesBaseline(benchmark::State& state) {
    GLRhizodesk& window = Bench().Window();
    GLTreeView& tree = *window.plantTree;
    const std::vector<Plant>& plants = window.plants;
    for (auto _ : state) {
        tree.Clear();
        GLTreeView::Node* root = tree.AddRootNode("Plants", "root", "plants");
        std::vector<GLTreeView::Node*> groups;
        for (const Strain& strain : window.strains) {
            groups.push_back(tree.AddChildNode(root, strain.Name, "strain", "strain"));
        }
        for (size_t i = 0; i < plants.size(); ++i) {
            const std::string key = "plant:" + plants[i].UUID;
            tree.AddChildNode(groups[i % groups.size()], plants[i].Name, key, key);
        }
        benchmark::DoNotOptimize(tree.GetVisibleRowCount());
    }
    state.counters["rows"] = static_cast<double>(tree.GetVisibleRowCount());
}

} // namespace

BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPlantsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeNodesBaseline)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
