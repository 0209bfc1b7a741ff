// Stand-ins until the score file and the rules viewer are written.
#include "screens/screens.h"

ScoreEntry scoreTable[11];
void LoadScoreFile() {}
void AddHighScore() {}
std::string EnterName() { return {}; }
void ShowHighScores() {}
void ShowRulesPage(int16_t) {}
