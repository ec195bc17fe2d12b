// tests/build_test.cpp - the build is what it was configured to be.
#include <gtest/gtest.h>

#include <cassert>

namespace {

// A build configured with GLYPHMILL_ASSERTIONS keeps assert() live even in
// an optimised build type, so the suite built that way checks our own
// invariants too.
TEST(Build, AssertionsAreLiveWhenAsked)
{
#ifdef GLYPHMILL_ASSERTIONS_LIVE
#ifdef NDEBUG
    FAIL() << "NDEBUG is defined in a build that asked for live assertions";
#endif
    EXPECT_DEATH(assert(false && "a live assertion"), "a live assertion");
#else
    GTEST_SKIP()
        << "this build did not ask for live assertions (GLYPHMILL_ASSERTIONS): they follow the build type";
#endif
}

}  // namespace
