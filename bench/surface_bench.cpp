#include <benchmark/benchmark.h>

#include "platform/platform.h"

static void FullScreenFillBar(benchmark::State& run) {
    SetFillColour(3);
    for (auto _ : run) FillBar(0, 0, 639, 349);
}
BENCHMARK(FullScreenFillBar);
