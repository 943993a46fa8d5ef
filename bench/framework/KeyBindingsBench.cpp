// Reading the key-binding file against parsing the same file as plain JSON,
// and one key press and release against the bare change of the held set.
#include "bench/BenchSize.h"
#include "framework/keys/KeyBindings.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace {

namespace fs = std::filesystem;

// The default file, written once into a temporary folder.
class DefaultFile {
public:
    // mkdtemp overwrites the X characters in place, which is why the pattern is a mutable string
    // and dir_ is taken from it only after the call succeeds.
    DefaultFile() {
        std::string pattern = (fs::temp_directory_path() / "kelvara-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            dir_ = pattern;
            KeyBindings keys;
            keys.LoadOrCreate(Path());
        }
    }
    ~DefaultFile() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path() const { return (dir_ / "keybindings.json").string(); }

private:
    fs::path dir_;
};

// Opens and parses the file anew in each iteration, so file access is part of the baseline as
// well.
void BM_ParseFileAsJson(benchmark::State& state) {
    DefaultFile file;
    for (auto _ : state) {
        std::ifstream in(file.Path());
        nlohmann::json document;
        in >> document;
        benchmark::DoNotOptimize(document.size());
    }
}

void BM_LoadKeyBindingFile(benchmark::State& state) {
    DefaultFile file;
    KeyBindings keys;
    // Load takes no path, so this untimed call names the file before the loop reads it again.
    keys.LoadOrCreate(file.Path());
    for (auto _ : state) {
        benchmark::DoNotOptimize(keys.Load());
    }
}

// Inserting and erasing the same id leaves the set empty, so each iteration starts from the same
// state.
void BM_HeldSetInsertErase(benchmark::State& state) {
    std::set<std::string> held;
    const std::string id = "CameraForward";
    for (auto _ : state) {
        held.insert(id);
        held.erase(id);
        benchmark::DoNotOptimize(held.size());
    }
}

// Works from the registered defaults without reading a file. BeginFrame closes each iteration, so
// the time covers a press, a release and the start of a frame.
void BM_KeyPressAndRelease(benchmark::State& state) {
    KeyBindings keys;
    keys.RegisterDefaultActions();
    keys.ResetAll();
    for (auto _ : state) {
        keys.HandleKey(SDLK_w, 0, true);
        keys.HandleKey(SDLK_w, 0, false);
        keys.BeginFrame();
    }
}

} // namespace

BENCHMARK(BM_ParseFileAsJson);
BENCHMARK(BM_LoadKeyBindingFile);
BENCHMARK(BM_HeldSetInsertErase);
BENCHMARK(BM_KeyPressAndRelease);
BENCHMARK_MAIN();
