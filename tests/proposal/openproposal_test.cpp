// The open proposal's rules without a window: the lots and the lot shown, the supplier's entries
// with their rules and totals, "Limpar", the checks before saving in the order a window shows them,
// and the save with the rename after the document.
#include "proposal/openproposal.h"

#include "proposal/document.h"
#include "proposalfiles.h"
#include "testsupport.h"
#include "text/cp1252.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace ofx;
using proposal::OpenProposal;
using proposal::SaveCheck;
namespace fs = std::filesystem;

using namespace test::files;

std::string file(const Participant& p, const std::string& body) { return proposalFile(p, body); }

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// The checks a window would show, in order, stopping at a refusal (all questions answered Yes);
// each as its kind's letter and its text.
std::vector<std::string> walk(OpenProposal& open, const proposal::SaveFields& fields, proposal::ProcessVariables& vars)
{
    std::vector<std::string> shown;
    const auto take = [&](const std::vector<SaveCheck>& checks) {
        for (const SaveCheck& c : checks) {
            const char kind = c.kind == SaveCheck::Kind::Refusal ? (c.systemBox ? 'S' : 'R')
                              : c.kind == SaveCheck::Kind::Confirmation ? 'C'
                                                                         : 'I';
            shown.push_back(std::string(1, kind) + " " + text::cp1252ToUtf8(c.text));
            if (c.kind == SaveCheck::Kind::Refusal)
                return false;
        }
        return true;
    };
    if (take(open.checksBeforeEditingEnds(fields, vars)))
        take(open.checksAfterEditingEnds(fields, vars));
    return shown;
}

const std::string noValidity = "C A data de validade da proposta não foi informada. Deseja continuar?";
const std::string noDeadline = "C O prazo de entrega/execução não foi informado. Deseja continuar?";
const std::string noValue =
    "I Existe(m) item(s) sem valor(es). \rO não preenchimento do valor unitário do item ocasionará a "
    "desclassificação do licitante no mesmo.\rDeseja continuar?";
const std::string noDiscount =
    "I Existe(m) item(s) sem percentual de desconto. \rO não preenchimento do percentual de desconto unitário do "
    "item ocasionará a desclassificação do licitante no mesmo.\rDeseja continuar?";

// Each case: the file, what the fields show, and the checks in the order they are shown. None
// of them writes anything.
TEST(OpenProposal, ChecksBeforeSavingInOrder)
{
    struct Case {
        const char* what;
        Participant participant;
        std::string body;
        proposal::SaveFields fields;  // dates: as the file gives them unless set
        std::vector<std::string> shown;
    };
    const std::string unpriced = itemLine("1", "", "0,0000") + itemLine("2", "", "0,0000");
    const auto body = [](std::string_view flag, const std::string& lot1, const std::string& lot2 = itemLine("3")) {
        return lotLine("1", flag) + lot1 + lotLine("2", flag) + lot2;
    };
    Participant porItem;
    porItem.avaliacao = "por Item";
    Participant porItemBlanks;
    porItemBlanks.avaliacao = " por Item ";
    Participant unregistered;
    unregistered.code = "00000000";
    unregistered.document = "00000000000000";
    const proposal::SaveFields dated{.code = "00000123", .name = "Fornecedor", .documentType = "CNPJ",
                                     .document = "11.222.333/0001-81", .validity = "30/06/2025",
                                     .deadline = "15/07/2025"};
    auto withFields = [&](auto change) {
        proposal::SaveFields f = dated;
        change(f);
        return f;
    };
    const std::string blankQuantity =
        line({"A", "1", "Item 1", "     ", "2,5000", "", "UN", "Marca", "0,0000", "0,0000", "1"});
    const Case cases[] = {
        {"all priced", {}, body("0", itemLine("1")), dated, {}},
        {"por Item skips the value question", porItem, body("0", unpriced), dated, {}},
        {"value asked once", {}, body("0", unpriced), dated, {noValue}},
        {"discount mode asks both", {}, body("1", unpriced), dated, {noValue, noDiscount}},
        {"discount mode, por Item", porItemBlanks, body("1", unpriced), dated, {noDiscount}},
        {"first unpriced line has no code", {},
         body("1", line({"A", "", "", "", "", "0,0000", "", "", "0,0000"}) + unpriced), dated, {}},
        {"no dates", porItem, body("0", itemLine("1")), withFields([](auto& f) { f.validity = f.deadline = ""; }),
         {noValidity, noDeadline}},
        {"empty total in a lot not shown", {}, body("0", itemLine("1"), itemLine("3", "2,5000", "")), dated, {noValue}},
        {"empty discount", {}, body("1", itemLine("1", "2,5000", "25,0000", "")), dated, {noDiscount}},
        {"quantity of blanks", {}, body("0", blankQuantity), dated, {noValue}},
        {"unregistered without a name", unregistered, body("0", itemLine("1")),
         withFields([](auto& f) { f.code = "00000000"; f.name = "  "; }),
         {"R O nome (social) do fornecedor deve ser informado!"}},
        {"unregistered without a type", unregistered, body("0", itemLine("1")),
         withFields([](auto& f) { f.code = " 00000000 "; f.documentType = ""; }),
         {"R O tipo do documento (CPF ou CNPJ) do fornecedor deve ser informado!"}},
        {"unregistered, document left as zeros", unregistered, body("0", itemLine("1")),
         withFields([](auto& f) { f.code = "00000000"; }),
         {"R O documento (CPF ou CNPJ) do fornecedor deve ser informado!"}},
        {"a file that did not load", {}, lotLine("1", "0", "20A5") + itemLine("1"), dated,
         {"S O formato do arquivo informado é inválido."}},
        {"a typed deadline that is no date", {}, body("0", itemLine("1")),
         withFields([](auto& f) { f.deadlineUnfit = true; }),
         {"R O prazo de entrega/execução não é uma data válida.\nInforme-o como DD/MM/AAAA."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string bytes = file(c.participant, c.body);
        const fs::path path = dir.file("p.TXT");
        test::writeFile(path, bytes);
        OpenProposal open;
        proposal::ProcessVariables vars;
        open.load(path, vars);
        EXPECT_EQ(walk(open, c.fields, vars), c.shown);
        EXPECT_EQ(test::readFile(path), bytes);
    }
}

// Saving writes where the proposal is and gives the file the document's name: the fourteen
// zeros first, then (after a corrected document) the document the first save put there. A
// document that is no stored form keeps the name and says so; a file of the new name is replaced
// only when the caller says so. Afterwards the first lot is shown again.
TEST(OpenProposal, SaveRenamesAfterTheDocument)
{
    struct Case {
        const char* what;
        const char* file;
        const char* document;
        const char* savedAs;
        bool nameKept = false;
    };
    const Case cases[] = {
        {"CNPJ", "proposta_00000000000000.TXT", "11222333000181", "proposta_11222333000181.TXT"},
        {"CPF", "proposta_00000000000000.TXT", "cpf52998224725", "proposta_cpf52998224725.TXT"},
        {"alphanumeric CNPJ", "00000000000000.TXT", "12ABC34501DE35", "12ABC34501DE35.TXT"},
        {"accented name", "licitação_00000000000000.TXT", "11222333000181", "licitação_11222333000181.TXT"},
        {"no placeholder", "proposta.TXT", "11222333000181", "proposta.TXT"},
        {"zeros in the folder only", "00000000000000/proposta.TXT", "11222333000181", "00000000000000/proposta.TXT"},
        {"document with a slash", "proposta_00000000000000.TXT", "11/22333000181", "proposta_00000000000000.TXT", true},
        {"document climbing out", "proposta_00000000000000.TXT", "../../../x1234", "proposta_00000000000000.TXT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        Participant p;
        p.document = c.document;
        const fs::path path = dir.file(c.file);
        fs::create_directories(path.parent_path());
        test::writeFile(path, file(p, lotLine("1") + itemLine("1") + lotLine("2") + itemLine("3")));
        OpenProposal open;
        proposal::ProcessVariables vars;
        ASSERT_TRUE(open.load(path, vars).ok);
        open.move(OpenProposal::Move::Last);
        open.showLot();
        const proposal::SaveOutcome saved = open.save(vars, {}, {}, {});
        ASSERT_TRUE(saved.ok) << saved.error;
        const fs::path savedAs = dir.file(c.savedAs);
        EXPECT_EQ(saved.path, savedAs);
        EXPECT_EQ(open.path(), savedAs);
        EXPECT_EQ(namesIn(savedAs.parent_path()), std::set<std::string>{savedAs.filename().string()});
        EXPECT_EQ(saved.nameKeptNote.empty(), !c.nameKept);
        ASSERT_NE(open.currentLot(), nullptr);
        EXPECT_EQ(open.currentLot()->header.number, 1);
        EXPECT_EQ(open.cdsLote(), open.data().itemsOfLot(1));
    }

    // A corrected document renames again; a file of that name is replaced only when allowed.
    test::TempDir dir;
    Participant p;
    p.document = "11222333000181";
    test::writeFile(dir.file("proposta_00000000000000.TXT"), file(p, lotLine("1") + itemLine("1")));
    test::writeFile(dir.file("proposta_11444777000161.TXT"), "outro");
    OpenProposal open;
    proposal::ProcessVariables vars;
    ASSERT_TRUE(open.load(dir.file("proposta_00000000000000.TXT"), vars).ok);
    ASSERT_TRUE(open.save(vars, {}, {}, {}).ok);
    EXPECT_EQ(open.path().filename(), "proposta_11222333000181.TXT");
    vars.vCpfCnpj = "11444777000161";
    std::string asked;
    const auto refuse = [&](const std::string& name) {
        asked = name;
        return false;
    };
    ASSERT_TRUE(open.save(vars, {}, {}, refuse).ok);
    EXPECT_EQ(asked, "proposta_11444777000161.TXT");
    EXPECT_EQ(open.path().filename(), "proposta_11222333000181.TXT");
    EXPECT_EQ(test::readFile(dir.file("proposta_11444777000161.TXT")), "outro");
    ASSERT_TRUE(open.save(vars, {}, {}, [](const std::string&) { return true; }).ok);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"proposta_11444777000161.TXT"});
}

// An OpenProposal on a file of the folder, loaded.
struct Opened {
    test::TempDir dir;
    fs::path path = dir.file("p.TXT");
    proposal::ProcessVariables vars;
    OpenProposal open;
    std::vector<std::pair<OpenProposal::Change, int>> told;

    explicit Opened(const std::string& bytes)
    {
        test::writeFile(path, bytes);
        loaded = open.load(path, vars);
        open.addListener([this](OpenProposal::Change change, int row) { told.emplace_back(change, row); });
    }
    proposal::LoadResult loaded;

    std::vector<std::optional<std::int32_t>> shownCodes() const
    {
        std::vector<std::optional<std::int32_t>> codes;
        for (int row = 0; row < static_cast<int>(open.cdsLote().size()); ++row)
            codes.push_back(open.shownItem(row).code);
        return codes;
    }
};

// The lots as a table cursor goes through them: First and Last set their edge, a step that finds
// no lot sets its edge and stays, one that lands clears both.
TEST(OpenProposal, MovesOverTheLots)
{
    Opened o(file({}, lotLine("1") + lotLine("2") + lotLine("3")));
    ASSERT_TRUE(o.loaded.ok);
    using M = OpenProposal::Move;
    struct Step {
        M move;
        int lot;
        bool atFirst, atLast;
    };
    EXPECT_EQ(o.open.currentLot()->header.number, 1);
    EXPECT_TRUE(o.open.atFirst());
    EXPECT_FALSE(o.open.atLast());
    const Step steps[] = {
        {M::Prior, 1, true, false}, {M::Next, 2, false, false}, {M::Next, 3, false, false},
        {M::Next, 3, false, true},  {M::Prior, 2, false, false}, {M::Last, 3, false, true},
        {M::First, 1, true, false}, {M::Next, 2, false, false},  {M::Prior, 1, false, false},
        {M::Prior, 1, true, false},
    };
    for (const Step& s : steps) {
        o.open.move(s.move);
        EXPECT_EQ(o.open.currentLot()->header.number, s.lot);
        EXPECT_EQ(o.open.atFirst(), s.atFirst);
        EXPECT_EQ(o.open.atLast(), s.atLast);
    }
    EXPECT_TRUE(o.told.empty());  // moving shows nothing by itself
}

// Showing a lot lists its items by code and recomputes their totals, up to a quantity that is no
// number; the other lots keep the totals the file gave them.
TEST(OpenProposal, ShowsALotAndRecomputesItsTotals)
{
    Opened o(file({}, lotLine("1") + line({"A", "3", "c", "2", "3", "99", "UN", "", "", "", "1"})
                          + line({"A", "1", "a", "4", "", "7", "UN", "", "", "", "1"})
                          + line({"A", "2", "b", "1,5 kg", "2", "8", "UN", "", "", "", "1"})
                          + line({"A", "", "sem código", "1", "5", "1", "UN", "", "", "", "1"}) + lotLine("2")
                          + line({"A", "4", "d", "2", "3", "99", "UN", "", "", "", "2"})
                          + line({"H", "M", "2025", "1", "", "Sem número", "", "0"})));
    ASSERT_TRUE(o.loaded.ok);
    // Loading computes nothing and shows nothing.
    EXPECT_TRUE(o.open.cdsLote().empty());
    EXPECT_EQ(o.open.data().items[0].total, 99);

    const std::optional<std::string> error = o.open.showLot();
    EXPECT_EQ(error, std::optional<std::string>("\"1,5 kg\" não é um número decimal válido"));
    EXPECT_EQ(o.open.totalsError(), *error);
    EXPECT_EQ(o.shownCodes(), (std::vector<std::optional<std::int32_t>>{std::nullopt, 1, 2, 3}));
    EXPECT_EQ(o.open.shownItem(0).total, 5);   // recomputed
    EXPECT_EQ(o.open.shownItem(1).total, 0);   // no unit value: 0
    EXPECT_EQ(o.open.shownItem(1).unitValue, 0);
    EXPECT_EQ(o.open.shownItem(2).total, 8);   // no number: kept
    EXPECT_EQ(o.open.shownItem(3).total, 99);  // after it: kept
    EXPECT_EQ(o.open.description(0), text::utf8ToCp1252("sem código"));
    EXPECT_EQ(o.open.description(9), "");
    EXPECT_EQ(o.told, (std::vector<std::pair<OpenProposal::Change, int>>{{OpenProposal::Change::LotShown, -1}}));
    EXPECT_EQ(o.open.data().items[4].total, 99);  // lot 2, never shown
    EXPECT_FALSE(o.open.changed());

    o.open.move(OpenProposal::Move::Next);
    EXPECT_FALSE(o.open.showLot());
    EXPECT_EQ(o.open.totalsError(), "");
    EXPECT_EQ(o.open.shownItem(0).total, 6);
    o.open.move(OpenProposal::Move::Next);  // a lot without a number has no items
    EXPECT_FALSE(o.open.showLot());
    EXPECT_TRUE(o.open.cdsLote().empty());
}

// The supplier's entries on a shown item: the price rules refuse, the shown lot's totals follow,
// the listeners hear of the row, and only a different value is a change.
TEST(OpenProposal, EntriesOnTheShownItems)
{
    Opened o(file({}, lotLine("1", "1") + itemLine("1", "2,5000", "25,0000", "") + itemLine("2") + lotLine("2", "1")
                          + itemLine("3")));
    ASSERT_TRUE(o.loaded.ok);
    o.open.showLot();
    o.told.clear();
    using Change = OpenProposal::Change;

    OpenProposal::EditOutcome r = o.open.setUnitValue(1, 4.0);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.refusal, "");
    EXPECT_EQ(o.open.shownItem(1).total, 40);
    EXPECT_TRUE(o.open.changed());
    EXPECT_EQ(o.told, (std::vector<std::pair<Change, int>>{{Change::Item, 1}}));
    EXPECT_FALSE(o.open.setUnitValue(1, 4.0).changed);  // the value it has
    r = o.open.setUnitValue(1, -1.0);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.refusal, "O valor unitário -1 é negativo; o arquivo da proposta não aceita valores negativos.");
    EXPECT_EQ(o.open.setUnitValue(1, 1e12).refusal,
              "O valor unitário 1000000000000 tem mais de 12 dígitos na parte inteira; o arquivo da proposta não o "
              "aceita.");
    EXPECT_EQ(o.open.shownItem(1).unitValue, 4);
    EXPECT_TRUE(o.open.setUnitValue(1, std::nullopt).changed);  // emptied: the total makes it 0
    EXPECT_EQ(o.open.shownItem(1).unitValue, 0);
    EXPECT_EQ(o.open.shownItem(1).total, 0);

    EXPECT_TRUE(o.open.setDiscount(0, 12.5).changed);
    EXPECT_EQ(o.open.shownItem(0).discount, 12.5);
    EXPECT_EQ(o.open.setDiscount(0, 100.5).refusal,
              "O percentual de desconto 100,5000 passa de 100%. Informe um desconto de 0 a 100.");
    EXPECT_EQ(o.open.shownItem(0).discount, 12.5);

    // A brand is cut to its field; dropping the fill blanks of the brand held is no change.
    EXPECT_TRUE(o.open.setBrand(0, std::string(45, 'M')).changed);
    EXPECT_EQ(o.open.shownItem(0).brand.full(), std::string(40, 'M'));
    EXPECT_TRUE(o.open.setBrand(0, "Bic   ").changed);
    EXPECT_FALSE(o.open.setBrand(0, "Bic").changed);
    EXPECT_EQ(o.open.shownItem(0).brand.full(), "Bic   ");
    EXPECT_TRUE(o.open.setBrand(0, "").changed);
    EXPECT_TRUE(o.open.shownItem(0).brand.isNull());
    EXPECT_FALSE(o.open.setBrand(5, "x").changed);  // no such row

    // The date fields and the observations are changes; the letterhead is not.
    Opened e(file({}, standardBody()));
    EXPECT_EQ(e.open.entries().validity, "30/06/2025");
    EXPECT_EQ(e.open.entries().observations, text::utf8ToCp1252("Entrega em horário comercial"));
    e.open.setLetterhead(true);
    EXPECT_TRUE(e.open.entries().letterhead);
    EXPECT_FALSE(e.open.changed());
    e.open.setValidity("30/06/2025");
    EXPECT_FALSE(e.open.changed());
    e.open.setDeadline("");
    EXPECT_TRUE(e.open.changed());
    EXPECT_EQ(e.told.back(), std::make_pair(Change::Entry, -1));
}

// With a quantity that is no number in the shown lot, every change recomputes the lot up to it
// and says so; an item after it keeps its total, as the lot display leaves it.
TEST(OpenProposal, AQuantityThatIsNoNumberStopsTheTotals)
{
    Opened o(file({}, lotLine("1") + itemLine("1") + line({"A", "2", "b", "dez", "1", "1", "UN", "", "", "", "1"})
                          + itemLine("3")));
    ASSERT_TRUE(o.loaded.ok);
    ASSERT_TRUE(o.open.showLot());
    const OpenProposal::EditOutcome before = o.open.setUnitValue(0, 3.0);
    EXPECT_TRUE(before.changed);
    EXPECT_EQ(before.error, "\"dez\" não é um número decimal válido");
    EXPECT_EQ(o.open.shownItem(0).total, 30);
    const OpenProposal::EditOutcome after = o.open.setUnitValue(2, 3.0);
    EXPECT_TRUE(after.changed);
    EXPECT_EQ(after.error, before.error);
    EXPECT_EQ(o.open.shownItem(2).total, 25);
    // The item with that quantity: its emptied unit value becomes 0, its total stays.
    EXPECT_EQ(o.open.setUnitValue(1, std::nullopt).error, before.error);
    EXPECT_EQ(o.open.shownItem(1).unitValue, 0);
    EXPECT_EQ(o.open.shownItem(1).total, 1);
}

// "Limpar" clears every lot's items and shows the current lot again; it is a change only when
// there was something to clear.
TEST(OpenProposal, ClearsTheEntriesOfEveryLot)
{
    for (const char* flag : {"0", "1"}) {
        SCOPED_TRACE(flag);
        Opened o(file({}, standardBody(flag)));
        ASSERT_TRUE(o.loaded.ok);
        o.open.move(OpenProposal::Move::Next);
        o.open.showLot();
        EXPECT_TRUE(o.open.hasEntries());  // brands
        o.told.clear();
        o.open.clearEntries();
        EXPECT_TRUE(o.open.changed());
        EXPECT_FALSE(o.open.hasEntries());
        EXPECT_EQ(o.told.back().first, OpenProposal::Change::LotShown);
        for (const proposal::Item& item : o.open.data().items) {
            EXPECT_TRUE(item.brand.isNull());
            EXPECT_EQ(item.unitValue, flag[0] == '1' ? 2.5 : 0.0);
            EXPECT_EQ(item.total, flag[0] == '1' ? 25.0 : 0.0);
            EXPECT_EQ(item.discount, 0);
        }
        EXPECT_EQ(o.open.currentLot()->header.number, 2);
        EXPECT_EQ(o.open.cdsLote().size(), 1u);
    }
    Opened nothing(file({}, lotLine("1") + line({"A", "1", "a", "1", "0", "0", "UN", "", "", "", "1"})));
    ASSERT_TRUE(nothing.loaded.ok);
    EXPECT_FALSE(nothing.open.hasEntries());
    nothing.open.clearEntries();
    EXPECT_FALSE(nothing.open.changed());
}

// The item a save could not write: its lot shown, its row found.
TEST(OpenProposal, ShowsTheItemASaveCouldNotWrite)
{
    Opened o(file({}, standardBody() + lotLine("3") + line({"A", "", "sem código", "dez", "", "", "UN", "", "", "", "3"})));
    ASSERT_TRUE(o.loaded.ok);
    const proposal::SaveOutcome saved = o.open.save(o.vars, {}, {}, {});
    EXPECT_FALSE(saved.ok);
    ASSERT_TRUE(saved.failedItem);
    EXPECT_EQ(saved.failedItem->field, "QT_ITEM");
    EXPECT_EQ(o.open.showItem(*saved.failedItem), std::optional<int>(0));
    EXPECT_EQ(o.open.currentLot()->header.number, 3);
    EXPECT_EQ(o.open.showItem({2, 3, "VL_UNITARIO"}), std::optional<int>(0));
    EXPECT_EQ(o.open.showItem({2, 9, "VL_UNITARIO"}), std::nullopt);
    EXPECT_EQ(o.open.showItem({7, 1, "VL_UNITARIO"}), std::nullopt);
}

// Saving writes what the supplier entered with the entries, is no change afterwards, and shows
// the first lot again, its totals recomputed.
TEST(OpenProposal, SaveWritesTheEntriesAndShowsTheFirstLot)
{
    Opened o(file({}, lotLine("1") + itemLine("1", "2,5000", "99,0000") + lotLine("2") + itemLine("3")));
    ASSERT_TRUE(o.loaded.ok);
    o.open.move(OpenProposal::Move::Last);
    o.open.showLot();
    o.open.setBrand(0, "Nova");
    o.open.setObservations("Outra");
    int total = -1;
    const proposal::SaveOutcome saved = o.open.save(o.vars, {}, [&](int n) { total = n; }, {});
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(total, 2);
    EXPECT_FALSE(o.open.changed());
    const std::string written = test::readFile(saved.path);
    EXPECT_NE(written.find("|Nova "), std::string::npos);
    EXPECT_NE(written.find("|Outra "), std::string::npos);
    EXPECT_NE(written.find("000000000099,0000"), std::string::npos);  // saving recomputes nothing
    EXPECT_EQ(o.open.currentLot()->header.number, 1);
    EXPECT_TRUE(o.open.atFirst());
    EXPECT_EQ(o.open.shownItem(0).total, 25);  // the first lot shown again
}

// A file that did not load shows nothing, saves nothing and changes nothing.
TEST(OpenProposal, AFileThatDidNotLoad)
{
    Opened o(file({}, lotLine("1") + itemLine("1") + lotLine("2", "0", "20A5") + itemLine("3")));
    EXPECT_FALSE(o.loaded.ok);
    EXPECT_TRUE(o.open.invalid());
    EXPECT_FALSE(o.open.showLot());
    EXPECT_TRUE(o.open.cdsLote().empty());
    EXPECT_TRUE(o.told.empty());
    o.open.participantEdited();
    EXPECT_FALSE(o.open.changed());
    const std::string before = test::readFile(o.path);
    const proposal::SaveOutcome saved = o.open.save(o.vars, {}, {}, {});
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.error, text::utf8ToCp1252("O formato do arquivo informado é inválido."));
    EXPECT_EQ(test::readFile(o.path), before);
    EXPECT_FALSE(o.open.importPrices("Lote;Código;Marca\r\n1;1;X\r\n").ok);
    EXPECT_FALSE(o.open.exportItems(o.dir.file("itens.csv")).ok);
}

}  // namespace
