// The program's own stderr, kept while decoders' lines go to /dev/null: a
// line written there is out at once, like one on stderr, and reaches where
// stderr was even while a decode has fd 2 pointed away.
#include "engine/base/quiet_stderr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace Function;

TEST(OwnStderrDeathTest, ALineIsOutAtOnceEvenWhenTheProgramDiesRightAfter)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::fputs("first line\n", own_stderr());
            const QuietStderr quiet;
            std::fputs("lost on stderr\n", stderr);
            std::fputs("kept while quiet\n", own_stderr());
            // No exit handlers, no flush of stdio's buffers.
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "first line\nkept while quiet\n$");
}
