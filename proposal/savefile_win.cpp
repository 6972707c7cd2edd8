// The file operations of a save on Windows.
#include "proposal/savefile_p.h"

#include "proposal/messages.h"

#include <algorithm>

#include <windows.h>

namespace ofx::proposal::sysfile {

namespace fs = std::filesystem;

namespace {

std::error_code lastError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

HANDLE toHandle(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }
std::intptr_t fromHandle(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

bool isSystemError(const std::error_code& error) { return error.category() == std::system_category(); }

}  // namespace

bool SystemFile::createNew(const fs::path& p, std::error_code& error)
{
    native_ = fromHandle(::CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
    return opened(error);
}

bool SystemFile::openExisting(const fs::path& p, bool alsoRead, std::error_code& error)
{
    const DWORD access = GENERIC_WRITE | (alsoRead ? GENERIC_READ : 0);
    const DWORD share = alsoRead ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    native_ = fromHandle(::CreateFileW(p.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return opened(error);
}

bool SystemFile::write(std::string_view bytes, std::error_code& error)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD n = 0;
        if (!::WriteFile(toHandle(native_), bytes.data(), chunk, &n, nullptr)) {
            error = lastError();
            return false;
        }
        bytes.remove_prefix(n);
    }
    return true;
}

bool SystemFile::readAll(std::string& bytes, std::error_code& error)
{
    bytes.clear();
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(toHandle(native_), buffer, sizeof buffer, &n, nullptr)) {
            error = lastError();
            return false;
        }
        if (n == 0)
            return true;
        bytes.append(buffer, n);
    }
}

bool SystemFile::truncate(std::error_code& error)
{
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(toHandle(native_), start, nullptr, FILE_BEGIN) || !::SetEndOfFile(toHandle(native_))) {
        error = lastError();
        return false;
    }
    return true;
}

std::error_code SystemFile::flush()
{
    if (!::FlushFileBuffers(toHandle(native_)))
        return lastError();
    return {};
}

std::error_code SystemFile::close()
{
    std::error_code error;
    if (toHandle(native_) != INVALID_HANDLE_VALUE && !::CloseHandle(toHandle(native_)))
        error = lastError();
    native_ = fromHandle(INVALID_HANDLE_VALUE);
    return error;
}

bool SystemFile::opened(std::error_code& error)
{
    if (toHandle(native_) == INVALID_HANDLE_VALUE) {
        error = lastError();
        return false;
    }
    return true;
}

std::optional<std::string> systemReason(const std::error_code& error)
{
    using detail::cp;
    if (!isSystemError(error))
        return std::nullopt;
    switch (error.value()) {
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return cp("sem permissão de gravação.");
    case ERROR_WRITE_PROTECT:
        return cp("o disco só permite leitura.");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return cp("não há espaço livre no disco.");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
        return cp("a pasta não existe.");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return cp("o arquivo está aberto em outro programa.");
    case ERROR_CRC:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return cp("erro de leitura ou gravação no disco.");
    default:
        return cp("erro do sistema nº ") + std::to_string(error.value()) + ".";
    }
}

// The system's own codes are read as they are: the run-time's translation of them into portable
// conditions is looser than what is asked here (a file open elsewhere is no lack of permission).
bool isPermission(const std::error_code& error)
{
    if (isSystemError(error))
        return error.value() == ERROR_ACCESS_DENIED;
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

bool alreadyExists(const std::error_code& error)
{
    if (isSystemError(error))
        return error.value() == ERROR_FILE_EXISTS || error.value() == ERROR_ALREADY_EXISTS;
    return error == std::errc::file_exists;
}

bool flushUnsupported(const std::error_code& error)
{
    if (isSystemError(error))
        return error.value() == ERROR_INVALID_FUNCTION || error.value() == ERROR_NOT_SUPPORTED
               || error.value() == ERROR_INVALID_PARAMETER;
    return error == std::errc::invalid_argument || error == std::errc::not_supported
           || error == std::errc::operation_not_supported;
}

std::error_code writableInPlace(const fs::path& p)
{
    const DWORD attributes = ::GetFileAttributesW(p.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return {ERROR_ACCESS_DENIED, std::system_category()};
    SystemFile file;
    std::error_code error;
    file.openExisting(p, false, error);
    return error;
}

// Permissions come with the folder; the attributes are set once the file is closed
// (setFinalAttributes).
void copyMetadata(SystemFile&, const fs::path&) {}

std::error_code setFinalAttributes(const fs::path& temporary, const fs::path& previous)
{
    // The attributes a user or a program gives a file. Read-only is not among them: such a target
    // was refused before writing (writableInPlace). Compressed, encrypted, sparse and offline
    // describe how the disk keeps the bytes, not the file, and are not set this way.
    constexpr DWORD given =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD before = previous.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(previous.c_str());
    // Exactly the replaced file's, hidden included or not, plus archive: the file has changed, as
    // Windows marks any file written into (a new file has only that one).
    const DWORD attributes = (before == INVALID_FILE_ATTRIBUTES ? 0 : before & given) | FILE_ATTRIBUTE_ARCHIVE;
    if (!::SetFileAttributesW(temporary.c_str(), attributes))
        return lastError();
    return {};
}

std::error_code replace(const fs::path& temporary, const fs::path& target)
{
    // The moved file keeps its own attributes (setFinalAttributes made them the replaced file's).
    if (!::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastError();
    return {};
}

// MOVEFILE_WRITE_THROUGH has made the replace durable already.
void syncFolder(const fs::path&) {}

}  // namespace ofx::proposal::sysfile
