// A recording played through the rules of play alone: the drops as the drag would end them,
// the pauses as the pause screen puts the seed back. What the game would score, or the first
// event the rules refuse. Nothing is drawn.
#include "field/field.h"
#include "frame/frame.h"
#include "recording/recording.h"
#include "render/render.h"

bool PlayByTheRules(const Recording& recording, RulesOutcome& outcome, std::string& reason) {
    outcome = RulesOutcome{};
    columnCount = 5;
    rowCount = 10;
    cellWidth = 40;
    cellHeight = 26;
    state = PlayScreen;
    previousState = PlayScreen;
    randomSeed = savedSeed = recording.seed;
    StartNewGame();
    // The rules never look at the screen.
    drawingSuspended = true;
    int32_t completions = 0;
    for (size_t n = 0; n < recording.events.size(); ++n) {
        const uint8_t code = recording.events[n].code;
        if (code == endEvent) break;
        if (code == pauseEvent) {
            randomSeed = savedSeed;
            continue;
        }
        const int16_t column = static_cast<int16_t>(code % 5), row = static_cast<int16_t>(code / 5);
        if (!CanPlace(column, row, nextPiece)) {
            drawingSuspended = false;
            reason = "event " + std::to_string(n + 1) + ": the rules refuse the piece at column " +
                     std::to_string(column + 1) + ", row " + std::to_string(row + 1);
            return false;
        }
        const int32_t before = score;
        // The release at the cell's own corner, as a drag that ends there.
        PlacePiece(static_cast<int16_t>(32 + column * cellWidth), static_cast<int16_t>(60 + row * cellHeight));
        if (score - before > 10) ++completions;
        ++outcome.pieces;
    }
    drawingSuspended = false;
    // As the game-over screen counts it.
    outcome.score = score == 0 ? 10 : score;
    outcome.rows = 2 * completions;
    return true;
}
