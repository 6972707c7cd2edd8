#pragma once
// Helpers shared by the test programs.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ofx::test {

// A fresh folder under the system's temporary folder, removed with everything in it on
// destruction. Permissions are restored first, so tests may make it read-only.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(std::string_view name) const { return path_ / std::string(name); }

private:
    std::filesystem::path path_;
};

// Whole-file byte I/O; a failure fails the calling test (ADD_FAILURE) and returns empty/false.
std::string readFile(const std::filesystem::path& p);
bool writeFile(const std::filesystem::path& p, std::string_view bytes);

// Path of a file under the source tree's tests/ folder (for fixture files kept in the repo).
std::filesystem::path sourceFile(std::string_view relative);

// Permissions do not stop the superuser. A test of what they stop begins with
//     if (ofx::test::ranAsUnprivileged()) return;
// Run by root, this runs the calling test again, alone, in a new process of the user "nobody",
// fails the test unless that run passes, and returns true. The new process starts from a copy of
// the test program in a temporary folder of its own (the checkout may lie where nobody cannot
// enter, as /root), with that folder as its working, home and temporary folder. Run by anyone
// else, and on Windows, it returns false and the test goes on in this process.
bool ranAsUnprivileged();

// A program run to its end, with its standard output and error.
struct ProgramRun {
    int exit = -1;  // -1: it could not start, or (POSIX) a signal ended it
    std::string out, err;
};

// Runs program directly, without a shell, with these arguments (UTF-8), its standard input empty
// and its standard output and error captured. When it cannot start, err says why.
ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// The program name found in a folder of PATH, as the shell would find it; empty when there is
// none. On Windows both name and name.exe are tried in each folder.
std::filesystem::path findProgram(std::string_view name);

// Why runProgram cannot serve a test with the program name: it is not on PATH, or, on Windows,
// what is found there is no Windows program (under Wine, a Linux one from drive Z:, which Wine
// starts without a process to wait for). Empty when it can.
std::string unusableProgram(std::string_view name);

}  // namespace ofx::test

// Begins a test that needs the program name found on PATH (poppler's pdftotext, say). Without it
// the test fails, except on Windows, where poppler is seldom installed: there it is skipped.
#ifdef _WIN32
#define OFX_REQUIRE_PROGRAM(name)                                                         \
    if (const std::string whyNot = ::ofx::test::unusableProgram(name); whyNot.empty()) { \
    } else                                                                                \
        GTEST_SKIP() << whyNot
#else
#define OFX_REQUIRE_PROGRAM(name)                                                         \
    if (const std::string whyNot = ::ofx::test::unusableProgram(name); whyNot.empty()) { \
    } else                                                                                \
        FAIL() << whyNot << ": this test cannot run without it"
#endif
