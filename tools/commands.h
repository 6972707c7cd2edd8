#pragma once
// The subcommands of ofertix-tool. Each takes the arguments after its own name and returns the
// process's exit code; messages go to stdout/stderr in UTF-8.
#include "proposal/loader.h"
#include "proposal/openproposal.h"

#include <string>
#include <vector>

namespace ofx::tool {

using Args = std::vector<std::string>;

int verificar(const Args& args);  // verificar [--json] ARQUIVO
int regravar(const Args& args);   // regravar ARQUIVO SAIDA
int documento(const Args& args);  // documento [--tipo CPF|CNPJ] NUMERO
int exportar(const Args& args);   // exportar ARQUIVO SAIDA.csv
int importar(const Args& args);   // importar ARQUIVO PLANILHA.csv SAIDA
int pdf(int argc, char** argv, const Args& args);  // pdf ARQUIVO SAIDA.pdf [opções]; needs Qt
int imprimir(int argc, char** argv, const Args& args);  // imprimir ARQUIVO [opções]; needs Qt

// A file that did not load: its message, and the line where loading stopped, on stderr.
void printLoadFailure(const proposal::LoadResult& loaded);

// Opens the proposal file at path (UTF-8) as the entry window opens it (the process variables are
// the process's own); false, with the failure printed, when it does not load.
bool openProposal(const std::string& path, proposal::OpenProposal& open, proposal::LoadResult& loaded);
// Writes a proposal into target (UTF-8) as saving writes it, with the dates and observations of
// the entries; the exit code: 0, or 1 with the reason printed.
int writeAsSaved(const proposal::Proposal& proposal, const proposal::OpenProposal::Entries& entries,
                 const std::string& target);

}  // namespace ofx::tool
