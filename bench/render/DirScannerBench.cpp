// Scanning a project tree against a baseline of one plain recursive listing
// sorted once (the scanner lists three times, once per list).
#include "bench/BenchSize.h"
#include "bench/BenchTempDir.h"
#include "render/DirScanner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A tree of `files` files in folders of 50, made once per size.
class Tree {
public:
    // File i goes into folder i / 50, which is created just before its first file. File 120
    // becomes tent-2/plant-120.png, as 120 is divisible by 3. An empty root means there is no
    // folder to fill, so nothing is written.
    explicit Tree(long files) {
        if (Root().empty()) {
            return;
        }
        for (long i = 0; i < files; ++i) {
            const fs::path dir = Root() / ("tent-" + std::to_string(i / 50));
            if (i % 50 == 0) {
                fs::create_directory(dir);
            }
            // The stream is a temporary, so the file is flushed and closed at the end of the
            // statement, before any listing runs.
            std::ofstream(dir / ("plant-" + std::to_string(i) + (i % 3 == 0 ? ".png" : ".txt")))
                << "x";
        }
    }
    const fs::path& Root() const { return dir_.Root(); }

private:
    BenchTempDir dir_;
};

long Files(benchmark::State& state) {
    return state.range(0);
}

void BM_PlainRecursiveListing(benchmark::State& state) {
    // Built before the loop, so writing the files is not timed.
    Tree tree(Files(state));
    size_t found = 0;
    for (auto _ : state) {
        std::vector<fs::path> entries;
        // The listing yields folders as well as files: 500 files in 10 folders give 510 entries.
        for (const auto& entry : fs::recursive_directory_iterator(tree.Root())) {
            entries.push_back(entry.path());
        }
        std::sort(entries.begin(), entries.end());
        found = entries.size();
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["entries"] = static_cast<double>(found);
}

// Scans the same kind of tree with the extension filter on. Of 500 files, 167 end in .png (0, 3,
// and so on up to 498). The scanner is reused, and the counters read the lists left by its last
// scan.
void BM_DirScannerRecursive(benchmark::State& state) {
    Tree tree(Files(state));
    DirScanner scanner;
    scanner.path = tree.Root().string();
    scanner.recursive = true;
    scanner.filterByExtension = true;
    scanner.extensions = {".png"};
    for (auto _ : state) {
        const std::string error = scanner.Scan();
        benchmark::DoNotOptimize(error.data());
    }
    state.counters["entries"] = static_cast<double>(scanner.entries.size());
    state.counters["files"] = static_cast<double>(scanner.files.size());
}

// The tiny run's 20 files fit in one folder; 5,000 files make 100 folders.
void Sizes(benchmark::internal::Benchmark* b) {
    if (BenchTiny()) {
        b->Arg(20);
    } else {
        b->Arg(500)->Arg(5000);
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PlainRecursiveListing)->Apply(Sizes);
BENCHMARK(BM_DirScannerRecursive)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
