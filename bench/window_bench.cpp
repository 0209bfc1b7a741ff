// The window's picture: the screen turned into 32-bit pixels and enlarged into windows of
// common sizes in one pass, and the plain conversion against a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "backends/shared/key_wait.h"
#include "backends/shared/pointer_arrow.h"
#include "backends/shared/screen_image.h"
#include "backends/sdl/sdl_screenshots.h"
#include "backends/shared/window_area.h"
#include "platform/platform.h"

namespace {

uint32_t colours[16];

void Scatter() {
    OpenSurface();
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            surfacePixels[y][x] = static_cast<uint8_t>((x / 3 * 7 + y / 2 * 3) % 16);
    for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0F0B07);
}

void ScreenRow(int y, uint32_t* pixels) { ConvertPixelRow(surfacePixels[y], pixels, screenWidth, colours); }

// A whole picture into a window of the given size, 4:3 (or square pixels with a third
// argument of 1), as Present draws it.
void WindowPicture(benchmark::State& run) {
    Scatter();
    const int width = static_cast<int>(run.range(0)), height = static_cast<int>(run.range(1));
    const ScreenArea area = run.range(2) != 0 ? SquarePixelArea(width, height) : AspectArea(width, height);
    ScalePlan plan = PlanScaling(area, width, height);
    std::vector<uint32_t> window(static_cast<size_t>(width) * height);
    for (auto _ : run) {
        int first = 0, last = 0;
        DrawScaled(plan, ScreenRow, 0, screenHeight - 1, 0, window.data(), width, first, last);
        benchmark::DoNotOptimize(window.data());
    }
    run.SetBytesProcessed(run.iterations() * static_cast<int64_t>(window.size()) * 4);
}
BENCHMARK(WindowPicture)
    ->Args({1280, 960, 0})
    ->Args({1000, 700, 0})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 0})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMillisecond);

// The plain conversion of the whole screen to 32-bit pixels...
void ConvertScreen(benchmark::State& run) {
    Scatter();
    std::vector<uint32_t> frame(screenWidth * screenHeight);
    for (auto _ : run) {
        ConvertScreenToFrame(frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    run.SetBytesProcessed(run.iterations() * static_cast<int64_t>(frame.size()) * 4);
}
BENCHMARK(ConvertScreen)->Unit(benchmark::kMicrosecond);

// ...and a memcpy of the same output bytes, the yardstick it is held to.
void CopySameBytes(benchmark::State& run) {
    std::vector<uint32_t> source(screenWidth * screenHeight, 0x12345678u), frame(source.size());
    for (auto _ : run) {
        std::memcpy(frame.data(), source.data(), frame.size() * 4);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    run.SetBytesProcessed(run.iterations() * static_cast<int64_t>(frame.size()) * 4);
}
BENCHMARK(CopySameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
