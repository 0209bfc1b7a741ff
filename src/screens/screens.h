// Buttons, best scores, the rules viewer, the notice and title screens and the picture file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MenuButton {
    int16_t x1, y1, x2, y2;
    int16_t code;
    bool active;
};

extern MenuButton buttonTable[11];  // 1..10
void InitButtonTable();
bool PointInButton(int16_t x, int16_t y, int index);
int16_t HitTestButtons(int16_t x, int16_t y);
void DrawButton(int index, bool pressed);
void DrawActiveButtons();
// Tells the platform layer which buttons are active now (after each change of active flags).
void ReportActiveButtons();

// One slot of the score file as it lies in memory: a name of capacity 8 and a score.
struct ScoreEntry {
    uint8_t nameLength;
    char name[8];
    int32_t score;
};

extern ScoreEntry scoreTable[11];  // 1..10, 1 the best
void LoadScoreFile();
void AddHighScore();
// `kept`: the name as the entry saved it already, when the player may not have come back.
std::string EnterName(std::optional<std::string>& kept);
void ShowHighScores();

void ShowRulesPage(int16_t page);

extern std::vector<uint8_t> pictures[6];  // 1..5

// The screens' globals back to their first values, for one process that runs the game again
// from the start (the tests): ResetScreens resets the buttons and calls the other two, each
// beside its own globals.
void ResetScreens();
void ResetScoreTable();
void ResetPictures();
void ShowNotice();
void LoadPictures();
void DrawStartPrompt();
