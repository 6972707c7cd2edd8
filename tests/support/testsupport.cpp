#include "testsupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Read by posix_spawn, which hands the child this environment, and by ranAsUnprivileged, which
// copies it.
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace ofx::test {

// A random suffix names the folder. create_directory returns false when the name already exists,
// so a clash just tries a new number, up to 100 times. If every try fails, path_ stays empty, and
// the destructor then does nothing.
TempDir::TempDir()
{
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = fs::temp_directory_path() / ("ofertix-test-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    ADD_FAILURE() << "could not create a temporary folder";
}

// Owner rights are added to the folder and to every entry before removal, so a file or folder that
// a test made read-only or unreadable can still be listed and deleted. Errors are swallowed, and
// the walk stops at the first one.
TempDir::~TempDir()
{
    if (path_.empty())
        return;
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// Reads the whole file as raw bytes. A file that cannot be opened counts as a test failure and
// gives an empty string.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << p;
        return {};
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces any earlier contents. The single stream check after the write catches both a failed
// open and a failed write.
bool writeFile(const fs::path& p, std::string_view bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        ADD_FAILURE() << "cannot write " << p;
        return false;
    }
    return true;
}

// A relative path such as "data/x.pdf" is joined under the folder named by OFX_TESTS_SOURCE_DIR.
fs::path sourceFile(std::string_view relative)
{
    return fs::path(OFX_TESTS_SOURCE_DIR) / std::string(relative);
}

namespace {

// What a program wrote to a capture file; nothing when it never opened it.
std::string captured(const fs::path& p)
{
    // Unlike readFile, a file that was never created is not a failure here: the stream yields no
    // bytes, and the result is empty.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

#ifdef _WIN32

// The first call only measures the UTF-16 length and the second fills the buffer. Empty input
// returns early, because a length of zero makes the conversion call fail.
std::wstring utf16(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

// One argument of a command line as the C run-time's parser (and CommandLineToArgvW) splits it:
// quoted when it holds blanks or quotes or is empty; inside the quotes a quote is escaped with a
// backslash, and backslashes are doubled where they come before a quote (also the closing one).
std::wstring quotedArgument(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // n backslashes before a quote become 2n+1: they are doubled, and one more escapes the
        // quote. Backslashes before any other character are kept as typed.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        out += c;
        backslashes = 0;
    }
    // Trailing backslashes come just before the closing quote, so they are doubled too.
    out.append(2 * backslashes, L'\\');
    return out + L'"';
}

// The handle is made inheritable, so the child receives it through CreateProcessW's inherit flag.
// For writing, the file is created or emptied; for reading, it must exist.
HANDLE inheritableFile(const wchar_t* name, bool write)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(name, write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

#endif

}  // namespace

#ifdef _WIN32

ProgramRun runProgram(const fs::path& program, const std::vector<std::string>& arguments)
{
    ProgramRun run;
    TempDir capture;
    // The program's own name is taken as it stands, up to the closing quote: no escapes there.
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    for (const std::string& arg : arguments)
        commandLine += L" " + quotedArgument(utf16(arg));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritableFile(L"NUL", false);
    startup.hStdOutput = inheritableFile(capture.file("out").c_str(), true);
    startup.hStdError = inheritableFile(capture.file("err").c_str(), true);
    PROCESS_INFORMATION process{};
    // The last error is read straight after the call, before the CloseHandle calls below can
    // overwrite it.
    const bool started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          nullptr, &startup, &process);
    const DWORD error = ::GetLastError();
    // The child keeps its own inherited copies, so the parent closes its handles whether or not
    // the start succeeded.
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    if (!started) {
        run.err = "could not start " + program.string() + ": Windows error " + std::to_string(error);
        return run;
    }
    if (!process.hProcess) {
        // Wine starts a Linux program (one in Z:\usr\bin, say) this way: there is no process to
        // wait for, so neither its end nor its exit code can be known.
        if (process.hThread)
            ::CloseHandle(process.hThread);
        run.err = "started " + program.string() + " without a process to wait for (a Linux program under Wine?)";
        return run;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    // If the exit code cannot be read, run.exit keeps the value ProgramRun starts with.
    if (::GetExitCodeProcess(process.hProcess, &code))
        run.exit = static_cast<int>(code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // The capture folder is removed when this function returns, so the outputs are read into
    // strings first.
    run.out = captured(capture.file("out"));
    run.err = captured(capture.file("err"));
    return run;
}

// Splits PATH on ';', skips empty entries, and tries the bare name and then the name plus ".exe"
// in each folder; the first regular file found wins. The loop's <= test lets the last entry, which
// has no ';' after it, be read, and start = size + 1 ends the loop.
fs::path findProgram(std::string_view name)
{
    const wchar_t* path = ::_wgetenv(L"PATH");
    std::wstring folders = path ? path : L"";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(L';', start);
        if (end == std::wstring::npos)
            end = folders.size();
        const fs::path folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty())
            continue;
        for (const char* extension : {"", ".exe"}) {
            const fs::path candidate = folder / (std::string(name) + extension);
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec))
                return candidate;
        }
    }
    return {};
}

std::string unusableProgram(std::string_view name)
{
    const fs::path program = findProgram(name);
    if (program.empty())
        return std::string(name) + " is not on PATH, as is usual on Windows";
    std::ifstream in(program, std::ios::binary);
    char magic[2] = {};
    // A Windows executable begins with the bytes 'M' 'Z'. A file that is shorter than that, or
    // that starts otherwise, is reported as unusable.
    if (!in.read(magic, 2) || magic[0] != 'M' || magic[1] != 'Z')
        return program.string() + " is no Windows program (a Linux one on Wine's PATH?): it could not be waited for";
    // An empty string means the program was found and looks runnable.
    return {};
}

// Always false: on Windows the test is never run again under another account.
bool ranAsUnprivileged() { return false; }

#else

ProgramRun runProgram(const fs::path& program, const std::vector<std::string>& arguments)
{
    ProgramRun run;
    TempDir capture;
    const fs::path out = capture.file("out"), err = capture.file("err");
    // texts owns the argument strings and argv only points into them, so texts must outlive the
    // spawn. argv[0] is the program's own path.
    std::vector<std::string> texts{program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);

    ::posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::pid_t child = -1;
    // posix_spawn does not search PATH, so program must already be a path, as findProgram returns.
    // It returns the error number rather than setting errno.
    const int failure = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        run.err = "could not start " + program.string() + ": " + std::strerror(failure);
        return run;
    }
    int status = 0;
    // A wait broken by a signal is retried. Any other error gives up and leaves exit unset.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            run.err = "lost the process of " + program.string();
            return run;
        }
    }
    // A child ended by a signal leaves run.exit at its starting value.
    if (WIFEXITED(status))
        run.exit = WEXITSTATUS(status);
    run.out = captured(out);
    run.err = captured(err);
    return run;
}

fs::path findProgram(std::string_view name)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        // Splits PATH on ':'. A candidate must be a regular file that this process may execute.
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty entry stands for the working folder.
        const fs::path folder = end == start ? fs::path(".") : fs::path(folders.substr(start, end - start));
        start = end + 1;
        const fs::path candidate = folder / std::string(name);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::string unusableProgram(std::string_view name)
{
    return findProgram(name).empty() ? std::string(name) + " is not on PATH" : std::string();
}

// Returns false when not running as root. As root, it runs only the current test, chosen through
// --gtest_filter, in a copy of this executable under the user nobody, checks the outcome, and
// returns true. Setup problems are reported as failures but still return true. The child passes
// when it exits with 0 and prints googletest's "[  PASSED  ] 1 test." line.
bool ranAsUnprivileged()
{
    if (::geteuid() != 0)
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();

    const ::passwd* nobody = ::getpwnam("nobody");
    if (!nobody) {
        ADD_FAILURE() << "this machine has no user \"nobody\" to run the test as";
        return true;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;

    // The copy of this program, readable by everyone, and a home that belongs to nobody.
    TempDir place;
    std::error_code ec;
    const fs::path program = place.file("test-program");
    const fs::path home = place.file("home");
    // This program is copied into a folder whose mode is then set to 0755, so that nobody can
    // reach and run it.
    fs::copy_file(fs::read_symlink("/proc/self/exe"), program, ec);
    if (!ec)
        fs::create_directory(home, ec);
    if (ec || ::chown(home.c_str(), uid, gid) != 0) {
        ADD_FAILURE() << "could not lay out the unprivileged run: " << ec.message();
        return true;
    }
    fs::permissions(place.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                      | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                 | fs::perms::others_read | fs::perms::others_exec);

    // Everything the child needs is made before fork: after it only plain system calls are made.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        // Root's HOME, TMPDIR and XDG_RUNTIME_DIR are dropped. HOME and TMPDIR are replaced below
        // with the home folder that nobody owns; XDG_RUNTIME_DIR is left unset.
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("TMPDIR=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
            environment.emplace_back(entry);
    }
    environment.push_back("HOME=" + home.string());
    environment.push_back("TMPDIR=" + home.string());
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string programText = program.string();
    std::string filterText = filter;
    char* argv[] = {programText.data(), filterText.data(), nullptr};
    const std::string homeText = home.string();

    int pipeEnds[2];
    // O_CLOEXEC closes the pipe's original ends at exec. The dup2 copies on descriptors 1 and 2 do
    // not carry the flag, so the child's output stays connected to the pipe.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return true;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        ::dup2(pipeEnds[1], 2);
        // The working folder is changed while still root. Groups are cleared and the group is set
        // before setuid, because once the user is nobody the process can no longer change its
        // groups. Exit code 3 marks any of these failing.
        if (::chdir(homeText.c_str()) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(3);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    for (::ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "could not start the unprivileged run";
        return true;
    }
    // A child ended by a signal counts as -1, so it fails the check below.
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_EQ(exitCode, 0) << "(3: could not become nobody; 127: could not start the copy)\n" << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    return true;
}

#endif

}  // namespace ofx::test
