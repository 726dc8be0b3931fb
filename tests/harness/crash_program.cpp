// A program for the harness's own test (verdict_check) whose second case
// ends the process, between cases that skip, fail and pass: the cases after
// the end must still run and be reported, the end named with its case, and
// the folder the ended case made gone with it.
// And a case that fails and has the program end with 77 by itself, which
// must fail its pass rather than skip it. Registered only inside that
// check's own CTest project, never as a test of the suite.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(Crash, AFirstCaseSkips) { GTEST_SKIP() << "this case skips before the end"; }

// It makes a folder in the temporary folder first, as a fixture does, and
// ends before it could remove it.
TEST(Crash, ASecondCaseAborts)
{
    std::string folder = (std::filesystem::temp_directory_path() / "zav-harness-crash-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) ADD_FAILURE() << "no folder " << folder;
    std::abort();
}

TEST(Crash, AThirdCaseFails) { FAIL() << "this case fails after the end"; }

TEST(Crash, AFourthCaseSkips) { GTEST_SKIP() << "this case skips after the end"; }

TEST(Crash, AFifthCasePasses) { SUCCEED(); }

TEST(OwnExit, ACaseFailsAndTheProgramEndsWith77)
{
    ADD_FAILURE() << "this case fails, and the program then ends with 77";
    std::atexit([] { std::_Exit(77); });
}
