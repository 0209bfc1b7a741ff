// The game's active buttons, handed to the page, which widens a finger's tap around each one
// to a size a finger can hit. The page learns them only from here: the game reports them
// through the platform layer whenever it switches buttons on or off.
#include <algorithm>

#include "backends/web/web_backend.h"
#include "platform/platform.h"

static constexpr int numbersPerButton = 5;
static int32_t handedOver[maxButtonsOnShow * numbersPerButton];
static int handedOverCount = -1;  // nothing handed over yet

void HandOverButtons() {
    // The text screen has no buttons, whatever the last graphics screen had.
    const int count = surfaceOpen ? buttonsOnShowCount : 0;
    int32_t areas[maxButtonsOnShow * numbersPerButton];
    for (int i = 0; i < count; ++i) {
        const ButtonArea& area = buttonsOnShow[i];
        int32_t* numbers = areas + i * numbersPerButton;
        numbers[0] = area.x1;
        numbers[1] = area.y1;
        numbers[2] = area.x2;
        numbers[3] = area.y2;
        numbers[4] = area.drawn ? 1 : 0;
    }
    const int used = count * numbersPerButton;
    if (count == handedOverCount && std::equal(areas, areas + used, handedOver)) return;
    std::copy(areas, areas + used, handedOver);
    handedOverCount = count;
    zantel_web_buttons(areas, count);
}
