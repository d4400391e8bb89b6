// Cost of the two calls the game makes most: a committed write (options screen, checkpoints) and a read
// (every frame). Run: bench_engine_prefs
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/log/log.h"
#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

// Times a preference store's integer writes and reads on a memory and an SQLite backend, then the
// opening of a filled SQLite file. Each case makes its own temporary directory first and the store
// after it, so the store is destroyed before the directory is removed. The benchmark argument
// picks the backend: 0 is memory, 1 is SQLite.
class ScratchFile {
public:
    ScratchFile() {
        std::string pattern = (fs::temp_directory_path() / "th-prefs-bench-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so pattern holds the real directory name only
        // after it succeeds.
        if (mkdtemp(pattern.data()) != nullptr) {
            dir_ = pattern;
        }
    }
    ~ScratchFile() {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the destructor.
        fs::remove_all(dir_, ec);
    }
    std::string path() const { return (dir_ / "prefs.sqlite").string(); }

private:
    fs::path dir_;
};

std::vector<std::string> make_keys(int count) {
    std::vector<std::string> keys;
    for (int n = 0; n < count; ++n) {
        keys.push_back("options.key_" + std::to_string(n));
    }
    return keys;
}

std::unique_ptr<th::PreferenceStore> open_backend(int backend, const ScratchFile& file) {
    return backend == 0 ? th::make_memory_store() : th::open_sqlite_store(file.path());
}

// Each call writes a new value, so every one is a committed transaction on the SQLite store
void BM_SetInt(benchmark::State& state) {
    ScratchFile file;
    auto store = open_backend(static_cast<int>(state.range(0)), file);
    const std::vector<std::string> keys = make_keys(100);
    int n = 0;
    for (auto _ : state) {
        // Keys repeat every 100 calls but n keeps growing: key 5 gets 5, then 105, then 205.
        store->set_int(keys[static_cast<std::size_t>(n % 100)], n);
        ++n;
    }
    state.SetLabel(state.range(0) == 0 ? "memory" : "sqlite");
}
BENCHMARK(BM_SetInt)->Arg(0)->Arg(1)->Iterations(10'000)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    ScratchFile file;
    auto store = open_backend(static_cast<int>(state.range(0)), file);
    const std::vector<std::string> keys = make_keys(100);
    // Written before timing starts, so every timed read finds an existing key.
    for (int n = 0; n < 100; ++n) {
        store->set_int(keys[static_cast<std::size_t>(n)], n);
    }
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->get_int(keys[static_cast<std::size_t>(n % 100)]));
        ++n;
    }
    state.SetLabel(state.range(0) == 0 ? "memory" : "sqlite");
}
BENCHMARK(BM_GetInt)->Arg(0)->Arg(1)->Iterations(1'000'000)->Unit(benchmark::kNanosecond);

// Game start: opening a file that holds a few hundred keys
void BM_OpenStore(benchmark::State& state) {
    ScratchFile file;
    {
        // The inner scope destroys this store before the timed loop opens the same file.
        auto store = th::open_sqlite_store(file.path());
        for (const auto& key : make_keys(500)) {
            store->set_string(key, "value of " + key);
        }
    }
    for (auto _ : state) {
        // The store is destroyed at the end of each iteration, so closing is timed too.
        auto store = th::open_sqlite_store(file.path());
        benchmark::DoNotOptimize(store.get());
    }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMicrosecond);

} // namespace
