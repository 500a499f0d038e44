// Loading the input settings file: a file of n distinct action records (the load must grow with
// the file, not with its square).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/InputAction.h"
#include "engine/core/InputMgr.h"

namespace {

// Each record is a name, a space, 32 raw bytes and a newline; the index in the name keeps names
// distinct even where key values repeat.
std::string InputFile(int64_t records)
{
    std::string out = "InputTag 1 " + std::to_string(records) + "\n";
    for (int64_t i = 0; i < records; ++i) {
        out += "Action" + std::to_string(i) + " ";
        // The modulo keeps the key value within 0 to 255, so record 300 gets 44.
        const int32_t pairs[8] = {kInputKey, static_cast<int32_t>(i % 256), kInputNone, 0, kInputNone, 0, kInputNone, 0};
        // Shifting writes the lowest byte first whatever the host's byte order: 44 becomes 2C 00
        // 00 00.
        for (int32_t v : pairs)
            for (int b = 0; b < 4; ++b)
                out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * b)) & 0xFF));
        out += "\n";
    }
    return out;
}

void BM_LoadInputActions(benchmark::State& state)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tw-inputbench-" + std::to_string(::getpid()) + ".stn");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the first load.
    std::ofstream(path, std::ios::binary) << InputFile(state.range(0));
    InputMgr& input = InputMgr::Instance();
    for (auto _ : state)
        input.LoadActionsFrom(path.string());
    benchmark::DoNotOptimize(input.Actions().size());
    state.SetComplexityN(state.range(0));
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadInputActions)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
