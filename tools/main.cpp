// ofertix-tool: checks proposal files and renders or prints proposals without a window.
#include "commands.h"

#include <cstdio>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

// Usage text for every command: --help and "ajuda" print it to stdout with exit code 0, while a
// missing or unknown command prints it to stderr with exit code 2.
constexpr const char* kCommands =
    "Uso: ofertix-tool COMANDO [OPÇÕES]\n"
    "\n"
    "Comandos:\n"
    "  verificar [--json] ARQUIVO\n"
    "      confere se o arquivo da proposta pode ser aberto (com --json, mostra o conteúdo)\n"
    "  regravar ARQUIVO SAIDA\n"
    "      abre o arquivo e o grava de novo em SAIDA, como o programa salva\n"
    "  exportar ARQUIVO SAIDA.csv\n"
    "      grava os itens de todos os lotes em SAIDA.csv, para abrir numa planilha\n"
    "  importar ARQUIVO PLANILHA.csv SAIDA\n"
    "      lê as marcas e os preços (ou descontos) da planilha, item por item (pelo lote e pelo\n"
    "      código), e grava a proposta em SAIDA, como o programa salva\n"
    "  documento [--tipo CPF|CNPJ] NUMERO\n"
    "      confere os dígitos de um CPF ou CNPJ (também o CNPJ alfanumérico)\n"
    "  pdf ARQUIVO SAIDA.pdf [OPÇÕES DO RELATÓRIO]\n"
    "      grava a \"PROPOSTA DE PREÇOS\" em PDF\n"
    "  imprimir ARQUIVO [--impressora NOME] [--copias N] [OPÇÕES DO RELATÓRIO]\n"
    "      imprime a \"PROPOSTA DE PREÇOS\" na impressora indicada (sem --impressora, na padrão)\n"
    "\n"
    "Opções do relatório:\n"
    "  --timbrado                        papel timbrado (sem o cabeçalho do órgão)\n"
    "  --ordem CD_ITEM|CD_LCTO|DS_ITEM   ordem dos itens em cada lote (padrão: CD_ITEM)\n"
    "  --validade DD/MM/AAAA             validade da proposta\n"
    "  --prazo DD/MM/AAAA                prazo de entrega\n"
    "  --obs TEXTO                       observações\n"
    "\n"
    "  --help       mostra esta ajuda\n"
    "  --version    mostra a versão\n";

#ifdef _WIN32
// The arguments as the system holds them (UTF-16), in UTF-8: argv would carry them in the ANSI
// code page, losing every character outside it.
ofx::tool::Args utf8Arguments()
{
    ofx::tool::Args out;
    int count = 0;
    // CommandLineToArgvW splits the whole command line, program name included, so element 0 is the
    // program and element 1 the command, as in argv; if splitting fails, wide is null and the
    // empty result makes main print the usage.
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 0; wide && i < count; ++i) {
        // The first call only measures: with length -1 the count includes the terminating zero, so
        // "pdf" gives size 4 and a string of 3 characters.
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
        // An empty argument (size 1) or a failed measurement (size 0) stays an empty string.
        // Otherwise the second call writes the characters plus the terminating zero.
        if (size > 1)
            ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
        out.push_back(std::move(arg));
    }
    ::LocalFree(wide);
    return out;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // Messages and JSON are UTF-8, byte for byte as on Linux, also into pipes and files; the
    // console is told to show them as UTF-8.
    _setmode(_fileno(stdout), _O_BINARY);
    // Binary mode keeps the C runtime from turning each "\n" into "\r\n".
    _setmode(_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
    const ofx::tool::Args all = utf8Arguments();
#else
    const ofx::tool::Args all(argv, argv + argc);
#endif
    // Without a command there is nothing to dispatch. The usage goes to stderr and the exit code 2
    // marks wrong usage.
    if (all.size() < 2) {
        std::fputs(kCommands, stderr);
        return 2;
    }
    const std::string_view command = all[1];
    // Each command sees only what follows its name, without the program name and the command
    // itself.
    ofx::tool::Args args(all.begin() + 2, all.end());
    if (command == "--help" || command == "-h" || command == "ajuda") {
        std::fputs(kCommands, stdout);
        return 0;
    }
    if (command == "--version") {
        // OFX_VERSION is joined to the literals at compile time, so it must expand to a string
        // literal.
        std::fputs("ofertix-tool " OFX_VERSION "\n", stdout);
        return 0;
    }
    if (command == "verificar")
        return ofx::tool::verificar(args);
    if (command == "regravar")
        return ofx::tool::regravar(args);
    if (command == "exportar")
        return ofx::tool::exportar(args);
    if (command == "importar")
        return ofx::tool::importar(args);
    if (command == "documento")
        return ofx::tool::documento(args);
    // The report commands also receive argc and argv, beside the UTF-8 arguments.
    if (command == "pdf" || command == "imprimir") {
#ifdef OFX_TOOL_PDF
        return command == "pdf" ? ofx::tool::pdf(argc, argv, args) : ofx::tool::imprimir(argc, argv, args);
#else
        // Built without OFX_TOOL_PDF, argc and argv are otherwise unused; the casts keep the
        // compiler quiet about that.
        static_cast<void>(argc);
        static_cast<void>(argv);
        std::fprintf(stderr, "ofertix-tool: o comando %s não faz parte desta compilação (sem Qt).\n", all[1].c_str());
        return 2;
#endif
    }
    // The blank line separates the error from the usage text that follows it.
    std::fprintf(stderr, "ofertix-tool: comando desconhecido: %s\n\n", all[1].c_str());
    std::fputs(kCommands, stderr);
    return 2;
}
