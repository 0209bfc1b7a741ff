// The surface's hot operations: presenting a frame, fills, text, the drag's capture and
// paste, and the board's slide after a completed row.
#include <benchmark/benchmark.h>

#include <vector>

#include "backends/shared/png_writer.h"
#include "backends/shared/screen_image.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

void Scatter() {
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            surfacePixels[y][x] = static_cast<uint8_t>((x * 7 + y * 3) % 16);
}

void ConvertToFrame(benchmark::State& run) {
    OpenSurface();
    Scatter();
    std::vector<uint32_t> frame(screenWidth * screenHeight);
    for (auto _ : run) {
        ConvertScreenToFrame(frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    run.SetItemsProcessed(run.iterations() * screenWidth * screenHeight);
}
BENCHMARK(ConvertToFrame);

void FullScreenFillBar(benchmark::State& run) {
    SetFillColour(3);
    for (auto _ : run) {
        FillBar(0, 0, 639, 349);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FullScreenFillBar);

void LineOfText(benchmark::State& run) {
    const std::string line(80, 'M');  // a full 640-pixel row of glyphs
    SetDrawColour(15);
    for (auto _ : run) {
        DrawText(0, 100, line);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(LineOfText);

// One step of a drag: the save-under of 81 x 27 pixels taken, then put back.
void CaptureAndPaste81x27(benchmark::State& run) {
    Scatter();
    std::vector<uint8_t> saveUnderBuffer(static_cast<size_t>(ImageBytes(0, 0, 80, 26)));
    for (auto _ : run) {
        CaptureImage(200, 100, 280, 126, saveUnderBuffer.data());
        PasteImage(200, 100, saveUnderBuffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CaptureAndPaste81x27);

// The whole slide of the board after a completed row: 26 band copies of two rows.
void BoardSlide26Steps(benchmark::State& run) {
    Scatter();
    for (auto _ : run) {
        for (int k = 0; k < 26; ++k)
            ScrollBand(32, static_cast<int16_t>(112 - 2 * k), 232, static_cast<int16_t>(318 - 2 * k), -2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BoardSlide26Steps);

}  // namespace
