// libFuzzer target over the spreadsheet import: arbitrary bytes are imported as a CSV into a small
// proposal (its first byte chooses price or discount mode). Besides the sanitizers' findings, these
// promises are checked, and broken ones abort with the reason:
//  - a refused import changes nothing: the proposal writes the same bytes as before;
//  - an accepted one leaves a proposal that writes;
//  - the export of the result, imported again, changes nothing;
//  - the same bytes pasted into the grid as a tab-separated block (pasteBlock, from a current row
//    the second byte chooses) follow the same promises: refused, nothing changes; taken, it writes.
// Exceptions must not leave the import: an uncaught one aborts as well.
#include "proposal/exchangefile.h"
#include "proposal/loader.h"
#include "proposal/processvariables.h"
#include "proposal/proposal.h"
#include "proposal/spreadsheet.h"
#include "text/delimited.h"
#include "text/cp1252.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace ofx::proposal;

class MemorySink : public ByteSink {
public:
    std::string bytes;
    bool write(std::string_view b) override
    {
        bytes.append(b);
        return true;
    }
};

// Two lots; a priced item, a code twice, an item without a code, a quantity with thousands points.
std::string proposalFile(char flag)
{
    const std::string f(1, flag);
    return "C|00000123|Fornecedor|11222333000181|Rua|10|Centro|88000-000|Cidade|SC|Menor pre\xE7o|Global|Sala|"
           "14/04/2025|09:00|11/04/2025|17:00|30 dias|Objeto|30/06/2025|15/07/2025|SC|Cidade|82892282000143|Obs|\r\n"
           "H|Preg\xE3o|2025|18|1|Lote 1|Entrega|" + f + "|\r\n"
           "A|1|Caneta|10|2,5000|25,0000|UN|Bic|7,5000|0,0000|1|\r\n"
           "A|2|Papel|1.500,5|||RESMA||||2|\r\n"
           "A|2|Papel reciclado|3|1,0000|3,0000|RESMA|Chamex|||2|\r\n"
           "A||Sem c\xF3" "digo|1|||UN|||||\r\n"
           "H|Preg\xE3o|2025|18|2|Lote 2|Entrega|" + f + "|\r\n"
           "A|3|Detergente|3|1,9900|5,9700|FR|Yp\xEA|0,5000|0,0000|3|\r\n";
}

struct Loaded {
    ofx::proposal::Proposal data;
    ProcessVariables vars;
    LoadResult loaded;

    explicit Loaded(const std::string& bytes)
    {
        std::istringstream in(bytes, std::ios::binary);
        loaded = loadProposal(in, data, vars);
        if (!loaded.ok)
            std::abort();
    }

    WriteResult writeTo(MemorySink& sink)
    {
        return writeProposal(sink, data, vars, {loaded.validityText, loaded.deadlineText, loaded.observations});
    }
};

[[noreturn]] void broken(const char* promise, const std::string& detail)
{
    std::fprintf(stderr, "\n*** %s\n%s\n", promise, detail.c_str());
    std::abort();
}

void paste(std::string_view bytes, PricingMode mode, std::uint8_t current)
{
    Loaded p(proposalFile(mode == PricingMode::Discount ? '1' : '0'));
    MemorySink before;
    if (!p.writeTo(before).ok)
        std::abort();
    std::vector<std::vector<std::string>> block;
    for (ofx::text::DelimitedRow& row : ofx::text::readDelimited(bytes, '\t').rows)
        block.push_back(std::move(row.cells));
    PasteTarget target;
    target.items = p.data.itemsOfLot(1);
    target.currentRow = current % (target.items.size() + 1);
    target.columns = {EntryColumn::Brand, mode == PricingMode::Price ? EntryColumn::UnitValue : EntryColumn::Discount};
    target.firstColumn = (current >> 4) % 3;
    const BlockPaste pasted = pasteBlock(block, target, p.data, mode);
    MemorySink after;
    const WriteResult written = p.writeTo(after);
    if (!pasted.ok) {
        if (pasted.message.empty())
            broken("a refused paste without a message", "");
        if (!written.ok || after.bytes != before.bytes)
            broken("a refused paste changed the proposal", pasted.message);
        return;
    }
    if (!written.ok)
        broken("an accepted paste leaves a proposal that does not write", ofx::text::cp1252ToUtf8(written.error));
    if (pasted.import.changed.empty() && after.bytes != before.bytes)
        broken("a paste that changed no item changed the proposal", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const PricingMode mode = data[0] & 1 ? PricingMode::Discount : PricingMode::Price;
    const std::string_view csv(reinterpret_cast<const char*>(data) + 1, size - 1);

    Loaded p(proposalFile(mode == PricingMode::Discount ? '1' : '0'));
    MemorySink before;
    if (!p.writeTo(before).ok)
        std::abort();
    const SpreadsheetImport imported = importPricesCsv(csv, p.data, mode);
    MemorySink after;
    const WriteResult written = p.writeTo(after);
    if (!imported.ok) {
        if (imported.message.empty())
            broken("a refusal without a message", "");
        if (!written.ok || after.bytes != before.bytes)
            broken("a refused import changed the proposal", imported.message);
        return 0;
    }
    if (!written.ok)
        broken("an accepted import leaves a proposal that does not write", ofx::text::cp1252ToUtf8(written.error));

    const SpreadsheetImport again = importPricesCsv(exportItemsCsv(p.data), p.data, mode);
    MemorySink third;
    if (!again.ok || again.changed != 0 || !p.writeTo(third).ok || third.bytes != after.bytes)
        broken("the export imported again changes the proposal", again.message);
    paste(csv, mode, size > 1 ? data[1] : 0);
    return 0;
}
