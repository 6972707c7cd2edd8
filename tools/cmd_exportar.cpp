// ofertix-tool exportar ARQUIVO SAIDA.csv: loads a proposal file as the proposal entry window does
// and writes every item of every lot into SAIDA.csv as a spreadsheet opens it (UTF-8 with a
// byte-order mark, ";" between fields, CR LF, the captions first). SAIDA.csv is replaced only by
// a complete file. Exit 0 when written; 1 when the file does not load or SAIDA.csv cannot be
// written; 2 on bad usage.
#include "commands.h"

#include "proposal/savefile.h"
#include "proposal/spreadsheet.h"
#include "text/cp1252.h"
#include "text/paths.h"

#include <cstdio>
#include <string>

int ofx::tool::exportar(const Args& args)
{
    if (args.size() != 2) {
        std::fputs("Uso: ofertix-tool exportar ARQUIVO SAIDA.csv\n", stderr);
        return 2;
    }
    LoadedProposal file;
    if (!loadProposal(args[0], file))
        return 1;
    const proposal::SaveResult saved =
        proposal::saveBytesFile(text::pathFromUtf8(args[1]), proposal::exportItemsCsv(file.lots, file.items));
    if (!saved.ok) {
        std::fputs((text::cp1252ToUtf8(saved.error) + "\n").c_str(), stderr);
        return 1;
    }
    return 0;
}
