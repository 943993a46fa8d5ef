// One character typed into the Name of a plant, as the grower types it (a
// character, then BackSpace, each a keystroke stored at once), through the
// Name field's own listener, the store, the window's lists, the tree and the
// status line, at 10 and at 10,000 plants in 100 strains: into a plant
// grouped under its strain, into a clone (grouped under its mother) and into
// a mother whose clones form a group. Every 50th plant is a mother with three
// clones. The baseline is the same read-compare-write of that plant through
// the store alone. The run ends with the ratios: each size against its
// baseline, and 10,000 plants against 10. Runs on the headless core (no
// renderer), with the window's own database in its data folder.
#include "app/GLRhizodesk.h"
#include "bench/BenchSize.h"
#include "framework/Graveyard.h"
#include "framework/input/KeyChord.h"
#include "framework/input/KeyCodes.h"
#include "store/PlantEnums.h"
#include "tests/support/HeadlessCore.h"
#include "ui/KeyRouting.h"
#include "ui/Vextra.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLTreeView.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kStrains = 100;
constexpr long kMotherEvery = 50;
constexpr long kClonesEach = 3;

// The plant typed into.
enum class Typed { InStrain, Clone, Mother };

// "Plant 00042": no name is the start of another, so a typed "x" moves no
// plant among its strain's and every key costs the same work.
std::string PlantName(long p) {
    char name[32];
    std::snprintf(name, sizeof name, "Plant %05ld", p);
    return name;
}

// One grow log that grows to the size each benchmark asks for (the sizes
// are run smallest first). Plant p is the mother of its block of 50 when
// p % 50 is 0, one of her clones (her strain, stage Clone) for the next
// three, else a plant of strain p % 100 in a stage other than Clone.
class TypingBench {
public:
    TypingBench() {
        // The graveyard must outlive this static object, which buries widgets
        // when it goes at exit: touching it first makes it so.
        Graveyard::Size();
        window_ = core_.Shell().CreateWindow<GLRhizodesk>(1, 1);
    }
    // The window at that many plants with the typed plant selected and its
    // Name field holding the keys, its cursor at the end.
    GLRhizodesk& Window(long plants, Typed typed) {
        if (plants > size_) {
            AddPlants(plants);
            window_->Reload();
        }
        window_->SelectPlant(typedUuid_[static_cast<size_t>(typed)]);
        GLTextInput* name = window_->properties->propertyEditors.at("Name");
        name->TakeFocus(false);
        name->MoveCursorToEnd();
        return *window_;
    }
    const std::string& TypedUuid(Typed typed) const {
        return typedUuid_[static_cast<size_t>(typed)];
    }
    Vextra& Shell() { return core_.Shell(); }

private:
    void AddPlants(long plants) {
        PlantStore& store = *window_->plantStore;
        window_->database.Exec("BEGIN;");
        for (int s = 0; size_ == 0 && s < kStrains; ++s) {
            Strain strain;
            strain.Name = "Strain " + std::to_string(s);
            store.AddStrain(strain);
        }
        for (long p = size_; p < plants; ++p) {
            AddPlant(store, p);
        }
        window_->database.Exec("COMMIT;");
        size_ = plants;
    }
    void AddPlant(PlantStore& store, long p) {
        constexpr std::array<PlantStage, 7> kStages{
            PlantStage::Seed, PlantStage::Veg,       PlantStage::Flower,  PlantStage::Dry,
            PlantStage::Cure, PlantStage::Harvested, PlantStage::Archived};
        const long offset = p % kMotherEvery;
        Plant plant;
        plant.Name = PlantName(p);
        plant.SeedDate = "2024-0" + std::to_string(1 + p % 9) + "-1" + std::to_string(p % 10);
        plant.CloneDate = plant.SeedDate;
        if (offset == 0) {
            plant.Strain = "Strain " + std::to_string((p / kMotherEvery) % kStrains);
            plant.Stage = PlantStage::Veg;
        } else if (offset <= kClonesEach) {
            plant.Strain = motherStrain_;
            plant.MotherUUID = motherUuid_;
            plant.Stage = PlantStage::Clone;
        } else {
            plant.Strain = "Strain " + std::to_string(p % kStrains);
            plant.Stage = kStages[static_cast<size_t>(p) % kStages.size()];
        }
        store.AddPlant(plant);
        if (offset == 0) {
            motherUuid_ = plant.UUID;
            motherStrain_ = plant.Strain;
        }
        // The first mother, her first clone and the first plant after them.
        const std::array<long, 3> typedPlants{kClonesEach + 1, 1, 0};
        for (size_t t = 0; t < typedPlants.size(); ++t) {
            if (p == typedPlants[t]) {
                typedUuid_[t] = plant.UUID;
            }
        }
    }

    HeadlessCore core_;
    GLRhizodesk* window_ = nullptr;
    long size_ = 0;
    std::string motherUuid_;
    std::string motherStrain_;
    std::array<std::string, 3> typedUuid_;
};

TypingBench& Bench() {
    static TypingBench bench;
    return bench;
}

long Plants(const benchmark::State& state) {
    return BenchSize(state.range(0), state.range(0) > 10 ? 200 : 10);
}

// A character into the Name field, then BackSpace: every iteration one key.
void TypeIntoName(benchmark::State& state, Typed typed) {
    GLRhizodesk& window = Bench().Window(Plants(state), typed);
    Vextra& shell = Bench().Shell();
    bool typedChar = false;
    for (auto _ : state) {
        if (typedChar) {
            RouteKeyDown(&shell, MakeKeyChord(kKeyBackspace, 0, 0, false), nullptr);
        } else {
            RouteChar(&shell, 'x');
        }
        typedChar = !typedChar;
        benchmark::DoNotOptimize(window.plantTree->selected);
    }
    state.counters["plants"] = static_cast<double>(window.plants.size());
    Plant stored;
    stored.Load(*window.plantStore, Bench().TypedUuid(typed));
    if (window.selectedPlant.UUID != Bench().TypedUuid(typed) ||
        stored.Name != window.selectedPlant.Name) {
        state.SkipWithError("the file does not hold the name typed");
    }
}

// The baseline: the same save of the one plant, read, compared and written
// by the store, with nothing shown.
void SaveBaseline(benchmark::State& state, Typed typed) {
    GLRhizodesk& window = Bench().Window(Plants(state), typed);
    PlantStore& store = *window.plantStore;
    Plant shown;
    shown.Load(store, Bench().TypedUuid(typed));
    const std::string name = shown.Name;
    std::vector<std::string> notStored;
    bool typedChar = false;
    for (auto _ : state) {
        Plant plant = shown;
        plant.Name = typedChar ? name : name + "x";
        typedChar = !typedChar;
        store.SavePlantChanges(shown, plant, notStored);
        shown = plant;
    }
    state.counters["plants"] = static_cast<double>(window.plants.size());
}

void BM_TypeIntoName(benchmark::State& state) {
    TypeIntoName(state, Typed::InStrain);
}
void BM_SaveBaseline(benchmark::State& state) {
    SaveBaseline(state, Typed::InStrain);
}
void BM_TypeIntoCloneName(benchmark::State& state) {
    TypeIntoName(state, Typed::Clone);
}
void BM_SaveCloneBaseline(benchmark::State& state) {
    SaveBaseline(state, Typed::Clone);
}
void BM_TypeIntoMotherName(benchmark::State& state) {
    TypeIntoName(state, Typed::Mother);
}
void BM_SaveMotherBaseline(benchmark::State& state) {
    SaveBaseline(state, Typed::Mother);
}

// Prints the run as the console does, then the ratios of the times per
// key, CPU and wall clock (the medians where the run repeats: one slow
// repetition on a shared machine moves a mean, not a median).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration && run.iterations > 0) || median) {
                // A repeated run's median stands for it.
                const std::string name = run.run_name.str();
                if (median || medians_.count(name) == 0) {
                    times_[name] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
                }
                if (median) {
                    medians_.insert(name);
                }
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto ratio = [&](const std::string& what, const std::string& a,
                               const std::string& b) {
            if (times_.count(a) != 0 && times_.count(b) != 0 && times_[b].cpu > 0.0 &&
                times_[b].wall > 0.0) {
                std::printf("ratio %-43s CPU %.2fx, wall %.2fx\n", what.c_str(),
                            times_[a].cpu / times_[b].cpu, times_[a].wall / times_[b].wall);
            }
        };
        const std::array<std::array<const char*, 3>, 3> kinds{
            {{"", "BM_TypeIntoName", "BM_SaveBaseline"},
             {"clone ", "BM_TypeIntoCloneName", "BM_SaveCloneBaseline"},
             {"mother ", "BM_TypeIntoMotherName", "BM_SaveMotherBaseline"}}};
        for (const auto& [what, typed, baseline] : kinds) {
            const std::string w = what;
            const std::string t = typed;
            const std::string b = baseline;
            ratio(w + "typed, 10 plants / baseline", t + "/10", b + "/10");
            ratio(w + "typed, 10000 plants / baseline", t + "/10000", b + "/10000");
            ratio(w + "typed, 10000 plants / 10 plants", t + "/10000", t + "/10");
            ratio(w + "baseline, 10000 plants / 10 plants", b + "/10000", b + "/10");
        }
        std::fflush(stdout);
    }

private:
    struct Times {
        double cpu = 0.0;
        double wall = 0.0;
    };
    std::map<std::string, Times> times_;
    std::set<std::string> medians_;
};

} // namespace

BENCHMARK(BM_TypeIntoName)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveBaseline)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeIntoCloneName)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveCloneBaseline)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeIntoMotherName)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveMotherBaseline)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeIntoName)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveBaseline)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeIntoCloneName)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveCloneBaseline)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeIntoMotherName)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveMotherBaseline)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
