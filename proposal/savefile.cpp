#include "proposal/savefile.h"

#include "proposal/messages.h"
#include "proposal/savefile_p.h"
#include "text/paths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace ofx::proposal {

namespace fs = std::filesystem;

namespace {

using detail::cp;
using sysfile::SystemFile;

std::string quoted(const fs::path& p) { return "\"" + text::pathToCp1252(p) + "\""; }

// Why a file operation failed, in words the supplier can act on. An empty error is a sink that
// gave up without a system error (the write was cut short).
std::string reason(const std::error_code& error)
{
    if (!error)
        return cp("a gravação foi interrompida.");
    if (std::optional<std::string> words = sysfile::systemReason(error))
        return *std::move(words);
    const std::error_condition c = error.default_error_condition();
    if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted)
        return cp("sem permissão de gravação.");
    if (c == std::errc::read_only_file_system)
        return cp("o disco só permite leitura.");
    if (c == std::errc::no_space_on_device)
        return cp("não há espaço livre no disco.");
    if (c == std::errc::no_such_file_or_directory || c == std::errc::not_a_directory)
        return cp("a pasta não existe.");
    if (c == std::errc::is_a_directory)
        return cp("o destino é uma pasta.");
    if (c == std::errc::io_error)
        return cp("erro de leitura ou gravação no disco.");
    return cp("erro do sistema nº ") + std::to_string(error.value()) + ".";
}

// The file's sink for the writer; keeps the error of the write that failed.
class FileSink : public ByteSink {
public:
    explicit FileSink(SystemFile& file) : file_(file) {}
    bool write(std::string_view bytes) override { return file_.write(bytes, error_); }
    const std::error_code& error() const { return error_; }

protected:
    SystemFile& file_;
    std::error_code error_;
};

// Writing in place: the file is emptied only when the first bytes come, so a proposal that
// fails before writing anything leaves it untouched.
class InPlaceSink : public FileSink {
public:
    using FileSink::FileSink;
    bool write(std::string_view bytes) override
    {
        if (!touched_) {
            touched_ = true;
            if (!file_.truncate(error_))
                return false;
        }
        return FileSink::write(bytes);
    }
    bool touched() const { return touched_; }

private:
    bool touched_ = false;
};

// The file a path names, through any symbolic links (a relative link is read from its own
// folder). A path that is no link, or a link that cannot be read, is returned as it is.
fs::path throughLinks(fs::path p)
{
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)) || ec)
            return p;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec)
            return p;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

// The temporary file of a save of target is named ".<target's name>.<16 hex digits>.tmp", in
// target's folder: hidden on Linux by its dot, and told by its name from every other file.
std::u8string temporaryPrefix(const fs::path& target) { return u8"." + target.filename().u8string() + u8"."; }
constexpr std::size_t temporaryDigits = 16;
constexpr std::u8string_view temporaryEnding = u8".tmp";

bool isTemporaryOf(const std::u8string& name, const std::u8string& prefix)
{
    if (name.size() != prefix.size() + temporaryDigits + temporaryEnding.size() || !name.starts_with(prefix)
        || !name.ends_with(temporaryEnding))
        return false;
    const std::u8string_view digits = std::u8string_view(name).substr(prefix.size(), temporaryDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](char8_t c) { return (c >= u8'0' && c <= u8'9') || (c >= u8'a' && c <= u8'f'); });
}

// A new file beside target that no one else uses.
bool createTemporary(SystemFile& file, const fs::path& folder, const fs::path& target, fs::path& created,
                     std::error_code& error)
{
    std::random_device rd;
    std::mt19937_64 random((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
    const std::u8string prefix = temporaryPrefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char digits[temporaryDigits + 1];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
        const fs::path candidate =
            folder / (prefix + std::u8string(digits, digits + temporaryDigits) + std::u8string(temporaryEnding));
        if (file.createNew(candidate, error)) {
            created = candidate;
            return true;
        }
        if (!sysfile::alreadyExists(error))
            return false;
    }
    return false;
}

// Called once saved has been saved: removes the temporary files that earlier saves of it, cut
// short (the program killed, the machine turned off), left in its folder. Only names a save of
// this very file gives are looked at, and of them only plain files last written ten minutes or
// more before saved was: a running save writes its temporary file without pause and puts it in
// place as soon as it is flushed, so one that old is no running save's. The clock is the saved
// file's time, not this machine's, which a network folder's clock may differ from. Windows,
// besides, deletes no file another program holds open. Nothing here fails the save.
void removeLeftovers(const fs::path& folder, const fs::path& saved)
{
    constexpr auto unused = std::chrono::minutes(10);
    std::error_code ec;
    const fs::file_time_type savedAt = fs::last_write_time(saved, ec);
    if (ec)
        return;
    const std::u8string prefix = temporaryPrefix(saved);
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (!isTemporaryOf(it->path().filename().u8string(), prefix)
            || !fs::is_regular_file(it->symlink_status(entryError)))
            continue;
        const fs::file_time_type writtenAt = fs::last_write_time(it->path(), entryError);
        if (!entryError && writtenAt <= savedAt - unused)
            leftovers.push_back(it->path());
    }
    for (const fs::path& leftover : leftovers)
        fs::remove(leftover, ec);
}

std::error_code flushFile(SystemFile& file, const SaveOptions& options)
{
    const std::error_code error = options.flush ? options.flush() : file.flush();
    return sysfile::flushUnsupported(error) ? std::error_code{} : error;
}

std::string fileError(const fs::path& target, const std::error_code& error)
{
    return cp("Não foi possível gravar o arquivo ") + quoted(target) + ": " + reason(error);
}

struct Written {
    WriteResult result;
    std::error_code sinkError;
};

// What goes into the file: the proposal, or bytes made elsewhere.
using Content = std::function<WriteResult(ByteSink&)>;

Written writeInto(FileSink& file, const Content& content, const SaveOptions& options)
{
    std::unique_ptr<ByteSink> wrapper = options.wrapSink ? options.wrapSink(file) : nullptr;
    ByteSink& sink = wrapper ? *wrapper : file;
    Written w;
    w.result = content(sink);
    w.sinkError = file.error();
    return w;
}

// The folder takes no new file: the target itself is emptied and written, and given back its
// previous bytes when that fails part-way. The folder's error is told when the target cannot
// even be read and written.
SaveResult saveInPlace(const fs::path& target, const fs::path& real, const std::string& folderError,
                       const Content& content, const SaveOptions& options)
{
    SaveResult result;
    SystemFile file;
    std::error_code error;
    std::string previous;
    if (!file.openExisting(real, true, error) || !file.readAll(previous, error)) {
        result.error = folderError;
        return result;
    }

    InPlaceSink sink(file);
    const Written written = writeInto(sink, content, options);
    if (written.result.ok) {
        error = flushFile(file, options);
        if (!error)
            error = file.close();
        if (!error) {
            result.ok = true;
            result.inPlace = true;
            result.itemLines = written.result.itemLines;
            return result;
        }
    } else {
        error = written.sinkError;
    }

    result.error = written.result.ok || written.result.sinkFailed ? fileError(target, error) : written.result.error;
    result.failedItem = written.result.failedItem;
    if (sink.touched()) {
        std::error_code ignored;
        if (!file.truncate(ignored) || !file.write(previous, ignored) || file.flush())
            result.error += cp(" O conteúdo anterior do arquivo não pôde ser restaurado.");
    }
    return result;
}

SaveResult saveContent(const fs::path& target, const Content& content, const SaveOptions& options)
{
    SaveResult result;
    // A link stays a link: the file it points to is the one replaced, in its own folder.
    const fs::path real = throughLinks(target);
    const fs::path folder = real.has_parent_path() ? real.parent_path() : fs::path(".");

    std::error_code ec;
    const fs::file_status status = fs::status(real, ec);
    const bool existing = fs::is_regular_file(status);
    // A device or a pipe (/dev/null, a FIFO) would be replaced by a plain file: refused. A folder
    // refuses the replacing rename by itself.
    if (fs::exists(status) && !existing && !fs::is_directory(status)) {
        result.error = cp("Não foi possível gravar o arquivo ") + quoted(target) + cp(": o destino não é um arquivo comum.");
        return result;
    }
    if (existing) {
        if (const std::error_code notWritable = sysfile::writableInPlace(real)) {
            result.error = sysfile::isPermission(notWritable)
                               ? cp("Não foi possível gravar o arquivo ") + quoted(target)
                                     + cp(": o arquivo está protegido contra gravação.")
                               : fileError(target, notWritable);
            return result;
        }
    }

    SystemFile file;
    fs::path temporary;
    std::error_code error;
    if (!createTemporary(file, folder, real, temporary, error)) {
        const std::string folderError = cp("Não foi possível gravar na pasta ") + quoted(folder) + ": " + reason(error);
        if (existing && sysfile::isPermission(error))
            return saveInPlace(target, real, folderError, content, options);
        result.error = folderError;
        return result;
    }
    auto discard = [&] {
        file.close();
        std::error_code ignored;
        fs::remove(temporary, ignored);
    };
    if (existing)
        sysfile::copyMetadata(file, real);

    FileSink sink(file);
    const Written written = writeInto(sink, content, options);
    if (!written.result.ok) {
        discard();
        // A failure of the sink (rather than of the proposal's contents) is told with its cause.
        result.error = written.result.sinkFailed ? fileError(target, written.sinkError) : written.result.error;
        result.failedItem = written.result.failedItem;
        return result;
    }
    error = flushFile(file, options);
    if (!error)
        error = file.close();
    if (!error)
        error = sysfile::setFinalAttributes(temporary, existing ? real : fs::path());
    if (error) {
        discard();
        result.error = fileError(target, error);
        return result;
    }

    if (const std::error_code replaced = sysfile::replace(temporary, real)) {
        discard();
        result.error = cp("Não foi possível substituir o arquivo ") + quoted(target) + ": " + reason(replaced);
        return result;
    }
    sysfile::syncFolder(folder);
    removeLeftovers(folder, real);

    result.ok = true;
    result.itemLines = written.result.itemLines;
    return result;
}

}  // namespace

SaveResult saveProposalFile(const fs::path& target, const Proposal& proposal, ProcessVariables& vars,
                            const ProposalTexts& texts, const SaveOptions& options)
{
    std::string lastLotNumber;
    const SaveResult result = saveContent(
        target,
        [&](ByteSink& sink) {
            WriteResult written = writeProposal(sink, proposal, vars, texts, options.progress);
            lastLotNumber = written.lastLotNumber;
            return written;
        },
        options);
    if (result.ok && result.itemLines > 0)
        vars.vNoLote = lastLotNumber;
    return result;
}

SaveResult saveBytesFile(const fs::path& target, std::string_view bytes, const SaveOptions& options)
{
    return saveContent(
        target,
        [bytes](ByteSink& sink) {
            WriteResult written;
            written.ok = sink.write(bytes);
            written.sinkFailed = !written.ok;
            if (!written.ok)
                written.error = cp("Não foi possível gravar o arquivo.");
            return written;
        },
        options);
}

}  // namespace ofx::proposal
