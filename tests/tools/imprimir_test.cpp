// ofertix-tool imprimir, run as a real process against the private CUPS daemon: what its PDF
// printers write is read back and compared with what the pdf command writes for the same file
// and options.
#include "cupssupport.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ofx::test::pdfFacts;
using ofx::test::pdfText;
using ofx::test::ProgramRun;
using ofx::test::readFile;
using ofx::test::sameText;
using ofx::test::TempDir;
using ofx::test::waitForPrintedPdf;
using ofx::test::writeFile;

// Skips the test, with the reason, when useTestCupsServer returns one; otherwise the test runs
// against the private CUPS server.
#define SKIP_WITHOUT_CUPS()                                                   \
    if (const auto why = ofx::test::useTestCupsServer())                      \
        GTEST_SKIP() << "sem o servidor CUPS de teste: " << *why

using Arguments = std::vector<std::string>;

// Puts the command and the file first and the options after them, then runs OFX_TOOL with that
// list.
ProgramRun tool(const std::string& command, const std::string& file, const Arguments& options = {})
{
    Arguments arguments{command, file};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return ofx::test::runProgram(OFX_TOOL, arguments);
}

// Joins the arguments with single blanks for trace and failure messages; an empty list gives "".
std::string joined(const Arguments& arguments)
{
    std::string out;
    for (const std::string& a : arguments)
        out += (out.empty() ? "" : " ") + a;
    return out;
}

// A bidding process of three lots of a hundred items each, some descriptions on two lines.
std::string threeHundredItems()
{
    // The supplier's C line comes first, followed for each lot by an H line and 100 A lines.
    std::string file =
        "C|00000000|Fornecedor de Teste|00000000000000|Rua A|0000000010|Centro|88000-000|Lages|SC|"
        "Menor Pre\xE7o|por Item|Sala 1|15/03/2024|09:00|14/03/2024|17:00|30 dias|Material|"
        "00/00/0000|00/00/0000|Estado de Santa Catarina|Prefeitura de Lages|82892282000143||\r\n";
    // The buffer is large enough for the longest A line, the one with the long description, so
    // snprintf does not cut it.
    char line[256];
    for (int lot = 1; lot <= 3; ++lot) {
        std::snprintf(line, sizeof line, "H|Pregao|2024|00077|%05d|LOTE %d||0|\r\n", lot, lot);
        file += line;
        for (int i = 1; i <= 100; ++i) {
            // Codes run on across lots, so lot 2, item 5 gets code 105, and the codes 1 to 300 are
            // unique. Each code divisible by 7, 42 of them, gets the long description, which wraps
            // in the report.
            const int code = (lot - 1) * 100 + i;
            std::snprintf(line, sizeof line,
                          "A|%06d|Item %d%s|%d|000000000001,5000|000000000000,0000|UN|Marca %d|0|0|%d|\r\n",
                          code, code,
                          code % 7 == 0 ? ", descri\xE7\xE3o longa que ocupa mais de uma linha na coluna do relat\xF3rio" : "",
                          code, code, code);
            file += line;
        }
    }
    return file;
}

}  // namespace

// The printed PDF has the pdf command's pages and text, on A4 in landscape (or a landscape page
// laid sideways on a portrait A4 sheet), on the default printer, on a named one, and on a printer
// whose 15 mm hardware margins refuse the report's full page.
TEST(ToolImprimir, PrintsThePdfCommandsReportOnA4Landscape)
{
    SKIP_WITHOUT_CUPS();
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("exemplo.TXT"), readFile(OFX_EXAMPLE)));
    ASSERT_TRUE(writeFile(dir.file("trezentos.TXT"), threeHundredItems()));
    struct Case {
        const char* file;
        const char* printer;  // "" for the default one
        Arguments options;
    } cases[] = {
        {"exemplo.TXT", "", {}},
        {"exemplo.TXT", "ofertix-margens", {"--timbrado", "--ordem", "DS_ITEM", "--validade", "10/04/2024", "--obs", "Sem frete"}},
        {"trezentos.TXT", "ofertix-pdf", {}},
        {"trezentos.TXT", "ofertix-margens", {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.printer + " " + joined(c.options));
        // Each job under a name of its own, as the printer names its file after the job.
        const std::string title = "impresso-" + std::to_string(++n) + "-" + c.file;
        // The copy gives each job its own file name and so its own title.
        fs::copy_file(dir.file(c.file), dir.file(title));
        const fs::path reference = dir.file(title + ".pdf");
        // The reference PDF comes from the pdf command with the same file and report options; the
        // output path comes first.
        Arguments options{reference.string()};
        options.insert(options.end(), c.options.begin(), c.options.end());
        ProgramRun r = tool("pdf", dir.file(title).string(), options);
        ASSERT_EQ(r.exit, 0) << r.err;

        // An empty printer means the default one, which these tests expect to be ofertix-pdf, so
        // its output is the one awaited.
        const std::string printer = *c.printer ? c.printer : "ofertix-pdf";
        options = c.options;
        // --impressora is added only for named printers, so the first case exercises the
        // default-printer path.
        if (*c.printer)
            options.insert(options.end(), {"--impressora", c.printer});
        r = tool("imprimir", dir.file(title).string(), options);
        ASSERT_EQ(r.exit, 0) << r.err;
        // Waits for the printer's PDF for this job title; an empty path means it never appeared.
        const fs::path printed = waitForPrintedPdf(printer, title);
        ASSERT_FALSE(printed.empty());

        const auto facts = pdfFacts(printed), expected = pdfFacts(reference);
        // The reference must really span several pages, more than 5 for 300 items, so equal page
        // counts show that pagination survived printing.
        EXPECT_GT(expected.pages, c.file == std::string("trezentos.TXT") ? 5 : 1);
        EXPECT_EQ(facts.pages, expected.pages);
        // 842 x 595 pt is A4. Comparing the larger and smaller sides accepts both a landscape
        // sheet and a portrait sheet carrying the page sideways, and textAlongLongSide then checks
        // which way the text runs.
        EXPECT_NEAR(std::max(facts.width, facts.height), 842, 1);  // A4
        EXPECT_NEAR(std::min(facts.width, facts.height), 595, 1);
        EXPECT_TRUE(facts.textAlongLongSide);
        EXPECT_TRUE(sameText(pdfText(printed), pdfText(reference)));
    }
}

// Every word of a page printed on the printer with 15 mm (42.5 pt) hardware margins lies
// inside its printable area.
TEST(ToolImprimir, KeepsTheReportInsideThePrintableArea)
{
    SKIP_WITHOUT_CUPS();
    TempDir dir;
    const fs::path in = dir.file("margens.TXT");
    ASSERT_TRUE(writeFile(in, readFile(OFX_EXAMPLE)));
    // ofertix-margens has 15 mm hardware margins, about 42.5 pt.
    ProgramRun r = tool("imprimir", in.string(), {"--impressora", "ofertix-margens"});
    ASSERT_EQ(r.exit, 0) << r.err;
    const fs::path printed = waitForPrintedPdf("ofertix-margens", "margens.TXT");
    ASSERT_FALSE(printed.empty());
    const auto facts = pdfFacts(printed);
    // pdftotext -bbox writes HTML with one <word> element per word, carrying its box in points, to
    // standard output ("-").
    const ProgramRun html = ofx::test::runProgram(ofx::test::findProgram("pdftotext"), {"-bbox", printed.string(), "-"});
    ASSERT_EQ(html.exit, 0) << html.err;
    // Keeping only the word lines stops the scan below from reading other elements that carry
    // coordinates.
    std::string boxes;  // the lines of the words
    std::istringstream lines(html.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find("<word") != std::string::npos)
            boxes += line + "\n";
    ASSERT_FALSE(boxes.empty());
    double xMin = 1e9, yMin = 1e9, xMax = 0, yMax = 0;
    // Each match is parsed from its own position, and ++at moves past it so the next find starts
    // after this word.
    for (size_t at = 0; (at = boxes.find("<word", at)) != std::string::npos; ++at) {
        double a, b, c, d;
        ASSERT_EQ(std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                              &a, &b, &c, &d), 4);
        // Grows the union of all word boxes; the first word replaces the starting values 1e9 and
        // 0.
        xMin = std::min(xMin, a), yMin = std::min(yMin, b), xMax = std::max(xMax, c), yMax = std::max(yMax, d);
    }
    // Every edge of the union must lie at least 42.5 pt inside the page, on all four sides.
    EXPECT_GE(xMin, 42.5);
    EXPECT_GE(yMin, 42.5);
    EXPECT_LE(xMax, facts.width - 42.5);
    EXPECT_LE(yMax, facts.height - 42.5);
}

TEST(ToolImprimir, TwoCopiesGiveTheReportTwice)
{
    SKIP_WITHOUT_CUPS();
    TempDir dir;
    const fs::path in = dir.file("copias.TXT");
    ASSERT_TRUE(writeFile(in, readFile(OFX_EXAMPLE)));
    // The pdf command's output is the single-copy reference.
    ProgramRun r = tool("pdf", in.string(), {dir.file("copias.pdf").string()});
    ASSERT_EQ(r.exit, 0) << r.err;
    r = tool("imprimir", in.string(), {"--copias", "2"});
    ASSERT_EQ(r.exit, 0) << r.err;
    const fs::path printed = waitForPrintedPdf("ofertix-pdf", "copias.TXT");
    ASSERT_FALSE(printed.empty());
    const int pages = pdfFacts(dir.file("copias.pdf")).pages;
    // Two copies arrive as one PDF with twice the pages, and each half must match the reference
    // text.
    ASSERT_EQ(pdfFacts(printed).pages, 2 * pages);
    const std::string one = pdfText(dir.file("copias.pdf"));
    // The first copy is pages 1 to pages; the second starts at pages+1.
    EXPECT_TRUE(sameText(pdfText(printed, 1, pages), one));
    EXPECT_TRUE(sameText(pdfText(printed, pages + 1), one));
}

TEST(ToolImprimir, RefusesMissingPrintersFilesThatDoNotLoadAndBadUsage)
{
    SKIP_WITHOUT_CUPS();
    TempDir dir;
    const fs::path in = dir.file("proposta.TXT");
    ASSERT_TRUE(writeFile(in, readFile(OFX_EXAMPLE)));
    struct Case {
        std::string file;
        Arguments options;
        int exit;
        const char* message;
    } cases[] = {
        {in.string(), {"--impressora", "nenhuma"}, 1, "ofertix-tool imprimir: a impressora \"nenhuma\" não existe."},
        {in.string(), {"--impressora", "ofertix-recusa"}, 1, "impressora \"ofertix-recusa\" não aceitou o trabalho"},
        {dir.file("falta.TXT").string(), {}, 1, ""},
        {in.string(), {"--copias", "0"}, 2, "o número de cópias deve ser de 1 a 999, não \"0\"."},
        {in.string(), {"--copias", "2x"}, 2, "o número de cópias deve ser de 1 a 999"},
        {in.string(), {"--impressora"}, 2, "falta o valor de --impressora."},
        {in.string(), {"--ordem", "NO_LOTE"}, 2, "a ordem deve ser CD_ITEM, CD_LCTO ou DS_ITEM"},
        {in.string(), {in.string()}, 2, "informe um único arquivo de proposta."},
    };
    for (const Case& c : cases) {
        const ProgramRun r = tool("imprimir", c.file, c.options);
        EXPECT_EQ(r.exit, c.exit) << c.file << " " << joined(c.options) << "\n" << r.err;
        // For the missing file the expected message is "", which find locates at 0, so the check
        // that standard error is not empty is what tests that case.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(r.err.empty()) << c.file << " " << joined(c.options);
    }

    // No printing system at all: the tool, and only it, is pointed at a server that is not there.
    const char* server = std::getenv("CUPS_SERVER");
    // Saves the current CUPS_SERVER, the private test server, so it can be restored for the tests
    // that follow in this process.
    const std::string testServer = server ? server : "";
    ::setenv("CUPS_SERVER", dir.file("sem-cups.sock").c_str(), 1);
    // The tool sees a socket path where no server listens and must report that no printer is
    // installed.
    const ProgramRun none = tool("imprimir", in.string());
    // Restoring the variable, or removing it when it was unset, keeps the change from reaching
    // later tests.
    if (server)
        ::setenv("CUPS_SERVER", testServer.c_str(), 1);
    else
        ::unsetenv("CUPS_SERVER");
    EXPECT_EQ(none.exit, 1);
    EXPECT_EQ(none.err, "ofertix-tool imprimir: não há nenhuma impressora instalada.\n");
}
