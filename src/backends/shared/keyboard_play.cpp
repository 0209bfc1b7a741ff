// The keys of keyboard play turned into pointer steps. The pointer goes from place to place:
// a button's middle, a cell's top-left corner (where a carried piece's corner must lie to
// drop into that cell, and where it is drawn as when dragged) and the piece's corner in the
// next-piece box.
#include "backends/shared/keyboard_play.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "backends/shared/mouse_changes.h"
#include "backends/shared/pc_keys.h"
#include "platform/platform.h"

KeyboardPlay keyboardPlay;

namespace {

// Where the arrows step when there is nowhere to go to: one character cell.
constexpr int freeStep = 8;

struct Place {
    int x, y;         // where the pointer goes
    ButtonArea area;  // the pointer is on this place anywhere inside
};

bool Inside(const ButtonArea& area, int x, int y) {
    return area.x1 <= x && x <= area.x2 && area.y1 <= y && y <= area.y2;
}

bool Within(const ButtonArea& inner, const ButtonArea& outer) {
    return outer.x1 <= inner.x1 && inner.x2 <= outer.x2 && outer.y1 <= inner.y1 && inner.y2 <= outer.y2;
}

// The buttons a click can reach, in the game's order: one that lies wholly inside an earlier
// one (the title's "Quitter" under the whole-screen area) never gets a click.
int ReachableButtons(ButtonArea reachable[maxButtonsOnShow]) {
    int count = 0;
    for (int i = 0; i < buttonsOnShowCount; ++i) {
        bool covered = false;
        for (int j = 0; j < i; ++j) covered = covered || Within(buttonsOnShow[i], buttonsOnShow[j]);
        if (!covered) reachable[count++] = buttonsOnShow[i];
    }
    return count;
}

Place ButtonPlace(const ButtonArea& area) { return {(area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2, area}; }

Place CellPlace(const PlayFieldArea& field, int column, int row) {
    const int x = field.boardX + column * field.cellWidth, y = field.boardY + row * field.cellHeight;
    const ButtonArea cell = {static_cast<int16_t>(x), static_cast<int16_t>(y),
                             static_cast<int16_t>(x + field.cellWidth - 1),
                             static_cast<int16_t>(y + field.cellHeight - 1), true};
    return {x, y, cell};
}

// A handful of places the pointer may go to: the buttons, the cells or the piece box.
struct Places {
    Place at[maxButtonsOnShow + 128];
    int count = 0;
    void Add(const Place& place) {
        if (count < static_cast<int>(std::size(at))) at[count++] = place;
    }
};

// Invisible areas (the whole title screen) are places too, so that the keys reach them.
void AddButtons(Places& places) {
    ButtonArea buttons[maxButtonsOnShow];
    const int count = ReachableButtons(buttons);
    for (int i = 0; i < count; ++i) places.Add(ButtonPlace(buttons[i]));
}

void AddCells(Places& places) {
    if (!playFieldShown) return;
    for (int row = 0; row < playFieldOnShow.rows; ++row)
        for (int column = 0; column < playFieldOnShow.columns; ++column)
            places.Add(CellPlace(playFieldOnShow, column, row));
}

// A piece carried goes back to where it was taken up; otherwise the box's piece's corner.
Place BoxPlace(const KeyboardPlay& play) {
    const ButtonArea& box = playFieldOnShow.pieceBox;
    return play.carrying ? Place{play.homeX, play.homeY, box} : Place{box.x1, box.y1, box};
}

struct Direction {
    int dx, dy;
};

Direction DirectionOf(PlayKey key) {
    switch (key) {
    case PlayKey::Left:
        return {-1, 0};
    case PlayKey::Right:
        return {1, 0};
    case PlayKey::Up:
        return {0, -1};
    default:
        return {0, 1};
    }
}

// The nearest place that way, a step across counting twice a step along, places within 45
// degrees of the arrow first; -1 when none lies that way.
int Nearest(const Places& places, Direction way, int x, int y) {
    int best = -1, bestDistance = 0;
    bool bestInCone = false;
    for (int i = 0; i < places.count; ++i) {
        const Place& place = places.at[i];
        if (Inside(place.area, x, y)) continue;
        const int along = (place.x - x) * way.dx + (place.y - y) * way.dy;
        const int across = std::abs((place.x - x) * way.dy) + std::abs((place.y - y) * way.dx);
        if (along <= 0) continue;
        const bool inCone = along >= across;
        const int distance = along + 2 * across;
        if (best < 0 || (inCone && !bestInCone) || (inCone == bestInCone && distance < bestDistance)) {
            best = i;
            bestDistance = distance;
            bestInCone = inCone;
        }
    }
    return best;
}

PlayKeyGesture Taken() {
    PlayKeyGesture gesture;
    gesture.taken = true;
    return gesture;
}

PlayKeyGesture Steps(PointerStep first) {
    PlayKeyGesture gesture = Taken();
    gesture.steps[gesture.count++] = first;
    return gesture;
}

PlayKeyGesture Steps(PointerStep first, PointerStep second) {
    PlayKeyGesture gesture = Steps(first);
    gesture.steps[gesture.count++] = second;
    return gesture;
}

PointerStep To(int16_t buttons, int x, int y) {
    return {buttons, static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// The piece carried back to where it was taken up, and let go there: no cell takes it.
PlayKeyGesture PutBack(const KeyboardPlay& play) {
    return Steps(To(1, play.homeX, play.homeY), To(0, play.homeX, play.homeY));
}

// An arrow. On the board: the next cell, and past the right edge the piece box; from the box
// leftwards the nearest cell. A piece carried goes nowhere else; the pointer otherwise goes
// to the nearest button that way, and from nowhere in particular with nowhere to go, a fixed
// step.
PlayKeyGesture Arrow(const KeyboardPlay& play, PlayKey key, int16_t x, int16_t y) {
    const Direction way = DirectionOf(key);
    const int16_t buttons = KeyboardButtons(play);
    const PlayFieldArea& field = playFieldOnShow;
    const int boardRight = field.boardX + field.columns * field.cellWidth - 1;
    const int boardBottom = field.boardY + field.rows * field.cellHeight - 1;
    const bool onBoard =
        playFieldShown && x >= field.boardX && x <= boardRight && y >= field.boardY && y <= boardBottom;
    const bool onBox = playFieldShown && Inside(field.pieceBox, x, y);

    Places places;
    if (onBoard) {
        const int column = (x - field.boardX) / field.cellWidth + way.dx;
        const int row = (y - field.boardY) / field.cellHeight + way.dy;
        if (column >= 0 && column < field.columns && row >= 0 && row < field.rows) {
            const Place cell = CellPlace(field, column, row);
            return Steps(To(buttons, cell.x, cell.y));
        }
        if (way.dx > 0) {
            const Place box = BoxPlace(play);
            return Steps(To(buttons, box.x, box.y));
        }
        if (!play.carrying) AddButtons(places);
    } else if (onBox) {
        if (way.dx < 0)
            AddCells(places);
        else if (!play.carrying)
            AddButtons(places);
    } else {
        if (!play.carrying) AddButtons(places);
        AddCells(places);
        if (playFieldShown) places.Add(BoxPlace(play));
    }
    const int best = Nearest(places, way, x, y);
    if (best >= 0) return Steps(To(buttons, places.at[best].x, places.at[best].y));

    bool onButton = false;
    for (int i = 0; i < buttonsOnShowCount; ++i)
        onButton = onButton || (buttonsOnShow[i].drawn && Inside(buttonsOnShow[i], x, y));
    if (onBoard || onBox || onButton || play.carrying) return Taken();
    const int newX = std::clamp(x + way.dx * freeStep, 0, screenWidth - 1);
    const int newY = std::clamp(y + way.dy * freeStep, 0, screenHeight - 1);
    if (newX == x && newY == y) return Taken();
    return Steps(To(buttons, newX, newY));
}

// Tab: the next reachable button after the one under the pointer, or the first.
PlayKeyGesture Tab(KeyboardPlay& play, bool back, bool tabLeaves, int16_t x, int16_t y) {
    ButtonArea buttons[maxButtonsOnShow];
    const int count = ReachableButtons(buttons);
    int current = -1;
    if (!play.tabFromStart)
        for (int i = 0; i < count && current < 0; ++i)
            if (Inside(buttons[i], x, y)) current = i;
    int next = current < 0 ? (back ? count - 1 : 0) : current + (back ? -1 : 1);
    if (next < 0 || next >= count) {
        if (tabLeaves || count == 0) {
            play.tabFromStart = true;
            return {};
        }
        next = (next + count) % count;
    }
    play.tabFromStart = false;
    const Place place = ButtonPlace(buttons[next]);
    return Steps(To(0, place.x, place.y));
}

PlayKeyGesture Press(KeyboardPlay& play, PlayKey key, bool repeat, bool tabLeaves, int16_t x, int16_t y) {
    switch (key) {
    case PlayKey::Tab:
    case PlayKey::BackTab:
        if (play.carrying) return Taken();
        return Tab(play, key == PlayKey::BackTab, tabLeaves, x, y);
    case PlayKey::Enter:
    case PlayKey::Space:
        // Held down, it does not click again and again.
        if (repeat) return Taken();
        if (play.carrying) {
            play.carrying = false;
            if (LetGoOnButton(x, y)) return PutBack(play);
            return Steps(To(0, x, y));
        }
        if (playFieldShown && Inside(playFieldOnShow.pieceBox, x, y)) {
            play.carrying = true;
            play.homeX = x;
            play.homeY = y;
            return Steps(To(1, x, y));
        }
        return Steps(To(1, x, y), To(0, x, y));
    case PlayKey::Escape:
        // Left in the buffer it would end the title, as ever; anywhere else it would wait
        // there and end the name entry the moment it opens.
        if (!play.carrying) {
            const bool held = repeat && play.lastTaken == static_cast<int>(key);
            return keysReadOnShow && !held ? PlayKeyGesture{} : Taken();
        }
        play.carrying = false;
        return PutBack(play);
    default:
        return Arrow(play, key, x, y);
    }
}

}  // namespace

bool LetGoOnButton(int16_t x, int16_t y) {
    ButtonArea buttons[maxButtonsOnShow];
    const int count = ReachableButtons(buttons);
    for (int i = 0; i < count; ++i)
        if (Inside(buttons[i], x, y)) return true;
    return false;
}

int16_t KeyboardButtons(const KeyboardPlay& play) { return play.carrying ? 1 : 0; }

PlayKeyGesture PressPlayKey(KeyboardPlay& play, PlayKey key, bool repeat, bool gameReadsMouse, bool tabLeaves,
                            int16_t x, int16_t y, int16_t heldButtons) {
    const int code = static_cast<int>(key);
    PlayKeyGesture gesture;
    if (gameReadsMouse) {
        // The mouse's button let go of the piece, or the window lost it: it is no longer up.
        if ((heldButtons & 1) == 0) play.carrying = false;
        gesture = Press(play, key, repeat, tabLeaves, x, y);
    } else if (repeat && play.lastTaken == code) {
        // The key that clicked the way into a name entry, still held, types nothing there.
        gesture = Taken();
    }
    if (!repeat) play.lastTaken = gesture.taken ? code : -1;
    return gesture;
}

void ApplyPointerSteps(const PlayKeyGesture& gesture, int16_t mouseButtons, double nowMs, int16_t& x,
                       int16_t& y, int16_t& heldButtons) {
    for (int i = 0; i < gesture.count; ++i) {
        const PointerStep& step = gesture.steps[i];
        x = step.x;
        y = step.y;
        const int16_t held = static_cast<int16_t>(mouseButtons | step.buttons);
        if (held != heldButtons) {
            heldButtons = held;
            NoteButtonChange(held, x, y, nowMs);
        } else {
            NotePointerMove(held, x, y, nowMs);
        }
    }
}

int KeyBytes(PlayKey key, uint8_t bytes[2]) {
    // From the window's own table, so that a key types the same in every backend: Shift+Tab is
    // a key without a character (0, then its scan code), as on a PC. Space is its character.
    if (key == PlayKey::Space) {
        bytes[0] = ' ';
        return 1;
    }
    // PC scan codes in PlayKey's order.
    static constexpr uint8_t scanCodes[] = {75, 77, 72, 80, 15, 15, 28, 0, 1};
    return PcKeyBytes(scanCodes[static_cast<int>(key)], key == PlayKey::BackTab ? keyShift : 0, bytes);
}
