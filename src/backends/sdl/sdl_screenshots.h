// Names for the screenshots the window saves.
#pragma once

#include <string>

// Screenshots are numbered zantel-0001.png, zantel-0002.png, ...: the first free number in
// the directory.
std::string ScreenshotName(int number);
int FirstFreeScreenshotNumber(const std::string& directory);
