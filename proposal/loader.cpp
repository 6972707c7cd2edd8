#include "proposal/loader.h"

#include "proposal/document.h"
#include "proposal/exchangereader.h"
#include "proposal/recordlayout.h"
#include "proposal/messages.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "text/paths.h"

#include <cstdint>
#include <fstream>
#include <system_error>
#include <stdexcept>

namespace ofx::proposal {

namespace {

using detail::cp;
using detail::errorText;

// A file that reads but does not make a proposal (no lot, first lot without number, read error).
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Characters start..start+count-1 (counted from 1); shorter text gives a shorter piece.
std::string_view piece(std::string_view s, std::size_t start, std::size_t count)
{
    if (start - 1 >= s.size())
        return {};
    return s.substr(start - 1, count);
}

void applyParticipantLine(const SplitLine& line, ProcessVariables& v, LoadResult& r)
{
    const auto& f = line.fields;
    // Every field into its variable; the last one (no variable) into the observations memo.
    for (std::size_t i = 0; i < participantLayout.size(); ++i)
        if (const auto variable = participantLayout[i].variable)
            v.*variable = f[i];

    r.participantRead = true;
    r.addressFieldsEnabled = v.vCdFornecedor == "00000000";

    const std::string_view doc = v.vCpfCnpj;
    if (doc == "00000000000000") {
        v.vTipoDocumento = "CNPJ";
        v.vCpfCnpjFormatado.clear();
        r.documentMask = std::string(cnpjMask);
        r.identityFieldsEnabled = true;
    } else if (doc.find("cpf") != std::string_view::npos) {
        v.vTipoDocumento = "CPF";
        v.vCpfCnpjFormatado = std::string(piece(doc, 4, 3)) + "." + std::string(piece(doc, 7, 3)) + "."
                              + std::string(piece(doc, 10, 3)) + "-" + std::string(piece(doc, 13, 2));
        r.documentMask = std::string(cpfMask);
        r.identityFieldsEnabled = false;
    } else {
        v.vTipoDocumento = "CNPJ";
        v.vCpfCnpjFormatado = std::string(piece(doc, 1, 2)) + "." + std::string(piece(doc, 3, 3)) + "."
                              + std::string(piece(doc, 6, 3)) + "/" + std::string(piece(doc, 9, 4)) + "-"
                              + std::string(piece(doc, 13, 2));
        r.documentMask = std::string(cnpjMask);
        r.identityFieldsEnabled = false;
    }

    r.observations = f[participantLayout.size() - 1];
    if (v.vDtValidade != "00/00/0000") {
        r.validityText = v.vDtValidade;
        r.deadlineText = v.vDtPrazo;
    } else {
        r.validityText.clear();
        r.deadlineText.clear();
    }
}

}  // namespace

namespace {

// An item line of a file as the writer writes it is longer than its description's 2,000
// characters: a file of n bytes holds at most about n / 2,000 of them. Reserving that many items
// keeps a large file's items in one block of about their own size, rather than in a block grown
// by doubling (up to twice their size, and a copy of them all at every growth).
constexpr std::size_t bytesPerItemLine = 2000;

LoadResult load(std::istream& in, Proposal& proposal, ProcessVariables& vars, std::uintmax_t fileSize)
{
    proposal = Proposal{};
    proposal.items.reserve(static_cast<std::size_t>(fileSize / bytesPerItemLine));
    LoadResult result;
    LineReader reader(in);
    long failingLine = 0;  // the line being applied, while lines are applied
    // The header the items read now take: that of the last lot line read.
    std::optional<std::uint32_t> header;
    try {
        std::string_view line;
        while (reader.next(line)) {
            failingLine = reader.lineNumber();
            const SplitLine s = splitLine(line);
            switch (s.kind) {
            case LineKind::Lot: {
                for (std::size_t i = 0; i < lotLayout.size(); ++i)
                    vars.*lotLayout[i].variable = s.fields[i];
                Lot lot;
                for (std::size_t i = 0; i < lotLayout.size(); ++i)
                    storeField(lot, lotLayout[i], s.fields[i]);
                proposal.headers.push_back(lot.header);
                proposal.lots.push_back(std::move(lot));
                header = static_cast<std::uint32_t>(proposal.headers.size() - 1);
                break;
            }
            case LineKind::Participant:
                applyParticipantLine(s, vars, result);
                break;
            case LineKind::Item: {
                if (!header) {
                    // Before any lot line: the lot values the variables hold (left by a file
                    // loaded earlier in this run, or empty).
                    LotHeader fromVariables;
                    for (std::size_t i = 0; i < lotFieldsOnItems; ++i)
                        storeField(fromVariables, lotLayout[i], vars.*lotLayout[i].variable);
                    proposal.headers.push_back(std::move(fromVariables));
                    header = static_cast<std::uint32_t>(proposal.headers.size() - 1);
                }
                // Filled in place; a field that does not convert takes the item away again.
                Item& item = proposal.items.emplace_back();
                item.header = *header;
                try {
                    for (std::size_t i = 0; i < itemLayout.size(); ++i)
                        storeField(item, itemLayout[i], s.fields[i]);
                } catch (...) {
                    proposal.items.pop_back();
                    throw;
                }
                break;
            }
            }
        }
        failingLine = 0;
        if (reader.failed())
            throw LoadError("Não foi possível ler o arquivo até o fim.");
        if (proposal.lots.empty())
            throw LoadError("O arquivo não tem nenhuma linha de lote (H).");
        if (!proposal.lots.front().header.number)
            throw LoadError("O primeiro lote do arquivo não tem número.");
        result.ok = true;
    } catch (const std::exception& e) {
        // Conversion errors and the errors above; the line being stored is dropped, what was
        // stored before it stays.
        result.ok = false;
        result.line = failingLine;
        result.error = errorText(e.what());
        result.message = cp("O formato do arquivo informado é inválido. Erro: ") + result.error;
    }
    result.pricingMode = vars.vFlVlrPerc == "1" ? PricingMode::Discount : PricingMode::Price;
    return result;
}

}  // namespace

LoadResult loadProposal(std::istream& in, Proposal& proposal, ProcessVariables& vars)
{
    return load(in, proposal, vars, 0);
}

LoadResult loadProposalFile(const std::filesystem::path& path, Proposal& proposal, ProcessVariables& vars)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        proposal = Proposal{};
        LoadResult result;
        result.error = cp("Não foi possível abrir o arquivo \"") + text::pathToCp1252(path) + "\".";
        result.message = cp("O formato do arquivo informado é inválido. Erro: ") + result.error;
        result.pricingMode = vars.vFlVlrPerc == "1" ? PricingMode::Discount : PricingMode::Price;
        return result;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return load(in, proposal, vars, error ? 0 : size);
}

}  // namespace ofx::proposal
