// One character typed into the Name of the selected plant, as the grower
// types it (a character, then BackSpace, each a keystroke stored at once),
// through the Name field's own listener, the store, the window's lists, the
// tree and the status line, at 10 and at 10,000 plants in 100 strains. The
// baseline is the same read-compare-write of the one plant through the store
// alone. The run ends with the ratios: each size against its baseline, and
// 10,000 plants against 10. Runs on the headless core (no renderer), with the
// window's own database in its data folder.
#include "app/GLRhizodesk.h"
#include "bench/BenchSize.h"
#include "bench/app/BenchGrowLog.h"
#include "framework/Graveyard.h"
#include "framework/input/KeyChord.h"
#include "framework/input/KeyCodes.h"
#include "tests/support/HeadlessCore.h"
#include "ui/KeyRouting.h"
#include "ui/Vextra.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLTreeView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kStrains = 100;

// One grow log that grows to the size each benchmark asks for (the sizes
// are run smallest first), with the first plant of the tree selected.
class TypingBench {
public:
    TypingBench() {
        // The graveyard must outlive this static object, which buries widgets
        // when it goes at exit: touching it first makes it so.
        Graveyard::Size();
        window_ = core_.Shell().CreateWindow<GLRhizodesk>(1, 1);
    }
    GLRhizodesk& Window(long plants) {
        if (plants > size_) {
            AddPlantsInStrains(*window_, plants, kStrains, size_);
            size_ = plants;
            window_->Reload();
            window_->SelectPlant(window_->plants.front().UUID);
            // Typed into as the grower types: the field has the keys.
            GLTextInput* name = window_->properties->propertyEditors.at("Name");
            name->TakeFocus(false);
            name->MoveCursorToEnd();
        }
        return *window_;
    }
    Vextra& Shell() { return core_.Shell(); }

private:
    HeadlessCore core_;
    GLRhizodesk* window_ = nullptr;
    long size_ = 0;
};

TypingBench& Bench() {
    static TypingBench bench;
    return bench;
}

long Plants(const benchmark::State& state) {
    return BenchSize(state.range(0), state.range(0) > 10 ? 200 : 10);
}

// A character into the Name field, then BackSpace: every iteration one key.
void BM_TypeIntoName(benchmark::State& state) {
    GLRhizodesk& window = Bench().Window(Plants(state));
    Vextra& shell = Bench().Shell();
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            RouteKeyDown(&shell, MakeKeyChord(kKeyBackspace, 0, 0, false), nullptr);
        } else {
            RouteChar(&shell, 'x');
        }
        typed = !typed;
        benchmark::DoNotOptimize(window.plantTree->selected);
    }
    state.counters["plants"] = static_cast<double>(window.plants.size());
    Plant stored;
    stored.Load(*window.plantStore, window.selectedPlant.UUID);
    if (stored.Name != window.selectedPlant.Name) {
        state.SkipWithError("the file does not hold the name typed");
    }
}

// The baseline: the same save of the one plant, read, compared and written
// by the store, with nothing shown.
void BM_SaveBaseline(benchmark::State& state) {
    GLRhizodesk& window = Bench().Window(Plants(state));
    PlantStore& store = *window.plantStore;
    Plant shown;
    shown.Load(store, window.selectedPlant.UUID);
    const std::string name = shown.Name;
    std::vector<std::string> notStored;
    bool typed = false;
    for (auto _ : state) {
        Plant plant = shown;
        plant.Name = typed ? name : name + "x";
        typed = !typed;
        store.SavePlantChanges(shown, plant, notStored);
        shown = plant;
    }
    state.counters["plants"] = static_cast<double>(window.plants.size());
}

// Prints the run as the console does, then the ratios of the times per
// key, CPU and wall clock (the means where the run repeats).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if ((run.run_type == Run::RT_Iteration && run.iterations > 0) || mean) {
                // A repeated run's mean stands for it.
                const std::string name = run.run_name.str();
                if (mean || means_.count(name) == 0) {
                    times_[name] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
                }
                if (mean) {
                    means_.insert(name);
                }
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto ratio = [&](const char* what, const std::string& a, const std::string& b) {
            if (times_.count(a) != 0 && times_.count(b) != 0 && times_[b].cpu > 0.0 &&
                times_[b].wall > 0.0) {
                std::printf("ratio %-36s CPU %.2fx, wall %.2fx\n", what,
                            times_[a].cpu / times_[b].cpu, times_[a].wall / times_[b].wall);
            }
        };
        ratio("typed, 10 plants / baseline", "BM_TypeIntoName/10", "BM_SaveBaseline/10");
        ratio("typed, 10000 plants / baseline", "BM_TypeIntoName/10000", "BM_SaveBaseline/10000");
        ratio("typed, 10000 plants / 10 plants", "BM_TypeIntoName/10000", "BM_TypeIntoName/10");
        ratio("baseline, 10000 plants / 10 plants", "BM_SaveBaseline/10000", "BM_SaveBaseline/10");
        std::fflush(stdout);
    }

private:
    struct Times {
        double cpu = 0.0;
        double wall = 0.0;
    };
    std::map<std::string, Times> times_;
    std::set<std::string> means_;
};

} // namespace

BENCHMARK(BM_TypeIntoName)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveBaseline)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeIntoName)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveBaseline)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
