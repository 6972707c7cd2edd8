// Loading exchange files into the proposal's data and the process variables.
#include "proposal/loader.h"

#include "proposalfixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

using namespace ofx::proposal;
using ofx::test::blanks;
using ofx::test::lines;
using ofx::test::Proposal;

// Every failed load puts this prefix before its error text; InvalidFiles and MissingFile compare
// messages against it followed by the error detail.
const std::string invalidPrefix = "O formato do arquivo informado \xE9 inv\xE1lido. Erro: ";

// Builds a full participant ("C") line whose other fields are fixed, so tests vary only the code,
// document, validity and deadline. The validity defaults to the placeholder "00/00/0000" and the
// deadline to empty. The name carries three trailing blanks that ParticipantPanelState expects to
// be kept.
std::string participant(std::string_view code, std::string_view document, std::string_view validity = "00/00/0000",
                        std::string_view deadline = "")
{
    // The literal is split before "es" because a hex escape would otherwise absorb the following
    // hex-digit letter 'e' into its value.
    return "C|" + std::string(code) + "|Nome   |" + std::string(document)
           + "|Rua|10|Bairro|88000-000|Cidade|SC|Crit|por Item|Local|01/01/2025|09:00|02/01/2025|10:00|Pagto|Objeto|"
           + std::string(validity) + "|" + std::string(deadline) + "|Estado|CidadeUG|11222333000181|Observa\xE7\xF5" "es|";
}

TEST(Loader, LoadsLotsAndItemsAsRead)
{
    Proposal p;
    // Lot 2 comes before lot 1, and within lot 2 code 3 comes before code 1. The checks below show
    // that lots keep file order while p.lot returns the lot's items sorted by code.
    const LoadResult r = p.load(lines({
        participant("00000000", "00000000000000"),
        "H|Preg\xE3o|2025|7|00002|Lote dois|obs|0|",
        "A|3|c|1|||||||",
        "A|1|a|2|||||||",
        "H|Preg\xE3o|2025|7|1|Lote um||0|",
        "A|2|b|3|1,5|4,5|UN|Marca|2,5|0,1|9|",
    }));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "");
    ASSERT_EQ(p.data.lots.size(), 2u);
    EXPECT_EQ(p.data.lots[0].header.number, 2);  // "00002"
    EXPECT_EQ(p.data.lots[0].memo.text, "obs");
    // An empty memo field is stored as null, not as empty text.
    EXPECT_TRUE(p.data.lots[1].memo.isNull());
    EXPECT_EQ(p.data.items.size(), 3u);
    // the items of the first lot, by code
    const auto first = p.lot(2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->code, 1);
    EXPECT_EQ(first[1]->code, 3);
    // items take the lot values of the lot line before them
    EXPECT_EQ(p.header(*first[0]).modality.full(), "Preg\xE3o");
    EXPECT_EQ(p.header(*first[0]).year, 2025);
    EXPECT_EQ(p.header(*first[0]).description.full(), "Lote dois");
    // process variables hold the last lot line
    EXPECT_EQ(p.vars.vNoLote, "1");
    EXPECT_EQ(p.vars.vDsLote, "Lote um");
    EXPECT_EQ(p.vars.vAvaliacao, "por Item");
    EXPECT_EQ(p.vars.vUgCNPJ, "11222333000181");
    // values stored as read: nothing computed, quantity kept as text
    const Item& b = p.item(1, 2);
    EXPECT_EQ(b.quantity.full(), "3");
    EXPECT_EQ(b.unitValue, 1.5);
    EXPECT_EQ(b.total, 4.5);
    EXPECT_EQ(b.discount, 2.5);
    EXPECT_EQ(b.discountValue, 0.1);
    EXPECT_EQ(b.entry, 9);
    // An empty value field reads as false, and an empty brand field as null.
    EXPECT_FALSE(first[0]->unitValue);
    EXPECT_TRUE(first[0]->brand.isNull());
    // the lot fields the file has no field for are empty
    for (const LotField f : {LotField::CD_FORNECEDOR, LotField::NM_FORNECEDOR, LotField::DT_ENTREGA,
                             LotField::TP_AVALIACAO})
        EXPECT_EQ(lotFieldValue(p.data.lots[0], f).kind, FieldValue::Kind::Null) << fieldName(f);
}

TEST(Loader, ParticipantPanelState)
{
    // Each case gives the participant code and document, whether the address and identity fields
    // stay editable, and the expected document type, formatted display and input mask.
    struct Case {
        const char* name;
        const char* code;
        const char* document;
        bool address, identity;
        const char* type;
        const char* display;
        const char* mask;
    };
    const char* cnpj = "AA.AAA.AAA/AAAA-99;1;_";
    const char* cpf = "999.999.999-99;1;_";
    // A code of exactly "00000000" leaves the address editable, and an all-zero document leaves
    // the identity editable. A "cpf" anywhere switches to CPF, which is formatted from the fourth
    // character on. For example, "12cpf345678901" keeps "pf345678901" and shows "pf3.456.789-01".
    // "123" is cut into the pieces "12", "3" and three empty ones, giving "12.3./-".
    const Case cases[] = {
        {"unregistered, no document: all editable", "00000000", "00000000000000", true, true, "CNPJ", "", cnpj},
        {"registered with a CNPJ: all locked", "00001234", "12345678000195", false, false, "CNPJ", "12.345.678/0001-95", cnpj},
        {"registered without document", "00001234", "00000000000000", false, true, "CNPJ", "", cnpj},
        {"CPF", "00000000", "cpf12345678909", true, false, "CPF", "123.456.789-09", cpf},
        {"cpf anywhere; digits from position 4", "00001234", "12cpf345678901", false, false, "CPF", "pf3.456.789-01", cpf},
        {"short document gives short pieces", "00001234", "123", false, false, "CNPJ", "12.3./-", cnpj},
        {"code compared exactly", " 0000000", "00000000000000", false, true, "CNPJ", "", cnpj},
    };
    for (const Case& c : cases) {
        Proposal p;
        // The lot line is added because a file without one fails to load (see InvalidFiles).
        const LoadResult r = p.load(lines({participant(c.code, c.document), "H|M|2025|1|1|L||0|"}));
        ASSERT_TRUE(r.ok) << c.name << ": " << r.message;
        EXPECT_TRUE(r.participantRead) << c.name;
        EXPECT_EQ(r.addressFieldsEnabled, c.address) << c.name;
        EXPECT_EQ(r.identityFieldsEnabled, c.identity) << c.name;
        EXPECT_EQ(p.vars.vTipoDocumento, c.type) << c.name;
        EXPECT_EQ(p.vars.vCpfCnpjFormatado, c.display) << c.name;
        EXPECT_EQ(r.documentMask, c.mask) << c.name;
        // The raw document is kept here; only vCpfCnpjFormatado is formatted.
        EXPECT_EQ(p.vars.vCpfCnpj, c.document) << c.name;
        EXPECT_EQ(p.vars.vNmFornecedor, "Nome   ") << c.name;  // blanks kept in the variable
    }
}

TEST(Loader, ProposalDates)
{
    struct Case {
        const char* name;
        const char* validity;
        const char* deadline;
        const char* wantValidity;
        const char* wantDeadline;
    };
    // Only the validity is tested against the placeholder. When it matches, both texts are
    // emptied, and a placeholder deadline passes through unchanged. vDtValidade always keeps the
    // raw field.
    const Case cases[] = {
        {"placeholder empties both", "00/00/0000", "10/03/2025", "", ""},
        {"given validity fills both", "15/03/2025", "10/03/2025", "15/03/2025", "10/03/2025"},
        {"only the validity is compared", "15/03/2025", "00/00/0000", "15/03/2025", "00/00/0000"},
        {"empty validity", "", "10/03/2025", "", "10/03/2025"},
    };
    for (const Case& c : cases) {
        Proposal p;
        const LoadResult r = p.load(lines({participant("1", "2", c.validity, c.deadline), "H|M|2025|1|1|L||0|"}));
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.validityText, c.wantValidity) << c.name;
        EXPECT_EQ(r.deadlineText, c.wantDeadline) << c.name;
        EXPECT_EQ(p.vars.vDtValidade, c.validity) << c.name;
        EXPECT_EQ(r.observations, "Observa\xE7\xF5" "es") << c.name;
    }
}

TEST(Loader, SecondParticipantLineReplacesEverything)
{
    Proposal p;
    // The second C line has only four fields, so everything after the document reads empty and
    // replaces the first line's values. The registered code locks the address, and the "cpf"
    // document locks the identity and selects the CPF mask.
    const LoadResult r = p.load(lines({participant("00000000", "00000000000000", "15/03/2025", "10/03/2025"),
                                       "H|M|2025|1|1|L||0|", "C|00001234|Outro|cpf12345678909|"}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(p.vars.vNmFornecedor, "Outro");
    EXPECT_EQ(p.vars.vEndereco, "");
    EXPECT_EQ(p.vars.vAvaliacao, "");
    EXPECT_EQ(r.observations, "");
    EXPECT_EQ(r.validityText, "");  // the short line's validity is empty, not the placeholder
    EXPECT_EQ(r.deadlineText, "");
    EXPECT_FALSE(r.addressFieldsEnabled);
    EXPECT_FALSE(r.identityFieldsEnabled);
    EXPECT_EQ(r.documentMask, "999.999.999-99;1;_");
}

TEST(Loader, LinesThatAreItemLines)
{
    Proposal p;
    // A raw string is used instead of lines() so the file can mix CRLF, LF, a lone CR, no final
    // line end and a leading UTF-8 byte-order mark.
    const LoadResult r = p.load("\xEF\xBB\xBF" "C|00001234|Nome|12345678000195|\r\n"
                                "H|M|2025|1|4|L||0|\r\n"
                                "\r\n"              // empty line
                                "h|1|x|1|||||||\r\n"  // lower-case kinds
                                "c|2|y|1|||||||\n"
                                "A|3|short\r\n"     // short line
                                "A|4|z\rz|1|||||||");  // lone CR, no final line end
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_FALSE(r.participantRead);  // the byte-order mark makes the first line an item
    EXPECT_EQ(p.vars.vNmFornecedor, "");
    // Only an exact "H" or "C" kind makes a lot or participant line here. The BOM line, the empty
    // line, "h", "c" and both "A" lines are all stored as items, which gives six.
    EXPECT_EQ(p.data.items.size(), 6u);
    EXPECT_EQ(p.lot(4).size(), 5u);  // the BOM line came before the lot: no lot number
    // by code, nulls first: the empty line (lot 4), codes 1-4, then the BOM line (no lot)
    std::vector<std::string> seen;
    // The BOM line's code field is "00001234", read as 1234, so it sorts after codes 1 to 4. The
    // lone CR is dropped from "z\rz", which shows as "zz".
    for (const std::size_t i : p.data.itemsOrderedBy({ItemField::CD_ITEM})) {
        const Item& item = p.data.items[i];
        const auto lot = p.data.lotOf(item);
        seen.push_back((lot ? std::to_string(*lot) : "-") + " " + item.description.full());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"4 ", "4 x", "4 y", "4 ", "4 zz", "- Nome"}));
}

TEST(Loader, ItemsBeforeTheFirstLotTakeTheVariablesLotValues)
{
    Proposal p;
    // Items before any lot line take their lot values from the process variables, so "antes"
    // counts under lot 8 with modality "Convite".
    p.vars.vNoLote = "8";  // left by a file loaded before in this run
    p.vars.vTpModalidade = "Convite";
    ASSERT_TRUE(p.load(lines({"A|1|antes|1|||||||", "H|M|2025|1|8|L||0|", "A|2|depois|1|||||||"})).ok);
    ASSERT_EQ(p.lot(8).size(), 2u);
    EXPECT_EQ(p.header(*p.lot(8)[0]).modality.full(), "Convite");
    EXPECT_EQ(p.lot(8)[0]->description.full(), "antes");

    // With empty variables, the first item has no lot number, so lot 8 holds only "depois" while
    // both items are still stored.
    Proposal fresh;
    ASSERT_TRUE(fresh.load(lines({"A|1|antes|1|||||||", "H|M|2025|1|8|L||0|", "A|2|depois|1|||||||"})).ok);
    EXPECT_EQ(fresh.lot(8).size(), 1u);
    EXPECT_EQ(fresh.data.items.size(), 2u);

    // Lot values the variables cannot give stop the load at the item that takes them; after a lot
    // line the item takes the lot line's values.
    Proposal unfit;
    unfit.vars.vAnoLicitacao = "20A5";
    const LoadResult before = unfit.load(lines({"A|1|a|1|||||||", "H|M|2025|1|1|L||0|"}));
    EXPECT_FALSE(before.ok);
    EXPECT_EQ(before.line, 1);
    EXPECT_TRUE(unfit.data.items.empty());
    Proposal after;
    after.vars.vAnoLicitacao = "20A5";
    EXPECT_TRUE(after.load(lines({"H|M|2025|1|1|L||0|", "A|1|a|1|||||||"})).ok);
    EXPECT_EQ(before.error, "\"20A5\" n\xE3o \xE9 um n\xFAmero inteiro v\xE1lido");
}

TEST(Loader, PricingModeFollowsTheLastLotLine)
{
    Proposal discount;
    // The last lot line's final field decides the mode: "1" gives Discount and "0" gives Price. "
    // 1", with a leading blank, is not "1", so it gives Price.
    EXPECT_EQ(discount.load(lines({"H|M|2025|1|1|L||0|", "H|M|2025|1|2|L||1|"})).pricingMode, PricingMode::Discount);
    Proposal price;
    EXPECT_EQ(price.load(lines({"H|M|2025|1|1|L||1|", "H|M|2025|1|2|L||0|"})).pricingMode, PricingMode::Price);
    Proposal exact;
    EXPECT_EQ(exact.load(lines({"H|M|2025|1|1|L|| 1|"})).pricingMode, PricingMode::Price);
}

TEST(Loader, TextsAreCutToTheFieldSize)
{
    Proposal p;
    // A 45-character brand is cut to 40, and "UNIDADE_LONGA" is cut to 9 characters, "UNIDADE_L".
    const std::string brand(45, 'M');
    ASSERT_TRUE(p.load(lines({"H|M|2025|1|1|L||0|", "A|1|x|1|||UNIDADE_LONGA|" + brand + "||||"})).ok);
    EXPECT_EQ(p.item(1, 1).brand.full(), std::string(40, 'M'));
    EXPECT_EQ(p.item(1, 1).unit.full(), "UNIDADE_L");
}

TEST(Loader, InvalidFiles)
{
    struct Case {
        const char* name;
        std::string file;
        std::string error;  // the error's text after the prefix
        long line;
        int lotsKept, itemsKept;
    };
    const Case cases[] = {
        {"empty file", "", "O arquivo n\xE3o tem nenhuma linha de lote (H).", 0, 0, 0},
        {"only item lines", lines({"A|1|a|1|||||||", "A|2|b|1|||||||"}), "O arquivo n\xE3o tem nenhuma linha de lote (H).", 0,
         0, 2},
        {"first lot without number", lines({"H|M|2025|1||L||0|", "H|M|2025|1|2|L||0|"}),
         "O primeiro lote do arquivo n\xE3o tem n\xFAmero.", 0, 2, 0},
        {"year with a letter", lines({"H|M|2025|1|1|L||0|", "A|1|a|1|||||||", "H|M|20A5|1|2|L||0|", "A|2|b|1|||||||"}),
         "\"20A5\" n\xE3o \xE9 um n\xFAmero inteiro v\xE1lido", 3, 1, 1},
        {"decimal point in a value", lines({"H|M|2025|1|1|L||0|", "A|1|a|1|10.5||||||"}),
         "\"10.5\" n\xE3o \xE9 um n\xFAmero decimal v\xE1lido", 2, 1, 0},
        {"item code with letters", lines({"H|M|2025|1|1|L||0|", "A|1A|a|1|||||||"}),
         "\"1A\" n\xE3o \xE9 um n\xFAmero inteiro v\xE1lido", 2, 1, 0},
    };
    for (const Case& c : cases) {
        Proposal p;
        const LoadResult r = p.load(c.file);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
        // The full message is always the prefix followed by the error.
        EXPECT_EQ(r.message, invalidPrefix + c.error) << c.name;
        EXPECT_EQ(r.line, c.line) << c.name;
        EXPECT_EQ(p.data.lots.size(), static_cast<std::size_t>(c.lotsKept)) << c.name;
        EXPECT_EQ(p.data.items.size(), static_cast<std::size_t>(c.itemsKept)) << c.name;
    }
}

TEST(Loader, FailureKeepsTheParticipantStateReadSoFar)
{
    Proposal p;
    const LoadResult r = p.load(lines({participant("00000000", "00000000000000", "15/03/2025", "20/03/2025"),
                                       "H|M|20A5|1|1|L||1|"}));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.participantRead);
    EXPECT_TRUE(r.identityFieldsEnabled);
    EXPECT_EQ(r.validityText, "15/03/2025");
    EXPECT_EQ(p.vars.vAnoLicitacao, "20A5");  // variables are set before the row is stored
    EXPECT_EQ(r.pricingMode, PricingMode::Discount);
}

TEST(Loader, MissingFile)
{
    ofx::test::TempDir dir;
    Proposal p;
    // Calls loadProposalFile directly with a path in an empty temporary folder. rfind(..., 0) == 0
    // checks that the message starts with the prefix and the open-failure text.
    const LoadResult r = loadProposalFile(dir.file("nao_existe.TXT"), p.data, p.vars);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.rfind(invalidPrefix + "N\xE3o foi poss\xEDvel abrir o arquivo \"", 0), 0u) << r.message;
}

// Reading the writer's output gives the same proposal back, and writing that again gives the
// same bytes: a save never changes a saved file.
TEST(Loader, WriteReadRoundTrip)
{
    Proposal first;
    // The quantity "1.500,5" loads despite its dot because quantities are kept as text, unlike
    // values such as "10.5" in InvalidFiles.
    ASSERT_TRUE(first.load(lines({
        participant("00000000", "00000000000000", "15/03/2025", "20/03/2025"),
        "H|Preg\xE3o Presencial|2025|12|1|Material de escrit\xF3rio|Entrega em 10 dias|0|",
        "A|2|Caneta esferogr\xE1" "fica azul|1.500,5|2,5|3751,25|UN|Bic|0|0|7|",
        "A|1|Papel A4|10|25|250|RESMA|Chamex|7,5|1,25|8|",
        "H|Preg\xE3o Presencial|2025|12|2|Limpeza||0|",
        "A|1|Detergente|3|1,99|5,97|FR|Ype|||9|",
    })).ok);
    // Supplies the validity, deadline and observations texts the writer puts into the participant
    // line.
    const ProposalTexts texts{"15/03/2025", "20/03/2025", "Observa\xE7\xF5" "es"};
    const std::string once = first.write(texts);
    ASSERT_TRUE(first.lastWrite.ok) << first.lastWrite.error;

    Proposal second;
    const LoadResult r = second.load(once);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.validityText, "15/03/2025");
    // The writer pads fields with blanks: 11 + 289 gives 300 for the observations, "Nome" + 46
    // gives 50, the brand + 34 gives 40, and the description is padded to 2000.
    EXPECT_EQ(r.observations, "Observa\xE7\xF5" "es" + blanks(289));
    EXPECT_EQ(second.vars.vNumero, "0000000010");
    EXPECT_EQ(second.vars.vNmFornecedor, "Nome" + blanks(46));
    EXPECT_EQ(second.data.lots.size(), 2u);
    EXPECT_EQ(second.data.items.size(), 3u);
    const Item& paper = second.item(1, 1);
    // Writing turns "10" into 12 integer digits and 4 decimals.
    EXPECT_EQ(paper.quantity.full(), "000000000010,0000");
    EXPECT_EQ(paper.discount, 7.5);
    EXPECT_EQ(paper.entry, 1);  // the lot number, not the entry code
    EXPECT_EQ(paper.brand.full(), "Chamex" + blanks(34));
    EXPECT_EQ(paper.description.blanks, 2000u - 8u);

    // Writing again from the second load's own texts must reproduce the first output byte for
    // byte.
    const std::string twice = second.write({r.validityText, r.deadlineText, r.observations});
    EXPECT_EQ(twice, once);
}

}  // namespace

namespace {

// A negative value comes back from the writer with its zeros in front of the minus; the file
// must still open, with the same numbers.
TEST(Loader, NegativeValuesWrittenByTheWriterReadBack)
{
    Proposal first;
    // The lot number, item code, quantity and every value are negative.
    ASSERT_TRUE(first.load(lines({"H|M|2025|1|-5|L||0|", "A|-1|Ajuste|-3|-2,5|-2,5|UN||-7,5|-1|1|"})).ok);
    const std::string written = first.write();
    ASSERT_TRUE(first.lastWrite.ok) << first.lastWrite.error;
    // The writer pads with zeros in front of the minus sign, as in "0000000000-2,5000", and the
    // loader must read that as -2.5.
    ASSERT_NE(written.find("|0000000000-2,5000|"), std::string::npos);

    Proposal second;
    const LoadResult r = second.load(written);
    ASSERT_TRUE(r.ok) << r.message;
    // Lot -5, code -1.
    const Item& item = second.item(-5, -1);
    EXPECT_EQ(item.unitValue, -2.5);
    EXPECT_EQ(item.total, -2.5);
    EXPECT_EQ(item.discount, -7.5);
    EXPECT_EQ(item.discountValue, -1);
    EXPECT_EQ(second.data.lots[0].header.number, -5);
    EXPECT_EQ(second.write(), written);  // the quantity "0000000000-3,0000" converts again
    EXPECT_TRUE(second.lastWrite.ok) << second.lastWrite.error;
}

}  // namespace
