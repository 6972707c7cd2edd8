// ofertix-tool importar ARQUIVO PLANILHA.csv SAIDA: opens a proposal file as the proposal entry
// window does, sets the brands and the prices (price mode) or discounts (discount mode) that the
// spreadsheet holds for its items, found by lot and code, and writes the proposal into SAIDA
// exactly as saving writes it (as regravar does: no checks, no questions, no rename; only the
// items the spreadsheet changed have their totals recomputed).
// Exit 0: SAIDA written, how many items changed on stdout. Exit 1: the file does not load, the
// spreadsheet is refused (the message names its line) or SAIDA cannot be written; SAIDA is then
// not created (an existing one stays as it was). Exit 2: bad usage.
#include "commands.h"

#include "proposal/spreadsheet.h"
#include "text/paths.h"

#include <cstdio>
#include <string>

int ofx::tool::importar(const Args& args)
{
    if (args.size() != 3) {
        std::fputs("Uso: ofertix-tool importar ARQUIVO PLANILHA.csv SAIDA\n", stderr);
        return 2;
    }
    proposal::OpenProposal open;
    proposal::LoadResult loaded;
    if (!openProposal(args[0], open, loaded))
        return 1;
    std::string error;
    const auto csv = proposal::readSpreadsheetFile(text::pathFromUtf8(args[1]), error);
    if (!csv) {
        std::fputs((error + "\n").c_str(), stderr);
        return 1;
    }
    // No lot is shown here: the proposal is taken as it is, not as the window shows it again.
    const proposal::OpenProposal::Entries entries = open.entries();
    proposal::Proposal proposal = open.takeData();
    const proposal::SpreadsheetImport imported = proposal::importPricesCsv(*csv, proposal, open.mode());
    if (!imported.ok) {
        std::fputs((imported.message + "\n").c_str(), stderr);
        return 1;
    }
    if (const int code = writeAsSaved(proposal, entries, args[2]); code != 0)
        return code;
    std::fputs((imported.message + "\n").c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
