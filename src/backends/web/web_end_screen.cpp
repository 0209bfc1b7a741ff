// The game leaves the notice on the text screen when it ends; a tab that stays open must not
// go on asking for a key, so it shows this instead.
#include "backends/web/web_end_screen.h"

#include <string>

#include "platform/platform.h"

static void WriteCentred(int row, const std::string& text) {
    SetTextCursor((textColumns - static_cast<int>(text.size())) / 2 + 1, row);
    WriteTextLine(text);
}

void WriteEndScreen() {
    ClearTextScreen();
    WriteCentred(8, "Z A N T E L");
    WriteCentred(11, InGameLanguage("Au revoir, et merci d'avoir jou\x82 !",
                                    "Goodbye, and thank you for playing!"));
}
