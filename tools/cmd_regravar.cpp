// ofertix-tool regravar ARQUIVO SAIDA: opens a proposal file as the proposal entry window does and
// writes it into SAIDA exactly as saving writes it: no checks, no questions, no recompute, no
// rename. SAIDA is replaced only by a complete file.
#include "commands.h"

#include <cstdio>
#include <string>

int ofx::tool::regravar(const Args& args)
{
    if (args.size() != 2) {
        std::fputs("Uso: ofertix-tool regravar ARQUIVO SAIDA\n", stderr);
        return 2;
    }
    proposal::OpenProposal open;
    proposal::LoadResult loaded;
    if (!openProposal(args[0], open, loaded))
        return 1;
    return writeAsSaved(open.data(), open.entries(), args[1]);
}
