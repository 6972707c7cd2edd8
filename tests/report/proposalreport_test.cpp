// The "PROPOSTA DE PREÇOS" report, built by the printing operation and read back from its PDF
// with poppler's pdftotext / pdfinfo / pdffonts, as a reader of the printed proposal sees it.
#include "proposal/proposal.h"
#include "proposal/processvariables.h"
#include "report/printing.h"
#include "report/propostareport.h"
#include "reportengine/output.h"
#include "testsupport.h"
#include "text/cp1252.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ofx;
using ofx::test::TempDir;

// A CP1252 text from UTF-8 source text.
std::string cp(std::string_view utf8) { return text::utf8ToCp1252(utf8); }

// One row to add to a proposal. A lancamento of 0 makes the item's entry equal its codigo. An
// empty unitario or total means no value was typed; an item with no total adds nothing to its
// lot's total.
struct Item {
    int lote;
    int codigo;
    const char* descricao;  // UTF-8
    const char* quantidade;
    std::optional<double> unitario;
    std::optional<double> total;
    std::optional<double> desconto = std::nullopt;
    int lancamento = 0;
};

// The entry window's state as printing finds it.
struct Proposal {
    // Holds the lot headers and the items. Each item refers to its header by the header's position
    // in headers.
    proposal::Proposal data;
    proposal::ProcessVariables vars;
    std::string ordem;
    report::PrintEntries entries;

    // Puts blanks around the supplier name and the observations, and a CRLF inside the
    // observations, so that printing's trimming and line joining get exercised. The modality is
    // held unaccented, as "Pregao", which printing turns into "Pregão".
    Proposal()
    {
        vars.vCpfCnpjFormatado = "12.345.678/0001-95";
        vars.vNmFornecedor = cp("  Papelaria D'Ouro Ltda  ");
        vars.vCdFornecedor = "00012345";
        vars.vEndereco = cp("Rua D'Ouro");
        vars.vNumero = "0000000123";
        vars.vBairro = "Centro";
        vars.vCEP = "88000-000";
        vars.vCidade = cp("Florianópolis");
        vars.vUF = "SC";
        vars.vCriterio = cp("Menor Preço");
        vars.vAvaliacao = "por Item";
        vars.vLocalAbertura = cp("Sala de licitações");
        vars.vDtAbertura = "15/03/2024";
        vars.vHoraAbertura = "09:00";
        vars.vDtEntrega = "14/03/2024";
        vars.vHoraEntrega = "17:00";
        vars.vCondPagto = cp("30 dias após a entrega");
        vars.vObjeto = cp("Aquisição de material de expediente");
        vars.vTpModalidade = "Pregao";
        vars.vAnoLicitacao = "2024";
        vars.vNoLicitacao = "00012";
        vars.vUgEstado = "Estado de Santa Catarina";
        vars.vUgCidade = cp("Prefeitura Municipal de Florianópolis");
        vars.vUgCNPJ = "82.892.282/0001-43";
        entries.validade = "10/04/2024";
        entries.prazo = "20/04/2024";
        entries.observacoes = cp("  Entrega na sede.\r\nHorário comercial.  ");
    }

    // Pushes a new LotHeader for every item, even when items share a lot, so each item points at
    // the header added just before it. The lot description depends only on the lot number: lot 1
    // gets "MATERIAL DE ESCRITÓRIO" and any other lot gets "LIMPEZA".
    void add(const Item& i)
    {
        using proposal::FilledText;
        proposal::LotHeader header;
        header.modality = FilledText::of("Pregao");
        header.year = 2024;
        header.process = 12;
        header.number = i.lote;
        header.description = FilledText::of(cp(i.lote == 1 ? "MATERIAL DE ESCRITÓRIO" : "LIMPEZA"));
        data.headers.push_back(header);
        proposal::Item item;
        // The position of the header just pushed; for the third add this is 2.
        item.header = static_cast<std::uint32_t>(data.headers.size() - 1);
        item.code = i.codigo;
        item.entry = i.lancamento ? i.lancamento : i.codigo;
        item.description = FilledText::of(cp(i.descricao));
        item.quantity = FilledText::of(i.quantidade);
        item.unitValue = i.unitario;
        item.total = i.total;
        item.unit = FilledText::of("UN");
        item.brand = FilledText::of("Marca");
        item.discount = i.desconto;
        data.items.push_back(item);
    }

    // The number of rows in the report's cdsBuscaItens after the latest print; 0 until print is
    // called.
    std::size_t cursorRows = 0;
    // Each call builds a new PropostaReport over data, so print can be called again. preparePrint
    // can also change vars and ordem, as the tests check afterwards.
    reportengine::Document print()
    {
        report::PropostaReport report(data);
        reportengine::Document doc = report::preparePrint(report, vars, entries, ordem);
        cursorRows = report.cdsBuscaItens.size();
        return doc;
    }
};

// Writes a Document to proposta.pdf in a temporary folder of its own, which goes away with the
// Pdf. run then reads the file back with poppler's programs.
struct Pdf {
    TempDir dir;
    fs::path file;

    // dir is declared before file, so it is built first; file's initializer calls dir.file and
    // depends on that order.
    explicit Pdf(const reportengine::Document& doc) : file(dir.file("proposta.pdf"))
    {
        const reportengine::OutputResult r = reportengine::writePdf(doc, QString::fromStdString(file.string()));
        // A failed write only records a failure. The object is still built, and each later run
        // then fails on the program's exit code.
        EXPECT_TRUE(r.ok) << r.error.toStdString();
    }
    // What one of poppler's programs writes for the file: pdftotext into a file, the others on
    // their standard output.
    std::string run(const std::string& tool, const std::string& option = {}) const
    {
        // The option goes before the PDF's path, and pdftotext also gets an output file after it.
        // For example, run("pdftotext", "-layout") runs pdftotext -layout proposta.pdf
        // pdftotext.out.
        std::vector<std::string> arguments{file.string()};
        if (!option.empty())
            arguments.insert(arguments.begin(), option);
        // The output name depends only on the tool, so a second pdftotext call overwrites the
        // first one's file.
        const fs::path out = dir.file(tool + ".out");
        if (tool == "pdftotext")
            arguments.push_back(out.string());
        const ofx::test::ProgramRun r = ofx::test::runProgram(ofx::test::findProgram(tool), arguments);
        EXPECT_EQ(r.exit, 0) << tool << " " << option << ": " << r.err;
        return tool == "pdftotext" ? ofx::test::readFile(out) : r.out;
    }
    QString text() const { return QString::fromStdString(run("pdftotext", "-layout")); }
    // pdftotext ends each page with a form feed. SkipEmptyParts drops the empty piece after the
    // last one, so the list holds one entry per page.
    QStringList pages() const { return text().split(u'\f', Qt::SkipEmptyParts); }

    // Words with their boxes in points from the page's top-left corner, page by page.
    struct Word {
        double xMin, yMin, xMax, yMax;
        QString text;
    };
    std::vector<std::vector<Word>> words() const
    {
        // -bbox writes HTML with one page element per page and one word element for each word,
        // carrying its box.
        const QString html = QString::fromStdString(run("pdftotext", "-bbox"));
        // Static, so it is compiled once for every call. The first alternative marks a new page;
        // the second captures xMin, yMin, xMax, yMax and the raw word text, so HTML entities are
        // not decoded.
        static const QRegularExpression tag(QStringLiteral(
            R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
        std::vector<std::vector<Word>> out;
        for (auto it = tag.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(0).startsWith(QLatin1String("<page")))
                out.emplace_back();
            else if (!out.empty())
                out.back().push_back({m.captured(1).toDouble(), m.captured(2).toDouble(),
                                      m.captured(3).toDouble(), m.captured(4).toDouble(),
                                      m.captured(5)});
        }
        return out;
    }
};

// 72 points to the inch and 25.4 mm to the inch, so 10 mm is about 28.35 pt.
constexpr double kPtPerMm = 72.0 / 25.4;

// The values that follow caption in the layout text, in order.
QStringList valuesAfter(const QString& text, const QString& caption)
{
    QStringList out;
    // The caption is escaped, so "R$" is matched literally. The capture takes the next run of
    // non-blank characters after any whitespace, newlines included. For example, "Total geral: R$
    // 1.211,6250" gives "1.211,6250".
    const QRegularExpression re(QRegularExpression::escape(caption) + QStringLiteral(R"(\s+(\S+))"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

void twoLots(Proposal& p)
{
    // Lot 1's items are added with code 2 before code 1. This description is long enough to wrap
    // onto three lines. Lápis brings a quantity with a thousands separator and a 2,5 % discount.
    // Borracha brings a text quantity and no total.
    p.add({1, 2, "Caneta esferográfica azul, corpo sextavado transparente, ponta média de 1,0 mm, "
                 "tinta à base de óleo, caixa com cinquenta unidades",
           "10,5", 2.5, 26.25});
    p.add({1, 1, "Lápis preto nº 2", "1.500,5", 0.75, 1125.375, 2.5});
    p.add({2, 3, "Borracha branca", "caixa", 1.0, std::nullopt});
    p.add({2, 10, "Água sanitária 1 litro", "20", 3.0, 60.0});
}

}  // namespace

TEST(ProposalReport, EveryBandPrintsItsTexts)
{
    OFX_REQUIRE_PROGRAM("pdftotext");
    Proposal p;
    twoLots(p);
    const Pdf pdf(p.print());
    // simplified collapses every run of whitespace, including line and page breaks, to one space,
    // so each expected string can span columns and lines.
    const QString text = pdf.text().simplified();
    for (const char* expected : {
             "Estado de Santa Catarina", "Prefeitura Municipal de Florianópolis",
             "CNPJ: 82.892.282/0001-43",                       // page header
             "PROPOSTA DE PREÇOS", "Pregão 00012 / 2024",      // title, modality converted
             "Participante: 00012345 Papelaria D'Ouro Ltda",   // trimmed, apostrophe as typed
             "CNPJ / CPF: 12.345.678/0001-95", "Endereço: Rua D'Ouro Nº: 0000000123",
             "Bairro: Centro CEP: 88000-000", "Cidade: Florianópolis Estado: SC",
             "Tipo de licitação: Menor Preço Apuração: por Item",
             "Local de abertura: Sala de licitações Data: 15/03/2024 Hora: 09:00",
             "Prazo de entrega: 14/03/2024 Hora: 17:00",
             "Condição de pagamento: 30 dias após a entrega",
             "Objeto: Aquisição de material de expediente",
             "Lote: 1 - MATERIAL DE ESCRITÓRIO", "Lote: 2 - LIMPEZA",
             "Código Descrição Marca Unidade Quantidade Valor unit. R$ % Desc. Valor total R$",
             "1 Lápis preto nº 2 Marca UN 1.500,5000 0,7500 2,5 1.125,3750",
             "3 Borracha branca Marca UN caixa 1,0000 0,0000",  // no discount: nothing printed
             "Observações: Entrega na sede. Horário comercial.",
             "Validade: 10/04/2024", "Prazo de entrega: 20/04/2024",
             "Carimbo/Assinatura", "© Ofertix Sistemas", "Página: 1 de"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Checked on the layout text: the quantity typed as "10,5" is printed with four decimals.
    EXPECT_TRUE(pdf.text().contains(QStringLiteral("10,5000")));
    // The signature line is a run of 34 underscores.
    EXPECT_TRUE(pdf.text().contains(QString("_").repeated(34)));
}

TEST(ProposalReport, LotTotalsAndOneGrandTotal)
{
    OFX_REQUIRE_PROGRAM("pdftotext");
    Proposal p;
    twoLots(p);
    const QString text = Pdf(p.print()).text();
    // Lot 1: 26,25 + 1.125,375; lot 2: 60 (an empty total adds nothing).
    EXPECT_EQ(valuesAfter(text, "Total por lote: R$"), QStringList({"1.151,6250", "60,0000"}));
    // The caption appears once only, after all lots.
    EXPECT_EQ(valuesAfter(text, "Total geral: R$"), QStringList({"1.211,6250"}));
    EXPECT_LT(text.indexOf("60,0000\n"), text.indexOf("Total geral"));  // after the second lot's total
}

TEST(ProposalReport, ItemsOrderedLotFirstThenByTheChosenField)
{
    OFX_REQUIRE_PROGRAM("pdftotext");
    struct Case {
        std::string ordem;  // as the grid's header clicks leave it; empty: never clicked
        QStringList expected;
    } cases[] = {
        {"", {"Lápis", "Caneta", "Borracha", "Água"}},  // lot, then code
        {"NO_LOTE;DS_ITEM", {"Caneta", "Lápis", "Borracha", "Água"}},
        {"NO_LOTE;CD_LCTO", {"Caneta", "Lápis", "Água", "Borracha"}},
    };
    for (const Case& c : cases) {
        Proposal p;
        p.add({2, 10, "Água sanitária", "1", 1.0, 1.0, std::nullopt, 1});
        p.add({1, 2, "Caneta", "1", 1.0, 1.0, std::nullopt, 4});
        p.add({2, 3, "Borracha", "1", 1.0, 1.0, std::nullopt, 2});
        p.add({1, 1, "Lápis", "1", 1.0, 1.0, std::nullopt, 5});
        p.ordem = c.ordem;
        const QString text = Pdf(p.print()).text();
        QList<qsizetype> at;
        // Collects the text positions of the words in their expected order. The first word must be
        // found. A later word that is missing would give -1, which breaks the ascending order, so
        // is_sorted catches it too.
        for (const QString& word : c.expected)
            at << text.indexOf(word);
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at.front() >= 0) << c.ordem;
        // preparePrint replaces an empty ordem with the default order.
        if (c.ordem.empty()) {
            EXPECT_EQ(p.ordem, "NO_LOTE;CD_ITEM");  // the default stays
        }
    }
}

TEST(ProposalReport, LetterheadLeavesTheTopFifteenMillimetresToTheRule)
{
    OFX_REQUIRE_PROGRAM("pdftotext");
    for (bool timbrado : {true, false}) {
        Proposal p;
        // i / 30 sends items 1 to 29 to lot 1, items 30 to 59 to lot 2, and item 60 to lot 3.
        for (int i = 1; i <= 60; ++i)  // two pages
            p.add({1 + i / 30, i, "Item de teste", "1", 1.0, 1.0});
        p.entries.timbrado = timbrado;
        const Pdf pdf(p.print());
        const auto pages = pdf.words();
        ASSERT_GE(pages.size(), 2u);
        for (const auto& words : pages) {
            int inLetterhead = 0;
            for (const Pdf::Word& w : words)
                if (w.yMin < (10 + 15) * kPtPerMm)
                    ++inLetterhead;
            if (timbrado) {
                EXPECT_EQ(inLetterhead, 0);
            } else {
                EXPECT_GT(inLetterhead, 5);  // state, city and CNPJ on every page
            }
        }
        // With letterhead paper the state name is not printed anywhere in the document.
        EXPECT_EQ(pdf.text().contains("Estado de Santa Catarina"), !timbrado);
    }
}

TEST(ProposalReport, ThreePagesAreNumberedOutOfThree)
{
    OFX_REQUIRE_PROGRAM("pdftotext");
    Proposal p;
    // 65 items in a single lot make three pages. Each page's number must be printed out of the
    // final count of 3.
    for (int i = 1; i <= 65; ++i)
        p.add({1, i, "Item", "1", 1.0, 1.0});
    const QStringList pages = Pdf(p.print()).pages();
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Página: %1 de 3").arg(i + 1))) << i;
}

TEST(ProposalReport, NoItemsGivesOnePageWithPageHeaderAndFooterOnly)
{
    // Needs no poppler program: the bands are read straight from the laid-out Document.
    Proposal p;
    const reportengine::Document doc = p.print();
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList bands;
    for (const reportengine::PlacedBand& b : doc.page(0).bands)
        bands << b.band->name;
    // With no items, no lot, detail or closing bands are placed.
    EXPECT_EQ(bands, QStringList({"Cabecalho", "PageFooter1"}));
}

TEST(ProposalReport, PageIsA4LandscapeWithEmbeddedFonts)
{
    OFX_REQUIRE_PROGRAM("pdftotext");
    OFX_REQUIRE_PROGRAM("pdfinfo");
    OFX_REQUIRE_PROGRAM("pdffonts");
    Proposal p;
    twoLots(p);
    const Pdf pdf(p.print());
    const std::string info = pdf.run("pdfinfo");
    // pdfinfo reports the size as "Page size: W x H pts (A4)". The check allows 1 pt either way
    // around about 841.9 by 595.3 pt.
    const QRegularExpression size(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts \(A4\))"));
    const auto m = size.match(QString::fromStdString(info));
    ASSERT_TRUE(m.hasMatch()) << info;
    EXPECT_NEAR(m.captured(1).toDouble(), 297 * kPtPerMm, 1.0);  // landscape: 297 mm wide
    EXPECT_NEAR(m.captured(2).toDouble(), 210 * kPtPerMm, 1.0);
    const std::string fonts = pdf.run("pdffonts");
    int listed = 0;
    std::istringstream lines(fonts);
    for (std::string line; std::getline(lines, line);) {
        // rfind(x, 0) == 0 tests whether the line starts with x.
        if (line.rfind("Liberation", 0) == 0 || line.rfind("Arial", 0) == 0) {
            ++listed;
            const QStringList columns = QString::fromStdString(line).split(u' ', Qt::SkipEmptyParts);
            ASSERT_GE(columns.size(), 5) << line;
            // pdffonts' columns end with emb, sub, uni and a two-part object ID, so "emb" is fifth
            // from the end. Counting from the end still works when the type column holds blanks.
            EXPECT_EQ(columns[columns.size() - 5], "yes") << line;  // the "emb" column
        }
    }
    EXPECT_EQ(listed, 2) << fonts;  // regular and bold
}

TEST(ProposalReport, WrappedDescriptionGrowsTheRowInThePdf)
{
    OFX_REQUIRE_PROGRAM("pdftotext");
    Proposal p;
    twoLots(p);
    const auto pages = Pdf(p.print()).words();
    ASSERT_FALSE(pages.empty());
    // The top of each word is kept. The long description starts with "Caneta", ends with
    // "unidades", and its total is 26,2500.
    double caneta = -1, unidades = -1, valor = -1;
    for (const Pdf::Word& w : pages[0]) {
        if (w.text == "Caneta")
            caneta = w.yMin;
        if (w.text == "unidades")
            unidades = w.yMin;
        if (w.text == "26,2500")
            valor = w.yMin;
    }
    ASSERT_GT(caneta, 0);
    // Takes each line of text as at least 3 mm below the one before it, so the third line's top
    // lies more than 6 mm, about 17 pt, below the first line's top.
    EXPECT_GT(unidades - caneta, 2 * 3.0 * kPtPerMm);  // third line of the description
    EXPECT_NEAR(valor, caneta, 0.6 * kPtPerMm);  // the other cells sit on the first line
}

// Descriptions blank-filled to the field's 2,000 characters, as proposal files carry them, are
// laid out as the words they hold: the same pages, the same rows in the same places.
TEST(ProposalReport, FillBlanksTakeNoRoom)
{
    OFX_REQUIRE_PROGRAM("pdftotext");
    const auto layoutOf = [](bool filled) {
        Proposal p;
        for (int i = 1; i <= 60; ++i) {
            std::string description = "Resma de papel sulfite A4 número " + std::to_string(i);
            if (filled)
                description.resize(2000, ' ');
            p.add({1, i, description.c_str(), "10", 2.0, 20.0});
        }
        std::vector<std::pair<QString, int>> rows;  // each description's first word and its height
        const auto pages = Pdf(p.print()).words();
        for (std::size_t page = 0; page < pages.size(); ++page)
            for (const Pdf::Word& w : pages[page])
                if (w.text == "Resma")
                    rows.emplace_back(QString::number(page), int(w.yMin * 10));
        return rows;
    };
    const auto filled = layoutOf(true);
    EXPECT_EQ(filled.size(), 60u);
    EXPECT_EQ(filled, layoutOf(false));
}

// A justified description keeps clear of the brand beside it: its lines end more than a
// millimetre and a half before the "Marca" column's text starts.
TEST(ProposalReport, JustifiedDescriptionsKeepClearOfTheBrand)
{
    OFX_REQUIRE_PROGRAM("pdftotext");
    Proposal p;
    twoLots(p);
    const auto pages = Pdf(p.print()).words();
    ASSERT_FALSE(pages.empty());
    double marca = -1;
    for (const Pdf::Word& w : pages[0])
        if (w.text == "Marca" && marca < 0)
            marca = w.xMin;  // the column caption comes first
    ASSERT_GT(marca, 0);
    double descriptionEnd = 0;
    int words = 0;
    for (const Pdf::Word& w : pages[0])
        if (w.xMin > 20 * kPtPerMm && w.xMin < marca - 0.5 && w.yMin > 0) {
            descriptionEnd = std::max(descriptionEnd, w.xMax);
            ++words;
        }
    ASSERT_GT(words, 10);
    // The gap in points, converted to millimetres in the failure message.
    EXPECT_GE(marca - descriptionEnd, 1.4 * kPtPerMm) << (marca - descriptionEnd) / kPtPerMm << " mm";
}

TEST(ProposalReport, LongObservationsPushTheClosingBlockDownTogether)
{
    Proposal p;
    p.add({1, 1, "Item", "1", 1.0, 1.0});
    std::string obs;
    // Forty copies of one sentence make the observations run over many lines.
    for (int i = 0; i < 40; ++i)
        obs += cp("Os produtos deverão ser entregues no almoxarifado central. ");
    p.entries.observacoes = obs;
    const reportengine::Document doc = p.print();
    const reportengine::Page& last = doc.page(doc.pageCount() - 1);
    // Finds a placed object by name on the last page. A missing object is recorded as a failure
    // and gives an empty rectangle.
    auto object = [&](const char* name) -> QRectF {
        for (const reportengine::PlacedObject& o : last.objects)
            if (o.name() == name)
                return o.rect;
        ADD_FAILURE() << name;
        return {};
    };
    QRectF band, footer;
    for (const reportengine::PlacedBand& b : last.bands) {
        if (b.band->name == "GroupFooter1")
            band = b.rect;
        if (b.band->name == "PageFooter1")
            footer = b.rect;
    }
    // How much gObs grew beyond a height of 4.6. The checks below expect Memo22 and the band's
    // height to move by exactly that amount, while each label stays level with its value.
    const double growth = object("gObs").height() - 4.6;
    ASSERT_GT(growth, 10.0);
    EXPECT_NEAR(object("Memo43").top(), object("mmValidade").top(), 1e-9);  // label with value
    EXPECT_NEAR(object("Memo42").top(), object("mmEntrega").top(), 1e-9);
    EXPECT_NEAR(object("Memo22").top() - band.top(), 32.5 + growth, 1e-9);
    EXPECT_NEAR(band.height(), 40.5 + growth, 1e-9);  // the block grows instead of overflowing
    // Even stretched, the closing band ends above the page footer.
    EXPECT_LE(band.bottom(), footer.top() + 1e-9);
}

TEST(PrintingOperation, LastingEffectsAndRepeatedPrints)
{
    OFX_REQUIRE_PROGRAM("pdftotext");
    Proposal p;
    twoLots(p);
    // A price typed on lot 2's second item.
    p.data.items.back().total = 40.0;
    const std::string validade = "01/05/2024";
    p.entries.validade = validade;
    // An empty delivery date leaves vDtPrazo empty and prints nothing after "Prazo de entrega:".
    p.entries.prazo.clear();

    const QString first = Pdf(p.print()).text();
    EXPECT_EQ(p.vars.vDtValidade, validade);
    EXPECT_EQ(p.vars.vDtPrazo, "");
    EXPECT_EQ(p.vars.vTpModalidade, cp("Pregão"));  // stays converted
    EXPECT_EQ(p.cursorRows, 4u);  // the report read every lot
    EXPECT_EQ(valuesAfter(first, "Total geral: R$"), QStringList({"1.191,6250"}));
    EXPECT_TRUE(first.contains(QRegularExpression(R"(Prazo de entrega:\s*\n)")));  // empty date

    const QString second = Pdf(p.print()).text();
    // A second print from the already changed state gives the same text: "Pregão" no longer
    // matches a conversion, and the dates are simply copied again.
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second.contains(QStringLiteral("Pregão 00012 / 2024")));
}

TEST(PrintingOperation, ModalityConversion)
{
    struct Case {
        const char* held;
        const char* printed;
    } cases[] = {
        {"Pregao", "Pregão"},
        {"  Pregao \t", "Pregão"},  // compared after trimming
        {"Concorrencia Publica", "Concorrência Pública"},
        {"Leilao", "Leilão"},
        {"Tomada de Preco", "Tomada de Preço"},
        {"PREGAO", "PREGAO"},  // letter case counts
        {"Pregão", "Pregão"},  // already accented
        {"Convite", "Convite"},
        {" Convite ", " Convite "},  // no match: left exactly as held
    };
    // A match is judged on the trimmed text and replaces the whole value, tab included. A value
    // that does not match keeps its blanks.
    for (const Case& c : cases) {
        std::string v = cp(c.held);
        report::convertModality(v);
        EXPECT_EQ(v, cp(c.printed)) << c.held;
    }
}

TEST(PrintingOperation, VariablesAreTrimmedQuotedAndInOrder)
{
    proposal::ProcessVariables v;
    v.vCpfCnpjFormatado = "\t 12.345.678/0001-95 \r\n";
    v.vEndereco = cp(" Rua D'Ouro, 'A' ");
    v.vObjeto = "  dois  espacos  ";
    // Gives 30 name and value pairs in a fixed order. Each value is trimmed and put in single
    // quotes, with any quote inside it doubled: Rua D'Ouro, 'A' becomes 'Rua D''Ouro, ''A'''.
    // Blanks inside the value are kept.
    const auto vars = report::reportVariables(v, cp("Linha um Linha dois "), true);
    ASSERT_EQ(vars.size(), 30u);
    EXPECT_EQ(vars[0], std::pair(QString("gCnpj"), QString("'12.345.678/0001-95'")));
    EXPECT_EQ(vars[2], std::pair(QString("gRua"), QString("'Rua D''Ouro, ''A'''")));
    EXPECT_EQ(vars[14], std::pair(QString("gObjeto_2"), QString("'dois  espacos'")));
    EXPECT_EQ(vars[21].first, "gDsLote");
    EXPECT_EQ(vars[28], std::pair(QString("gObs"), QString("'Linha um Linha dois'")));
    EXPECT_EQ(vars[29], std::pair(QString("lStrTimbrado"), QString("'S'")));
    // Without letterhead paper, lStrTimbrado is the empty quoted string.
    EXPECT_EQ(report::reportVariables(v, "", false)[29].second, "''");

    struct Lines {
        const char* typed;
        const char* joined;
    } lines[] = {
        {"um\r\ndois\r\ntres", "um dois tres"},
        {"um\r\n\r\ndois", "um  dois"},  // a blank line gives two spaces
        {"um\ndois", "um dois"},         // as a Qt editor hands the text
        {"sem quebra", "sem quebra"},
    };
    // Every line break, whether CRLF or a bare LF, becomes a single space.
    for (const Lines& l : lines)
        EXPECT_EQ(report::joinLines(l.typed), l.joined) << l.typed;
}

TEST(PrintingOperation, TheTemplateDeclaresItsVariablesAndObjects)
{
    const reportengine::ReportTemplate t = report::propostaTemplate();
    ASSERT_EQ(t.variables.size(), 31u);
    EXPECT_EQ(t.variables.front().name, "gCNPJ");
    EXPECT_EQ(t.variables.back().name, "lStrTimbrado");
    EXPECT_EQ(t.page.orientation, QPageLayout::Landscape);
    // These 10 mm margins are the 10 in the letterhead test's 25 mm threshold.
    EXPECT_EQ(t.page.margins, QMarginsF(10, 10, 10, 10));
    EXPECT_EQ(t.datasetName, "fdsProposta");
    for (const char* name : {"gUgEstado", "gUgCidade", "gUgCNPJ", "Memo11", "Memo13", "Memo21", "gObs"})
        EXPECT_NE(t.findObject(QString::fromLatin1(name)), nullptr) << name;
}
