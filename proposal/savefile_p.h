#pragma once
// Internal to saving (savefile.cpp): the file operations a save asks of the system. Each system
// has its own source, savefile_posix.cpp (Linux) and savefile_win.cpp (Windows), and CMake builds
// the one that fits; what a save does with these operations is the same everywhere and lies in
// savefile.cpp. Errors are the system's own: errno (generic category) on Linux, GetLastError()
// (system category) on Windows.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace ofx::proposal::sysfile {

// An open file, written with the system's own calls so that it can be flushed to disk.
class SystemFile {
public:
    SystemFile() = default;
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;
    ~SystemFile() { close(); }

    // A new file that did not exist; false (with the error) when it cannot be created. Meant for
    // the temporary file: Windows creates it hidden, as its leading dot hides it on Linux, so
    // that one a save cut short leaves behind stays out of the supplier's sight (see
    // setFinalAttributes).
    bool createNew(const std::filesystem::path& p, std::error_code& error);

    // An existing file, for writing (and reading when asked), left as it is. Windows: written
    // into, it is shared for reading only; opened only to learn whether it may be written, with
    // every other opener.
    bool openExisting(const std::filesystem::path& p, bool alsoRead, std::error_code& error);

    bool write(std::string_view bytes, std::error_code& error);
    // The whole file from its start.
    bool readAll(std::string& bytes, std::error_code& error);
    // Empties the file; the next write goes to its start.
    bool truncate(std::error_code& error);
    std::error_code flush();
    std::error_code close();

    // The descriptor (Linux) or the HANDLE (Windows).
    std::intptr_t native() const { return native_; }

private:
    bool opened(std::error_code& error);

    // -1 is "no file" on both systems: no descriptor, and the value of INVALID_HANDLE_VALUE.
    std::intptr_t native_ = -1;
};

// Words (CP1252) for an error only this system gives: Windows' own codes, the disk quota on
// Linux. nullopt: the words savefile.cpp has for portable errors apply.
std::optional<std::string> systemReason(const std::error_code& error);

// The user may not do what was asked (as opposed to a missing folder, a full disk...).
bool isPermission(const std::error_code& error);
// createNew found a file by that name.
bool alreadyExists(const std::error_code& error);
// A file system that has no flush to offer (network and FUSE mounts): the data is with it already.
bool flushUnsupported(const std::error_code& error);

// Whether the user may write the existing file where it is: a protected file is not replaced,
// although its folder alone would allow that.
std::error_code writableInPlace(const std::filesystem::path& p);

// What the new file takes over from the one it replaces while it is open and still empty
// (Linux: owner, group and permission bits, where the process may set them).
void copyMetadata(SystemFile& temporary, const std::filesystem::path& previous);

// Gives the closed temporary file, just before it replaces previous, the attributes the saved
// file must have: Windows sets them to those of previous (empty: no file is replaced) so that the
// hidden temporary file leaves no hidden proposal. An error means the file would not look as it
// should; the save must not go on.
std::error_code setFinalAttributes(const std::filesystem::path& temporary, const std::filesystem::path& previous);

// Puts the complete temporary file in place of target in one step.
std::error_code replace(const std::filesystem::path& temporary, const std::filesystem::path& target);

// Makes the replace itself durable; a folder that cannot be flushed is not an error.
void syncFolder(const std::filesystem::path& folder);

}  // namespace ofx::proposal::sysfile
