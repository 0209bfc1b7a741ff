#include <gtest/gtest.h>

#include "platform/platform.h"

TEST(Surface, ImageBytesOfTheDragRectangle) { EXPECT_EQ(ImageBytes(0, 0, 80, 26), 4 + 27 * 4 * 11); }

TEST(Cp437, FrenchLettersRoundTrip) {
    EXPECT_EQ(Utf8ToCp437("é è à ç ê ù"), "\x82 \x8A \x85 \x87 \x88 \x97");
    EXPECT_EQ(Cp437ToUtf8("R\x8Agles"), "Règles");
    EXPECT_EQ(Utf8ToCp437("€"), "?");
}
