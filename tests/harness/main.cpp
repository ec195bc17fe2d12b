// tests/harness/main.cpp - the test programs' entry: the host's files as the
// tests meet them (glyphmill/test_files/test_files.h) over the POSIX calls,
// then every test.
#include <gtest/gtest.h>

#include "glyphmill/posix_files/posix_files.h"
#include "glyphmill/test_files/test_files.h"

int main(int argc, char** argv)
{
    TestFilesInstall(PosixFiles);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
