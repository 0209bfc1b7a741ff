#include <gtest/gtest.h>

#include "platform/platform.h"

TEST(Surface, ImageBytesOfTheDragRectangle) { EXPECT_EQ(ImageBytes(0, 0, 80, 26), 4 + 27 * 4 * 11); }
