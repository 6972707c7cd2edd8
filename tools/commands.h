#pragma once
// The subcommands of ofertix-tool. Each takes the arguments after its own name and returns the
// process's exit code; messages go to stdout/stderr in UTF-8.
#include "data/memtable.h"
#include "proposal/loader.h"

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

// A proposal file loaded as the entry window loads it, into tables of its own.
struct LoadedProposal {
    data::MemTable lots, items;
    proposal::LoadResult result;
};
// Loads the proposal file at path (UTF-8); false, with the failure printed, when it does not load.
bool loadProposal(const std::string& path, LoadedProposal& file);
// Writes the loaded proposal into target (UTF-8) as saving writes it, with the dates and
// observations loading read; the exit code: 0, or 1 with the reason printed.
int writeAsSaved(LoadedProposal& file, const std::string& target);

}  // namespace ofx::tool
