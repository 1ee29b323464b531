/*
 * Passes once the test program builds, links GoogleTest and runs.
 */
#include <gtest/gtest.h>
TEST(Harness, Runs) { EXPECT_EQ(1 + 1, 2); }
