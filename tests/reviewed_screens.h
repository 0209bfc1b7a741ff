// Screens compared pixel for pixel with reviewed pictures kept in tests/screens/.
//
// After a deliberate change of a screen, ZANTEL_WRITE_SCREENS=1 (or the name of one folder,
// such as fr or en) writes the new shots over the references instead of comparing; look at each
// one before committing it.
#pragma once

#include <filesystem>
#include <string>

// Writes the surface as a PNG in the game's colours, whatever palette a test left set.
bool SaveSurfaceInGameColours(const std::filesystem::path& path);

// Compares the PNG SHOT with tests/screens/FOLDER/NAME.png and adds a test failure saying how
// many pixels differ and where the first one is; the differing shot is kept in
// screens-differing/FOLDER/ under KEEP_IN (the build directory) for a look.
void ExpectScreenAsReviewed(const std::filesystem::path& shot, const std::string& folder,
                            const std::string& name, const std::filesystem::path& keepIn);
