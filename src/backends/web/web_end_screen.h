// The last screen a tab shows once the game has ended by "Quitter" or Escape.
#pragma once

// Writes it on the text screen: the game's name and a goodbye in the game's language, in the
// text screen's font and colours, with the lower half left free for the page's offer to play
// again.
void WriteEndScreen();
