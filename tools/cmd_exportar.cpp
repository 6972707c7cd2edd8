// ofertix-tool exportar ARQUIVO SAIDA.csv: opens a proposal file as the proposal entry window does
// and writes every item of every lot into SAIDA.csv as a spreadsheet opens it (UTF-8 with a
// byte-order mark, ";" between fields, CR LF, the captions first), as "Exportar itens para
// planilha" does. SAIDA.csv is replaced only by a complete file. Exit 0 when written; 1 when the
// file does not load or SAIDA.csv cannot be written; 2 on bad usage.
#include "commands.h"

#include "text/paths.h"

#include <cstdio>
#include <string>

int ofx::tool::exportar(const Args& args)
{
    if (args.size() != 2) {
        std::fputs("Uso: ofertix-tool exportar ARQUIVO SAIDA.csv\n", stderr);
        return 2;
    }
    proposal::OpenProposal open;
    proposal::LoadResult loaded;
    if (!openProposal(args[0], open, loaded))
        return 1;
    const proposal::SpreadsheetExport exported = open.exportItems(text::pathFromUtf8(args[1]));
    if (!exported.ok) {
        std::fputs((exported.message + "\n").c_str(), stderr);
        return 1;
    }
    return 0;
}
