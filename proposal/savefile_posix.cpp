// The file operations of a save on Linux (and other POSIX systems).
#include "proposal/savefile_p.h"

#include "proposal/messages.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ofx::proposal::sysfile {

namespace fs = std::filesystem;

namespace {

// Reads errno at once, so it must be called straight after the failing call, before any other call
// can change errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

// On Linux native_ holds an int descriptor widened into the pointer-sized field that holds a
// HANDLE on Windows.
int descriptor(std::intptr_t native) { return static_cast<int>(native); }

}  // namespace

bool SystemFile::createNew(const fs::path& p, std::error_code& error)
{
    // O_EXCL makes the open fail with EEXIST when any file by that name exists, which
    // alreadyExists recognises; 0666 is narrowed by the process umask, and copyMetadata sets the
    // replaced file's bits afterwards.
    native_ = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return opened(error);
}

bool SystemFile::openExisting(const fs::path& p, bool alsoRead, std::error_code& error)
{
    // Without O_CREAT a missing file fails (ENOENT) rather than being made; O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal.
    native_ = ::open(p.c_str(), (alsoRead ? O_RDWR : O_WRONLY) | O_CLOEXEC | O_NOCTTY);
    return opened(error);
}

bool SystemFile::write(std::string_view bytes, std::error_code& error)
{
    // A write may take fewer bytes than asked, so the loop drops what was taken and writes the
    // rest; a call cut off by a signal (EINTR) is retried with nothing lost.
    while (!bytes.empty()) {
        const ::ssize_t n = ::write(descriptor(native_), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = lastError();
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SystemFile::readAll(std::string& bytes, std::error_code& error)
{
    bytes.clear();
    char buffer[65536];
    for (;;) {
        // Reads from the current offset, which is the start for a file just opened; a read of 0
        // bytes is end of file and ends the loop.
        const ::ssize_t n = ::read(descriptor(native_), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = lastError();
            return false;
        }
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool SystemFile::truncate(std::error_code& error)
{
    // Truncating alone leaves the offset where the last write left it, so the next write would
    // start past the end and leave a gap of zero bytes; the seek back to 0 prevents that.
    if (::ftruncate(descriptor(native_), 0) != 0 || ::lseek(descriptor(native_), 0, SEEK_SET) != 0) {
        error = lastError();
        return false;
    }
    return true;
}

std::error_code SystemFile::flush()
{
    // A file system with no fsync gives EINVAL or ENOTSUP here, which the caller tells apart with
    // flushUnsupported.
    if (::fsync(descriptor(native_)) != 0)
        return lastError();
    return {};
}

std::error_code SystemFile::close()
{
    std::error_code error;
    if (native_ >= 0 && ::close(descriptor(native_)) != 0)
        error = lastError();
    // Reset even when ::close fails, so the destructor's close does nothing the second time.
    native_ = -1;
    return error;
}

bool SystemFile::opened(std::error_code& error)
{
    // open returns -1 on failure with errno set, read here before anything else runs.
    if (native_ < 0) {
        error = lastError();
        return false;
    }
    return true;
}

std::optional<std::string> systemReason([[maybe_unused]] const std::error_code& error)
{
#ifdef EDQUOT
    // Compared as a portable condition, so any error code that maps to EDQUOT matches; every other
    // error gets nullopt.
    if (error.default_error_condition() == std::error_condition(EDQUOT, std::generic_category()))
        return detail::cp("não há espaço livre no disco.");
#endif
    return std::nullopt;
}

bool isPermission(const std::error_code& error)
{
    // Both EACCES and EPERM count, as a refused operation may report either.
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

bool alreadyExists(const std::error_code& error) { return error == std::errc::file_exists; }

bool flushUnsupported(const std::error_code& error)
{
    // On some systems ENOTSUP and EOPNOTSUPP share a value; listing both covers those where they
    // differ.
    return error == std::errc::invalid_argument || error == std::errc::not_supported
           || error == std::errc::operation_not_supported;
}

std::error_code writableInPlace(const fs::path& p)
{
    SystemFile file;
    std::error_code error;
    // Opening for writing is the whole test: nothing is written, the destructor closes the file,
    // and an empty error code means writable.
    file.openExisting(p, false, error);
    return error;
}

void copyMetadata(SystemFile& temporary, const fs::path& previous)
{
    struct ::stat st{};
    // With no file to copy from, the temporary file keeps the owner and bits it was created with.
    if (::stat(previous.c_str(), &st) != 0)
        return;
    const int fd = descriptor(temporary.native());
    // Owner and group where the process may give them; a user may still give a group of its own.
    // Where neither is allowed, the new file stays the user's own.
    [[maybe_unused]] const bool owned =
        ::fchown(fd, st.st_uid, st.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0;
    // After the owner: changing it clears the set-id bits.
    [[maybe_unused]] const bool moded = ::fchmod(fd, st.st_mode & 07777) == 0;
}

// Nothing to do: the temporary file is hidden by its name alone, and its owner and bits were set
// while it was open (copyMetadata).
std::error_code setFinalAttributes(const fs::path&, const fs::path&) { return {}; }

std::error_code replace(const fs::path& temporary, const fs::path& target)
{
    // rename replaces an existing target in one step only within one file system, which holds
    // because the temporary file is made in the target's folder.
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return lastError();
    return {};
}

void syncFolder(const fs::path& folder)
{
    // Syncing the folder makes its new entry durable; failing to open or sync it is ignored.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace ofx::proposal::sysfile
