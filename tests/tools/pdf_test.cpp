// ofertix-tool pdf, run as a real process on files made here; the PDF is read back with
// poppler's pdftotext.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ofx::test::ProgramRun;
using ofx::test::readFile;
using ofx::test::TempDir;
using ofx::test::writeFile;

// Puts the "pdf" command first. args is taken by value, so the caller's vector stays as it was.
ProgramRun pdf(std::vector<std::string> args)
{
    args.insert(args.begin(), "pdf");
    return ofx::test::runProgram(OFX_TOOL, args);
}

// Extracts the PDF's text with pdftotext -layout into texto.txt in dir, which is overwritten on
// each call, then squeezes its blanks.
std::string text(const TempDir& dir, const fs::path& file)
{
    const fs::path out = dir.file("texto.txt");
    const ProgramRun r = ofx::test::runProgram(ofx::test::findProgram("pdftotext"), {"-layout", file.string(), out.string()});
    EXPECT_EQ(r.exit, 0) << r.err;
    // One blank between words and none at line ends, so that expectations do not depend on
    // column widths.
    std::string squeezed;
    // Blanks and tabs after a word collapse to one blank. A blank at the end of a line is replaced
    // by the newline, and blanks at the start of a line are dropped. For "a \t b  \n" the result
    // is "a b\n"; blank lines stay.
    for (char c : readFile(out)) {
        const bool blank = c == ' ' || c == '\t';
        if (c == '\n' && !squeezed.empty() && squeezed.back() == ' ')
            squeezed.back() = '\n';
        else if (!blank || (!squeezed.empty() && squeezed.back() != ' ' && squeezed.back() != '\n'))
            squeezed += blank ? ' ' : c;
    }
    return squeezed;
}

// CP1252 bytes, CR LF line ends. Validity "00/00/0000": no date given in the file.
const std::string proposalFile =
    "C|00012345|Papelaria D'Ouro|12345678000195|Rua D'Ouro|0000000123|Centro|88000-000|"
    "Florian\xF3polis|SC|Menor Pre\xE7o|por Item|Sala 2|15/03/2024|09:00|14/03/2024|17:00|30 dias|"
    "Material de expediente|00/00/0000|00/00/0000|Estado de Santa Catarina|Prefeitura de "
    "Florian\xF3polis|82892282000143|Do arquivo|\r\n"
    "H|Pregao|2024|00012|00001|ESCRIT\xD3RIO||0|\r\n"
    "A|000002|Caneta azul|10,5|000000000002,0000|000000000000,0000|CX|Bic|0|0|1|\r\n"
    "A|000001|Borracha|2|000000000001,0000|000000000000,0000|UN|Mercur|0|0|2|\r\n"
    "H|Pregao|2024|00012|00002|LIMPEZA||0|\r\n"
    "A|000003|Sab\xE3o|3|000000000005,0000|000000000007,0000|UN|Ype|0|0|3|\r\n";

}  // namespace

TEST(ToolPdf, WritesTheReportAsPrintingRightAfterOpeningMakesIt)
{
    OFX_REQUIRE_PROGRAM("pdftotext");
    TempDir dir;
    const fs::path in = dir.file("proposta.txt"), out = dir.file("proposta.pdf");
    ASSERT_TRUE(writeFile(in, proposalFile));
    // The existing content checks that the PDF replaces an existing file.
    ASSERT_TRUE(writeFile(out, "antigo"));  // overwritten

    const ProgramRun r = pdf({in.string(), out.string()});
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::string t = text(dir, out);
    // The first lot's totals are recomputed (21 + 2), the second lot's are as read (7).
    EXPECT_NE(t.find("Total por lote: R$ 23,0000"), std::string::npos) << t;
    EXPECT_NE(t.find("Total por lote: R$ 7,0000"), std::string::npos) << t;
    // 23 + 7 = 30, the grand total of the lot totals as shown.
    EXPECT_NE(t.find("Total geral: R$ 30,0000"), std::string::npos) << t;
    EXPECT_NE(t.find("Pregão 00012 / 2024"), std::string::npos);
    EXPECT_NE(t.find("Estado de Santa Catarina"), std::string::npos);
    EXPECT_NE(t.find("Observações: Do arquivo"), std::string::npos);
    // The squeezed text has no blank before a newline, so "Validade:\n" means the date is empty.
    EXPECT_NE(t.find("Validade:\n"), std::string::npos) << t;  // "00/00/0000": no date
    // Caneta comes first in the file, so Borracha appearing first shows the default order is by
    // code: 000001 before 000002.
    EXPECT_LT(t.find("Borracha"), t.find("Caneta"));  // by item code
}

TEST(ToolPdf, OptionsSetLetterheadOrderDatesAndObservations)
{
    OFX_REQUIRE_PROGRAM("pdftotext");
    TempDir dir;
    const fs::path in = dir.file("proposta.txt"), out = dir.file("proposta.pdf");
    ASSERT_TRUE(writeFile(in, proposalFile));
    const ProgramRun r = pdf({in.string(), out.string(), "--timbrado", "--ordem", "DS_ITEM", "--validade", "10/04/2024",
                              "--prazo", "20/04/2024", "--obs", "Entrega em até\n10 dias"});
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::string t = text(dir, out);
    // With --timbrado, the state name from the file no longer appears.
    EXPECT_EQ(t.find("Estado de Santa Catarina"), std::string::npos);
    EXPECT_LT(t.find("Borracha"), t.find("Caneta"));  // by description: B before C
    EXPECT_NE(t.find("Validade: 10/04/2024"), std::string::npos);
    EXPECT_NE(t.find("Prazo de entrega: 20/04/2024"), std::string::npos);
    // The newline inside --obs comes back as a single blank in the squeezed text.
    EXPECT_NE(t.find("Observações: Entrega em até 10 dias"), std::string::npos) << t;
}

TEST(ToolPdf, RefusesFilesThatDoNotLoadAndBadArguments)
{
    TempDir dir;
    const fs::path in = dir.file("proposta.txt"), out = dir.file("proposta.pdf");
    // An item line before any lot line does not load.
    ASSERT_TRUE(writeFile(in, "A|000001|Item sem lote|1|1|1|UN||0|0|1|\r\n"));
    ASSERT_TRUE(writeFile(out, "antigo"));
    ProgramRun r = pdf({in.string(), out.string()});
    EXPECT_EQ(r.exit, 1);
    // rfind at 0 tests that standard error starts with the message; the error detail after it is
    // not fixed here.
    EXPECT_EQ(r.err.rfind("O formato do arquivo informado é inválido. Erro: ", 0), 0u) << r.err;
    // A failed load leaves the existing output untouched.
    EXPECT_EQ(readFile(out), "antigo");

    ASSERT_TRUE(writeFile(in, proposalFile));
    struct Case {
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {{"--ordem", "NO_LOTE"}, "a ordem deve ser CD_ITEM, CD_LCTO ou DS_ITEM"},
        {{"--validade", "31/02/2024"}, "data inválida em --validade"},
        {{"--prazo"}, "falta o valor de --prazo"},
        {{"--cor", "azul"}, "opção desconhecida: --cor"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{in.string(), out.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        r = pdf(args);
        // Bad options are usage errors and exit 2, unlike the exit 1 for a file that does not
        // load; "31/02/2024" is a date that does not exist.
        EXPECT_EQ(r.exit, 2) << c.options.front();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    r = pdf({in.string()});
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("informe o arquivo da proposta e o arquivo PDF"), std::string::npos);
    // None of the refused runs touched the output.
    EXPECT_EQ(readFile(out), "antigo");
}
