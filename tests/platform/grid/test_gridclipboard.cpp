// The grid's paste, copy and undo, through the keys on the real view.
#include "grid/datagrid.h"
#include "grid/tabtext.h"

#include "testmodel.h"

#include "text/numbers.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace ofx;
using grid::CellValue;
using grid::DataGrid;
using grid::EditorKind;
using grid::FooterKind;
using grid::test::TestModel;

namespace {

using Row = std::tuple<int, const char*, const char*, const char*>;  // code, description, quantity, unit value

// Column indices as returned by addColumn, filled in by the Grid constructor; the tests address
// cells only through these.
struct Columns {
    int lancamento, codigo, item, marca, quantidade, unitario, total;
};

// Price mode of the proposal window: "Marca" (at most 10 characters) and "Valor unitário" take
// values.
struct Grid {
    // Declared before g, so g is destroyed first and never outlives the model it was given with
    // setModel.
    TestModel model;
    DataGrid g;
    Columns c{};

    // Columns are added in display order, and their indices are then handed to the model so it
    // knows which ones hold the key, quantity, unit value and total.
    explicit Grid(const std::vector<Row>& rows)
    {
        const QString money = QStringLiteral("R$ ###,###,##0.0000");
        const auto right = Qt::AlignRight | Qt::AlignVCenter;
        g.setModel(&model);
        c.lancamento = g.addColumn({.caption = "Lançamento", .editable = false});
        c.codigo = g.addColumn({.caption = "Código", .editable = false, .focusable = false});
        c.item = g.addColumn({.caption = "Item", .editable = false, .focusable = false});
        c.marca = g.addColumn({.caption = "Marca"});
        c.quantidade = g.addColumn({.caption = "Quantidade", .editable = false, .focusable = false,
                                    .displayFormat = "###,###,##0.0000", .editor = EditorKind::Currency});
        // Negative input is refused by inputConstraint, which gives the "não é aceito nesta
        // coluna" refusal for "-5". commitCheck returns a message for values above 1000, so
        // "1.000,5" is refused with "Acima de 1.000.".
        c.unitario = g.addColumn({.caption = "Valor unitário", .alignment = right, .displayFormat = money,
                                  .editor = EditorKind::Currency, .decimals = 4,
                                  .inputConstraint = [](const grid::CurrencyInput& in) { return !in.negative; },
                                  .commitCheck = [](double v) {
                                      // The check is strictly greater, so exactly 1000 passes, as
                                      // the "Bic\t 1.000" paste shows; an empty string means the
                                      // value is accepted.
                                      return v > 1000 ? QStringLiteral("Acima de 1.000.") : QString();
                                  }});
        c.total = g.addColumn({.caption = "Valor total", .editable = false, .focusable = false, .displayFormat = money,
                               .editor = EditorKind::Currency, .footer = FooterKind::Sum, .footerFormat = money});
        // The key column names rows in refusal messages ("Código 2") and places captioned blocks
        // by item code.
        g.setKeyColumn(c.codigo);
        model.keyColumn = c.codigo;
        model.quantityColumn = c.quantidade;
        model.unitColumn = c.unitario;
        model.totalColumn = c.total;
        // Marca holds at most 10 characters, so "Marca longa demais" (18) is refused.
        model.limits[c.marca] = 10;
        model.setItems(rows, c.lancamento, c.codigo, c.item);
        g.resize(900, 300);
        g.show();
    }

    // Reads through g.model() in model row order, not the sorted display order; the display-order
    // test depends on this.
    QString cell(int row, int column) const { return g.model()->cellText(row, column); }
    // Brand and unit value of every row, "brand|unit".
    QStringList entries() const
    {
        // An empty brand shows as "|R$ …", so the entries of a fresh grid start with "|".
        QStringList out;
        for (int r = 0; r < g.model()->rowCount(); ++r)
            out << cell(r, c.marca) + u'|' + cell(r, c.unitario);
        return out;
    }
    // Ctrl+V goes through the view's key handling, not through paste(); the clipboard is the
    // application's own, shared by every test.
    void pasteAt(int row, int column, const QString& text)
    {
        g.setCurrentCell(row, column);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(g.view(), Qt::Key_V, Qt::ControlModifier);
    }
};

// The open cell editor; a closed one lingers hidden until the event loop deletes it.
QLineEdit* activeEditor(const DataGrid& g)
{
    // Returns the first visible editor, or nullptr when none is open; the editor test relies on
    // nullptr once a paste has closed the editor.
    for (QLineEdit* e : g.view()->viewport()->findChildren<QLineEdit*>())
        if (!e->isHidden())
            return e;
    return nullptr;
}

// Quantities 10, 2 and 1000 with unit values 1, 0 and 0 give totals 10, 0 and 0, the base for the
// footer sums checked below.
const std::vector<Row> threeItems = {
    {1, "Caneta", "10,0000", "1"}, {2, "Papel", "2,0000", "0"}, {3, "Lápis", "1.000,0000", "0"}};

}  // namespace

// Each case is parsed; every non-empty case is also written with tabText and read back, to check
// the round trip.
TEST(TabText, SpreadsheetBlocksReadAndWritten)
{
    struct Case {
        const char* name;
        QString text;
        QList<QStringList> rows;
    };
    // "" gives no rows, while "\n" gives one row with one empty cell. A quote opens a quoted cell
    // only at the cell's start, so "5\" tela" stays plain, and a doubled quote inside a quoted
    // cell stands for one quote.
    const Case cases[] = {
        {"empty", "", {}},
        {"one empty cell", "\n", {{""}}},
        {"trailing LF", "a\tb\n", {{"a", "b"}}},
        {"CR LF, no trailing break", "a\tb\r\nc\td", {{"a", "b"}, {"c", "d"}}},
        {"blanks and empty cells kept", " a \t\t", {{" a ", "", ""}}},
        {"quoted tab, line break, quote", "\"x\ty\"\t\"1\n2\"\t\"\"\"q\"\" r\"\n", {{"x\ty", "1\n2", "\"q\" r"}}},
        {"quote inside a cell is plain", "5\" tela\t2", {{"5\" tela", "2"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid::parseTabText(c.text), c.rows) << c.name;
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(grid::parseTabText(grid::tabText(c.rows)), c.rows) << c.name << " (written and read back)";
        }
    }
}

// Each block pasted by Ctrl+V at a cell: the entries stored, or the message and nothing changed.
TEST(GridPaste, BlocksStoredOrRefusedWhole)
{
    // The entries of threeItems as loaded, expected after any refused paste.
    const QStringList untouched = {"|R$ 1,0000", "|R$ 0,0000", "|R$ 0,0000"};
    struct Case {
        const char* name;
        int row;
        const char* column;  // "marca", "unitario" or "lancamento"
        QString text;
        QStringList entries;  // empty: refused
        QString message = {};
        // Compared with the second argument of the pasted signal, the count of values rounded.
        int rounded = 0;
        int edited = -1;  // cells changed; -1: every value pasted
    };
    // For "a column, CR LF", edited is 2 because row 0 already holds 1. For rounding, 4,583333
    // becomes 4,5833 and 0,00005 becomes 0,0001, giving 2 rounded. From lancamento the block
    // shifts to Marca and Valor unitário. From row 1, only 2 rows remain for a 3-line block.
    const Case cases[] = {
        {"one cell with R$", 1, "unitario", "R$ 4,75", {"|R$ 1,0000", "|R$ 4,7500", "|R$ 0,0000"}},
        {"one cell copied with its line break", 0, "marca", "ACME\n", {"ACME|R$ 1,0000", "|R$ 0,0000", "|R$ 0,0000"}},
        {"a value the column's check refuses", 2, "marca", "Faber\t1.000,5", {}, "Nada foi colado. Código 3, Valor unitário: Acima de 1.000."},
        {"a row, blanks and a thousands point", 0, "marca", "Bic\t 1.000 \n", {"Bic|R$ 1.000,0000", "|R$ 0,0000", "|R$ 0,0000"}},
        {"a column, CR LF", 0, "unitario", "1\r\n2\r\n3\r\n", {"|R$ 1,0000", "|R$ 2,0000", "|R$ 3,0000"}, {}, 0, 2},
        {"a block from a column that takes none", 1, "lancamento", "X\t5\nY\t6",
         {"|R$ 1,0000", "X|R$ 5,0000", "Y|R$ 6,0000"}},
        {"empty cells empty the entries", 0, "marca", "\t", {"|", "|R$ 0,0000", "|R$ 0,0000"}},
        {"quoted brand", 0, "marca", "\"\"\"Top\"\" 1\"", {"\"Top\" 1|R$ 1,0000", "|R$ 0,0000", "|R$ 0,0000"}},
        {"more decimals rounded half away from zero", 0, "unitario", "4,583333\n0,00005\n2,5",
         {"|R$ 4,5833", "|R$ 0,0001", "|R$ 2,5000"}, {}, 2},
        {"wider than the editable columns", 0, "unitario", "1\t2", {},
         "Nada foi colado. O bloco tem 2 colunas, mas só há 1 coluna que aceita valores a partir da coluna atual "
         "(Valor unitário)."},
        {"longer than the rows below", 1, "marca", "a\nb\nc\n", {},
         "Nada foi colado. O bloco tem 3 linhas, mas só há 2 linhas a partir da linha atual."},
        {"a value that is no number in the middle", 0, "unitario", "1\n12.50\n3", {},
         "Nada foi colado. Código 2, Valor unitário: \"12.50\" não é um valor válido. Use a vírgula para os "
         "centavos e o ponto só para os milhares, por exemplo: 1.234,56"},
        {"a value the column refuses", 0, "unitario", "5\n-5", {},
         "Nada foi colado. Código 2, Valor unitário: \"-5\" não é aceito nesta coluna."},
        {"a brand longer than its column takes", 0, "marca", "ok\nMarca longa demais", {},
         "Nada foi colado. Código 2, Marca: \"Marca longa demais\" tem 18 caracteres; cabem no máximo 10."},
        {"a brand the file cannot hold", 0, "marca", "Marca €\nMarca ✓", {},
         "Nada foi colado. Código 2, Marca: \"Marca ✓\" tem caracteres que não podem ser gravados."},
    };
    // A fresh grid is built for each case, so no paste or undo history carries over.
    for (const Case& k : cases) {
        Grid t(threeItems);
        const std::map<std::string, int> columns = {
            {"marca", t.c.marca}, {"unitario", t.c.unitario}, {"lancamento", t.c.lancamento}};
        QSignalSpy refused(&t.g, &DataGrid::inputRefused);
        QSignalSpy pasted(&t.g, &DataGrid::pasted);
        QSignalSpy edited(&t.g, &DataGrid::cellEdited);
        t.g.setCurrentCell(k.row, columns.at(k.column));
        // Snapshot taken after loading, so only the writes made by the paste are counted.
        const int writeCalls = t.model.writeCalls;
        t.pasteAt(k.row, columns.at(k.column), k.text);
        // A refusal must emit inputRefused exactly once, change no entry, emit neither pasted nor
        // cellEdited, and leave nothing to undo.
        if (k.entries.isEmpty()) {
            ASSERT_EQ(refused.size(), 1) << k.name;
            EXPECT_EQ(refused.at(0).at(0).toString(), k.message) << k.name;
            EXPECT_EQ(t.entries(), untouched) << k.name;
            EXPECT_TRUE(pasted.isEmpty() && edited.isEmpty()) << k.name;
            EXPECT_FALSE(t.g.canUndo()) << k.name;
            continue;
        }
        // On acceptance, any refusal message is printed to explain the failure.
        EXPECT_TRUE(refused.isEmpty()) << k.name << ": " << refused.value(0).value(0).toString().toStdString();
        EXPECT_EQ(t.entries(), k.entries) << k.name;
        ASSERT_EQ(pasted.size(), 1) << k.name;
        EXPECT_EQ(edited.size(), k.edited < 0 ? pasted.at(0).at(0).toInt() : k.edited) << k.name;
        EXPECT_EQ(pasted.at(0).at(1).toInt(), k.rounded) << k.name;
        EXPECT_EQ(t.model.writeCalls - writeCalls, 1) << k.name;  // every value in one write
        // The current row stays at the cell where the block started.
        EXPECT_EQ(t.g.currentRow(), k.row) << k.name;
    }
}

// Totals after a paste, and a block pasted into the display order (sorted by a header click).
TEST(GridPaste, FollowsTheDisplayOrderAndRecomputesTotals)
{
    Grid t(threeItems);
    t.g.view()->sortByColumn(t.c.item, Qt::AscendingOrder);  // Caneta, Lápis, Papel
    // The index is taken from the proxy, so display row 0 is Caneta; the block then fills Caneta,
    // Lápis and Papel with 2, 0,5 and 3.
    t.g.view()->setCurrentIndex(t.g.proxy()->index(0, t.c.unitario));
    QApplication::clipboard()->setText("2\n0,5\n3\n");
    QTest::keyClick(t.g.view(), Qt::Key_V, Qt::ControlModifier);
    // Listed in model order: Caneta 2, Papel 3, Lápis 0,5.
    EXPECT_EQ(t.entries(), QStringList({"|R$ 2,0000", "|R$ 3,0000", "|R$ 0,5000"}));
    // Lápis: 1000 × 0,5 = 500.
    EXPECT_EQ(t.cell(2, t.c.total), "R$ 500,0000");
    // 10 × 2 + 2 × 3 + 500 = 526.
    EXPECT_EQ(t.g.footerText(t.c.total), "R$ 526,0000");
}

// A block whose first line holds captions lands by caption and item code, wherever the current cell is.
TEST(GridPaste, CaptionedBlockPlacedByKey)
{
    // Code 7 appears twice, so the block's two lines with code 7 fill rows 0 and 2 in turn.
    Grid t({{7, "A", "1", ""}, {5, "B", "1", ""}, {7, "C", "1", ""}});
    // Pasted from row 2's Lançamento, yet placed by code; the caption order differs from the
    // grid's, the Item and Valor total cells are not in the checked entries, and the last line is
    // one cell short.
    t.pasteAt(2, t.c.lancamento,
              "Código\tItem\tValor unitário\tMarca\tValor total\n7\tx\t1,5\tP\t99\n5\t\t2\t\t\n7\t\t3\tQ\n");
    EXPECT_EQ(t.entries(), QStringList({"P|R$ 1,5000", "|R$ 2,0000", "Q|R$ 3,0000"}));

    struct Refusal {
        QString text;
        QString message;
    };
    const Refusal refusals[] = {
        {"Código\tMarca\n99\tZ\n", "Nada foi colado. Código 99 não está entre as linhas mostradas."},
        {"Código\tMarca\n5\tZ\n\tW\n", "Nada foi colado. A linha 3 do bloco não tem Código."},
        {"Código\tMarca\n5\tZ\n5,0000\tW\n",
         "Nada foi colado. Código 5,0000 aparece no bloco mais vezes do que nas linhas mostradas (1 vez)."},
    };
    // The same grid is reused, so every refusal must leave the entries of the first paste.
    for (const Refusal& r : refusals) {
        QSignalSpy refused(&t.g, &DataGrid::inputRefused);
        t.pasteAt(0, t.c.marca, r.text);
        ASSERT_EQ(refused.size(), 1);
        EXPECT_EQ(refused.at(0).at(0).toString(), r.message);
        EXPECT_EQ(t.entries(), QStringList({"P|R$ 1,5000", "|R$ 2,0000", "Q|R$ 3,0000"}));
    }
}

// Ctrl+V in an open editor: a value the editor takes goes into it; one it cannot take (more
// decimals, a block) goes through the grid's paste instead of being dropped without a word.
TEST(GridPaste, IntoAnOpenEditor)
{
    Grid t(threeItems);
    QSignalSpy pasted(&t.g, &DataGrid::pasted);
    // The editor takes "R$ 4,75" without the line break, Return commits it as 4,7500, and pasted
    // stays empty because the grid's paste was not used.
    t.g.setCurrentCell(0, t.c.unitario);
    QTest::keyClick(t.g.view(), Qt::Key_F2);
    QLineEdit* editor = activeEditor(t.g);
    ASSERT_NE(editor, nullptr);
    QApplication::clipboard()->setText("R$ 4,75\n");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "R$ 4,75");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(t.cell(0, t.c.unitario), "R$ 4,7500");
    EXPECT_TRUE(pasted.isEmpty());

    // Six decimals exceed the column's four, so the editor closes and the grid's paste stores
    // 4,5833, reporting one value rounded.
    t.g.setCurrentCell(1, t.c.unitario);
    QTest::keyClick(t.g.view(), Qt::Key_F2);
    editor = activeEditor(t.g);
    ASSERT_NE(editor, nullptr);
    QApplication::clipboard()->setText("4,583333");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(activeEditor(t.g), nullptr);
    EXPECT_EQ(t.cell(1, t.c.unitario), "R$ 4,5833");
    ASSERT_EQ(pasted.size(), 1);
    EXPECT_EQ(pasted.at(0).at(1).toInt(), 1);

    // Typing 'x' opens the brand editor; the block pasted into it fills Marca and Valor unitário
    // of rows 1 and 2, and the typed 'x' does not remain.
    t.g.setCurrentCell(1, t.c.marca);
    QTest::keyClick(t.g.view(), 'x');
    editor = activeEditor(t.g);
    ASSERT_NE(editor, nullptr);
    QApplication::clipboard()->setText("M1\t1\nM2\t2\n");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(t.entries(), QStringList({"|R$ 4,7500", "M1|R$ 1,0000", "M2|R$ 2,0000"}));
}

TEST(GridUndo, TakesBackPastesAndCellChangesInTurn)
{
    Grid t(threeItems);
    QSignalSpy edited(&t.g, &DataGrid::cellEdited);
    QTest::keyClick(t.g.view(), Qt::Key_Z, Qt::ControlModifier);  // nothing to undo: nothing happens
    EXPECT_TRUE(edited.isEmpty());

    // Typing K and pressing Return is one cell edit, the first undo step.
    t.g.setCurrentCell(2, t.c.marca);
    QTest::keyClick(t.g.view(), 'K');
    QTest::keyClick(activeEditor(t.g), Qt::Key_Return);
    // The paste is the second step and emits four cellEdited signals, two brands and two unit
    // values; totals are 70 + 16 + 0 = 86.
    t.pasteAt(0, t.c.marca, "A\t7\nB\t8\n");
    EXPECT_EQ(t.entries(), QStringList({"A|R$ 7,0000", "B|R$ 8,0000", "K|R$ 0,0000"}));
    EXPECT_EQ(t.g.footerText(t.c.total), "R$ 86,0000");

    // A single Ctrl+Z takes back the whole paste and returns the total to Caneta's 10 × 1.
    QTest::keyClick(t.g.view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t.entries(), QStringList({"|R$ 1,0000", "|R$ 0,0000", "K|R$ 0,0000"}));
    EXPECT_EQ(t.g.footerText(t.c.total), "R$ 10,0000");
    // Undo moves the current cell back to where the paste started.
    EXPECT_EQ(t.g.currentRow(), 0);
    EXPECT_EQ(t.g.currentColumn(), t.c.marca);
    EXPECT_EQ(t.g.view()->selectionModel()->selectedRows(t.c.marca).size(), 1);  // not toggled off by Ctrl
    // The second undo removes K and moves to row 2, leaving nothing more to undo.
    QTest::keyClick(t.g.view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t.entries(), QStringList({"|R$ 1,0000", "|R$ 0,0000", "|R$ 0,0000"}));
    EXPECT_EQ(t.g.currentRow(), 2);
    EXPECT_FALSE(t.g.canUndo());
    EXPECT_EQ(edited.size(), 1 + 4 + 4 + 1);  // typed, pasted, undone, undone

    // Rows reset (another lot shown): the history is forgotten.
    t.pasteAt(0, t.c.unitario, "9");
    EXPECT_TRUE(t.g.canUndo());
    // Rows are read back unchanged and set again; even with the same values, setRows clears the
    // history.
    std::vector<std::vector<CellValue>> rows;
    for (int r = 0; r < t.model.rows(); ++r) {
        rows.emplace_back();
        for (int c = 0; c < t.model.columnCount(); ++c)
            rows.back().push_back(t.model.value(r, c));
    }
    t.model.setRows(rows);
    EXPECT_FALSE(t.g.canUndo());
    // With the history gone, Ctrl+Z leaves the pasted 9 in place.
    QTest::keyClick(t.g.view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t.cell(0, t.c.unitario), "R$ 9,0000");
}

TEST(GridCopy, SelectedRowsOrAllShownWithCaptions)
{
    Grid t({{1, "Caneta azul   ", "1.500,5000", "2"}, {2, "Papel\tA4", "3,0000", "0"}, {3, "Lápis", "", "0,125"}});
    // The copy order puts Quantidade before Marca, unlike the grid's order.
    t.g.setCopyColumns({t.c.codigo, t.c.item, t.c.quantidade, t.c.marca, t.c.unitario, t.c.total});
    t.g.setCurrentCell(0, t.c.marca);
    // With only the current cell selected, all shown rows are copied under a caption line.
    QTest::keyClick(t.g.view(), Qt::Key_C, Qt::ControlModifier);
    // Numbers are copied without R$ or thousands points and with four decimals (1.500,5 × 2 gives
    // 3001,0000), trailing blanks are dropped, a cell holding a tab is quoted, and an empty
    // quantity stays empty.
    const QString all = QStringLiteral(
        "Código\tItem\tQuantidade\tMarca\tValor unitário\tValor total\n"
        "1\tCaneta azul\t1500,5000\t\t2,0000\t3001,0000\n"
        "2\t\"Papel\tA4\"\t3,0000\t\t0,0000\t0,0000\n"
        "3\tLápis\t\t\t0,1250\t0,0000\n");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), all.toStdString());
    // Only plain text is put on the clipboard.
    EXPECT_EQ(QApplication::clipboard()->mimeData()->formats(), QStringList({"text/plain"}));

    // Two rows selected with Shift+Down: those rows only.
    QTest::keyClick(t.g.view(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(t.g.view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), (all.section(u'\n', 0, 2) + u'\n').toStdString());

    // What was copied pastes back where it came from.
    QString priced = all;
    // The text only matches in Papel's line, giving it a brand and a unit value.
    priced.replace("3,0000\t\t0,0000", "3,0000\tNova\t1,5");
    QApplication::clipboard()->setText(priced);
    // The current cell is row 1 after Shift+Down, but the captioned block is placed by code, so
    // each row gets its own values back.
    QTest::keyClick(t.g.view(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(t.entries(), QStringList({"|R$ 2,0000", "Nova|R$ 1,5000", "|R$ 0,1250"}));
}

// While the grid is blocked (a save running) neither Ctrl+V nor Ctrl+Z changes anything.
TEST(GridPaste, NothingWhileBlocked)
{
    // The paste of 5 is made before blocking and stays in the history.
    Grid t(threeItems);
    t.pasteAt(0, t.c.unitario, "5");
    t.g.setInputBlocked(true);
    t.pasteAt(1, t.c.unitario, "7");
    QTest::keyClick(t.g.view(), Qt::Key_Z, Qt::ControlModifier);
    // Called directly, paste and undo also refuse while blocked and return false.
    EXPECT_FALSE(t.g.paste("8"));
    EXPECT_FALSE(t.g.undo());
    EXPECT_EQ(t.entries(), QStringList({"|R$ 5,0000", "|R$ 0,0000", "|R$ 0,0000"}));
    t.g.setInputBlocked(false);
    // After unblocking, Ctrl+Z takes back the paste of 5 made before the block.
    QTest::keyClick(t.g.view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t.entries(), QStringList({"|R$ 1,0000", "|R$ 0,0000", "|R$ 0,0000"}));
}
