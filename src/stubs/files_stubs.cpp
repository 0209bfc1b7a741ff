// Stand-ins until the score file, the rules viewer and the title screen are written.
#include "screens/screens.h"

ScoreEntry scoreTable[11];
void LoadScoreFile() {}
void AddHighScore() {}
std::string EnterName() { return {}; }
void ShowHighScores() {}
void ShowRulesPage(int16_t) {}
std::vector<uint8_t> pictures[6];
void ShowNotice() {}
void LoadPictures() {}
void DrawStartPrompt() {}
