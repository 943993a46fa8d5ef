// One refresh of the file browser on a folder of 10,000 files (listing with
// each entry's type, size and time, the sort and the table filled) against a
// bare directory iteration that collects the names, in the same run.
#include "bench/BenchSize.h"
#include "bench/BenchTempDir.h"
#include "tests/support/HeadlessCore.h"
#include "ui/GLWindow.h"
#include "widgets/GLFileDialogPanel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of `files` small files (every tenth a folder), made once per size.
class Folder {
public:
    explicit Folder(long files) {
        if (Root().empty()) {
            return;
        }
        for (long i = 0; i < files; ++i) {
            const fs::path path = Root() / ("Plant-" + std::to_string((i * 7919) % files) + ".jpg");
            if (i % 10 == 0) {
                fs::create_directory(path);
            } else {
                std::ofstream(path) << "photo " << i;
            }
        }
    }
    const fs::path& Root() const { return dir_.Root(); }

private:
    BenchTempDir dir_;
};

long Files(benchmark::State& state) {
    return state.range(0);
}

void BM_BareDirectoryIteration(benchmark::State& state) {
    const Folder folder(Files(state));
    size_t found = 0;
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Root())) {
            names.push_back(entry.path().filename().string());
        }
        found = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["entries"] = static_cast<double>(found);
}

void BM_FileBrowserRefresh(benchmark::State& state) {
    const Folder folder(Files(state));
    HeadlessCore core;
    GLWindow* window = core.AddWindow(1, -1.0, 1.0, 1.0, -1.0);
    auto* browser = window->CreateChild<GLFileDialogPanel>(0, 900u);
    browser->SetPath(folder.Root().string());
    bool ok = true;
    for (auto _ : state) {
        ok = browser->RefreshNow() && ok;
        benchmark::DoNotOptimize(browser->entries.data());
    }
    if (!ok) {
        state.SkipWithError("the refresh failed");
    }
    state.counters["entries"] = static_cast<double>(browser->entries.size());
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(BenchSize(10000, 20));
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_BareDirectoryIteration)->Apply(Sizes);
BENCHMARK(BM_FileBrowserRefresh)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
