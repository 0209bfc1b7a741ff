// Stand-ins until the notice, the title screen and the picture file are written.
#include "screens/screens.h"

std::vector<uint8_t> pictures[6];
void ShowNotice() {}
void LoadPictures() {}
void DrawStartPrompt() {}
