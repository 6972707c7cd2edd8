#include "grid/currencyvalidator.h"
#include "grid/datagrid.h"

#include "testmodel.h"

#include "text/numbers.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace ofx;
using grid::CellValue;
using grid::DataGrid;
using grid::EditorKind;
using grid::FooterKind;
using grid::GridColumn;
using grid::test::TestModel;

namespace {

// code, description, quantity (a text, as the file has it), unit value ("": none)
using Row = std::tuple<int, const char*, const char*, const char*>;

// The columns the proposal window uses in price mode, less the hidden ones.
struct Columns {
    int lancamento, codigo, item, marca, quantidade, unitario, desconto, total;
};

// The grid over a model of items, in the manner of the proposal window.
Columns setUpItems(DataGrid& g, TestModel& model, const std::vector<Row>& rows)
{
    const QString money = QStringLiteral("R$ ###,###,##0.0000");
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    g.setModel(&model);
    Columns c{};
    c.lancamento = g.addColumn({.name = "lancamento", .caption = "Lançamento", .editable = false});
    c.codigo = g.addColumn({.caption = "Código", .editable = false, .focusable = false, .grey = true});
    c.item = g.addColumn({.caption = "Item", .editable = false, .focusable = false, .grey = true});
    c.marca = g.addColumn({.caption = "Marca"});
    c.quantidade = g.addColumn({.caption = "Quantidade", .editable = false, .focusable = false, .alignment = right,
                                .displayFormat = "###,###,##0.0000", .editor = EditorKind::Currency});
    c.unitario = g.addColumn({.caption = "Valor unitário", .alignment = right, .displayFormat = money,
                              .editor = EditorKind::Currency,
                              .inputConstraint = [](const grid::CurrencyInput& in) { return !in.negative && in.integerDigits <= 12; },
                              .commitCheck = [](double v) { return v > 1e6 ? QStringLiteral("Acima de 1.000.000.") : QString(); },
                              .footer = FooterKind::Text, .footerText = "Total da Proposta:"});
    c.desconto = g.addColumn({.caption = "% Desc.", .visible = false, .alignment = right, .displayFormat = "##0.0000",
                              .editor = EditorKind::Currency, .decimals = 7, .formatWhileEditing = true});
    c.total = g.addColumn({.caption = "Valor total", .editable = false, .focusable = false, .grey = true,
                           .alignment = right, .displayFormat = money, .editor = EditorKind::Currency,
                           .footer = FooterKind::Sum, .footerFormat = money});
    model.keyColumn = c.codigo;
    model.quantityColumn = c.quantidade;
    model.unitColumn = c.unitario;
    model.totalColumn = c.total;
    model.limits[c.marca] = 40;
    model.setItems(rows, c.lancamento, c.codigo, c.item);
    return c;
}

double number(const TestModel& model, int row, int column) { return std::get<double>(model.value(row, column)); }

// The open cell editor; a closed one lingers hidden until the event loop deletes it.
QLineEdit* activeEditor(const DataGrid& g)
{
    for (QLineEdit* e : g.view()->viewport()->findChildren<QLineEdit*>())
        if (!e->isHidden())
            return e;
    return nullptr;
}

QLineEdit* openEditor(DataGrid& g)
{
    QTest::keyClick(g.view(), Qt::Key_F2);
    return activeEditor(g);
}

void typeIntoCell(DataGrid& g, const QString& text, Qt::Key end = Qt::Key_Return)
{
    QLineEdit* editor = openEditor(g);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, end);
}

// As QTest::keyClicks, also for characters no key of the test's keyboard types.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

QString cell(const DataGrid& g, int row, int column) { return g.model()->cellText(row, column); }

QPoint centreOf(const DataGrid& g, int row, int column)
{
    return g.view()->visualRect(g.proxy()->mapFromSource(g.model()->index(row, column))).center();
}

}  // namespace

TEST(DataGrid, TypingAPriceRecomputesTheTotalAndMovesOn)
{
    TestModel model;
    DataGrid g;
    const Columns c = setUpItems(g, model, {{1, "Caneta", "10,0000", ""}, {2, "Papel", "1.234,5000", "2"}, {3, "Lápis", "", ""}});
    g.resize(900, 300);
    g.show();

    // Values as the model gives them: an empty one shows nothing.
    EXPECT_EQ(cell(g, 0, c.unitario), "");
    EXPECT_EQ(cell(g, 1, c.total), "R$ 2.469,0000");
    EXPECT_EQ(cell(g, 2, c.total), "R$ 0,0000");
    EXPECT_EQ(cell(g, 1, c.quantidade), "1.234,5000");
    EXPECT_EQ(g.footerText(c.total), "R$ 2.469,0000");
    EXPECT_EQ(g.footerText(c.unitario), "Total da Proposta:");
    EXPECT_EQ(g.currentRow(), 0);  // a grid shown starts on its first row

    g.setCurrentCell(0, c.unitario);
    typeIntoCell(g, "12,5");

    EXPECT_EQ(cell(g, 0, c.total), "R$ 125,0000");
    EXPECT_EQ(cell(g, 0, c.unitario), "R$ 12,5000");
    EXPECT_EQ(g.footerText(c.total), "R$ 2.594,0000");
    EXPECT_DOUBLE_EQ(number(model, 0, c.unitario), 12.5);
    // Enter went past the row's last focusable cell to the next row's first one.
    EXPECT_EQ(g.currentRow(), 1);
    EXPECT_EQ(g.currentColumn(), c.lancamento);

    // Typing on a cell opens its editor and replaces the value; thousands points are accepted
    // and dropped; the window's constraint refuses the sign.
    g.setCurrentCell(2, c.unitario);
    QTest::keyClick(g.view(), '-');
    QLineEdit* editor = activeEditor(g);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "1.000,5");
    EXPECT_EQ(editor->text(), "1.000,5");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell(g, 2, c.unitario), "R$ 1.000,5000");
    EXPECT_EQ(cell(g, 2, c.total), "R$ 0,0000");  // empty quantity counts 0
    EXPECT_EQ(model.writeCalls, 2);

    // Emptying a price writes an empty cell.
    g.setCurrentCell(2, c.unitario);
    editor = openEditor(g);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(model.value(2, c.unitario)));
    EXPECT_EQ(cell(g, 2, c.unitario), "");
}

TEST(DataGrid, EnterWalksTheFocusableCellsRowByRow)
{
    TestModel model;
    DataGrid g;
    const Columns c = setUpItems(g, model, {{1, "A", "1", "1"}, {2, "B", "1", "1"}});
    // Discount mode: the unit value can no longer be focused, the discount is shown.
    g.setColumnFocusable(c.unitario, false);
    g.setColumnEditable(c.unitario, false);
    g.setColumnVisible(c.desconto, true);
    g.resize(900, 300);
    g.show();

    g.setCurrentCell(0, c.lancamento);
    const std::pair<int, int> expected[] = {
        {0, c.marca}, {0, c.desconto}, {1, c.lancamento}, {1, c.marca}, {1, c.desconto}, {1, c.desconto}};
    for (const auto& [row, column] : expected) {
        QTest::keyClick(g.view(), Qt::Key_Return);
        EXPECT_EQ(g.currentRow(), row);
        EXPECT_EQ(g.currentColumn(), column);
    }

    // Arrows and Home skip what cannot be focused; a click there chooses the row only.
    QTest::keyClick(g.view(), Qt::Key_Left);
    EXPECT_EQ(g.currentColumn(), c.marca);
    QTest::keyClick(g.view(), Qt::Key_Home);
    EXPECT_EQ(g.currentColumn(), c.lancamento);
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, centreOf(g, 0, c.item));
    EXPECT_EQ(g.currentRow(), 0);
    EXPECT_EQ(g.currentColumn(), c.lancamento);

    // Typing a discount keeps the total at quantity x unit value; the editor starts with the
    // display form of the discount.
    g.setCurrentCell(0, c.desconto);
    QLineEdit* editor = openEditor(g);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "");
    QTest::keyClicks(editor, "5,1234567");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell(g, 0, c.desconto), "5,1235");
    EXPECT_EQ(cell(g, 0, c.total), "R$ 1,0000");
    g.setCurrentCell(0, c.desconto);
    editor = openEditor(g);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "5,1235");
    QTest::keyClick(editor, Qt::Key_Return);  // untouched: the rounding is not written back
    EXPECT_DOUBLE_EQ(number(model, 0, c.desconto), 5.1234567);
}

TEST(DataGrid, HeaderClicksAndDisplaySortingLeaveTheModelAlone)
{
    TestModel model;
    DataGrid g;
    const Columns c = setUpItems(g, model, {{1, "Caneta", "1", "3"}, {2, "Borracha", "1", "1"}, {3, "Apontador", "1", "2"}});
    g.resize(900, 300);
    g.show();
    g.setCurrentCell(1, c.marca);
    QSignalSpy clicks(&g, &DataGrid::headerClicked);

    QHeaderView* header = g.view()->horizontalHeader();
    const QPoint itemHeader(header->sectionViewportPosition(c.item) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, itemHeader);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), c.item);

    // The display is sorted by description; the model keeps its order, the current row its item.
    EXPECT_EQ(g.proxy()->index(0, c.item).data().toString(), "Apontador");
    EXPECT_EQ(g.proxy()->index(2, c.item).data().toString(), "Caneta");
    EXPECT_EQ(cell(g, 0, c.item), "Caneta");
    EXPECT_EQ(g.currentRow(), 1);

    // The display filter shows one value; the footer sums what is shown.
    g.setColumnFilter(c.item, "Borracha");
    EXPECT_EQ(g.proxy()->rowCount(), 1);
    EXPECT_EQ(g.footerText(c.total), "R$ 1,0000");
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(g.filterValues(c.item), QStringList({"Apontador", "Borracha", "Caneta"}));
    g.clearColumnFilter(c.item);
    EXPECT_EQ(g.footerText(c.total), "R$ 6,0000");

    // Typing into the sorted display reaches the item shown, and Enter goes on in display order.
    g.view()->setCurrentIndex(g.proxy()->index(0, c.unitario));  // "Apontador", the model's third row
    typeIntoCell(g, "7");
    EXPECT_DOUBLE_EQ(number(model, 2, c.unitario), 7.0);
    EXPECT_DOUBLE_EQ(number(model, 0, c.unitario), 3.0);
    EXPECT_EQ(g.view()->currentIndex().row(), 1);  // display rows
    EXPECT_EQ(g.currentRow(), 1);                  // "Borracha"
    g.setColumnFilter(c.item, "Caneta");
    g.view()->setCurrentIndex(g.proxy()->index(0, c.unitario));
    typeIntoCell(g, "4");
    EXPECT_DOUBLE_EQ(number(model, 0, c.unitario), 4.0);
    EXPECT_DOUBLE_EQ(number(model, 1, c.unitario), 1.0);
    EXPECT_EQ(g.footerText(c.total), "R$ 4,0000");
}

TEST(DataGrid, RowsCannotBeInsertedOrDeleted)
{
    TestModel model;
    DataGrid g;
    const Columns c = setUpItems(g, model, {{1, "A", "1", "1"}, {2, "B", "1", "1"}});
    g.resize(900, 300);
    g.show();
    g.setCurrentCell(1, c.marca);
    QTest::keyClick(g.view(), Qt::Key_Insert);
    QTest::keyClick(g.view(), Qt::Key_Delete);
    QTest::keyClick(g.view(), Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(g.view(), Qt::Key_Down);  // past the last row: no new row either
    EXPECT_EQ(g.model()->rowCount(), 2);
    EXPECT_EQ(model.writeCalls, 0);
    EXPECT_FALSE(g.model()->insertRows(0, 1));
    EXPECT_FALSE(g.model()->removeRows(0, 1));
}

TEST(DataGrid, LeavingTheGridWritesThePendingValue)
{
    TestModel model;
    QWidget window;
    auto* g = new DataGrid(&window);
    auto* elsewhere = new QLineEdit(&window);
    elsewhere->move(0, 320);
    const Columns c = setUpItems(*g, model, {{1, "A", "2", "1"}});
    g->resize(900, 300);
    window.show();
    QApplication::setActiveWindow(&window);

    g->setCurrentCell(0, c.unitario);
    QLineEdit* editor = openEditor(*g);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "7");
    elsewhere->setFocus(Qt::TabFocusReason);

    EXPECT_EQ(activeEditor(*g), nullptr);
    EXPECT_EQ(cell(*g, 0, c.total), "R$ 14,0000");
    EXPECT_DOUBLE_EQ(number(model, 0, c.unitario), 7.0);
}

// Keys typed right after a click belong to the clicked cell; none is held back waiting for a
// possible double click. A click into the current cell opens its editor at once.
TEST(DataGrid, TypingRightAfterAClickIsKept)
{
    TestModel model;
    QWidget window;
    auto* g = new DataGrid(&window);
    const Columns c = setUpItems(*g, model, {{1, "A", "2", "1"}, {2, "B", "3", "1"}});
    g->resize(900, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    QWidget* viewport = g->view()->viewport();

    g->setCurrentCell(0, c.lancamento);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(*g, 0, c.marca));
    QTest::keyClick(g->view(), 'C');
    QLineEdit* editor = activeEditor(*g);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "hamex");
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    ASSERT_EQ(activeEditor(*g), editor);
    EXPECT_EQ(editor->text(), "Chamex");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell(*g, 0, c.marca), "Chamex");
    EXPECT_EQ(g->currentColumn(), c.unitario);

    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(*g, 0, c.unitario));
    editor = activeEditor(*g);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "12,5");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell(*g, 0, c.marca), "Chamex");
    EXPECT_EQ(cell(*g, 0, c.total), "R$ 25,0000");
}

// Every way of closing an editor goes through one commit: a value is written; a currency text
// that is no number ("12.50", "1234.56", ","), a number the column's check refuses or a text the
// model refuses is refused with the message, the cell keeps its value and the grid keeps the
// focus.
TEST(DataGrid, EveryWayOfClosingAnEditorCommitsAlike)
{
    enum class End { Enter, Tab, Down, ClickOtherRow, ClickOtherField, CommitEditing };
    const std::pair<End, const char*> ends[] = {
        {End::Enter, "Enter"}, {End::Tab, "Tab"}, {End::Down, "Down"}, {End::ClickOtherRow, "click on another row"},
        {End::ClickOtherField, "click on another field"}, {End::CommitEditing, "commitEditing"}};
    struct Typed {
        bool brand;  // typed into "Marca", else into "Valor unitário"
        const char* text;
        std::optional<CellValue> stored;  // empty: refused
        const char* message = nullptr;    // the refusal; none: how to type a number
    };
    const Typed typed[] = {
        {false, "7,5", 7.5},
        {false, "R$ 1.234,5", 1234.5},
        {false, "12.50", {}},
        {false, "1234.56", {}},
        {false, ",", {}},
        {false, "2.000.000", {}, "Acima de 1.000.000."},
        {true, "Bic", QString("Bic")},
        {true, "Bic ✓", {}, "Código 1, Marca: \"Bic ✓\" tem caracteres que não podem ser gravados."},
    };
    for (const auto& [end, endName] : ends) {
        for (const Typed& t : typed) {
            SCOPED_TRACE(std::string(t.text) + " then " + endName);
            TestModel model;
            QWidget host;
            auto* g = new DataGrid(&host);
            auto* other = new QLineEdit(&host);
            g->setGeometry(0, 0, 900, 300);
            other->setGeometry(0, 310, 100, 20);
            const Columns c = setUpItems(*g, model, {{1, "A", "2", "3"}, {2, "B", "1", "1"}});
            host.show();
            QApplication::setActiveWindow(&host);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
            QSignalSpy refused(g, &DataGrid::inputRefused);
            QSignalSpy edited(g, &DataGrid::cellEdited);
            const int column = t.brand ? c.marca : c.unitario;
            const CellValue before = model.value(0, column);

            g->view()->setFocus();
            g->setCurrentCell(0, column);
            QLineEdit* editor = openEditor(*g);
            ASSERT_NE(editor, nullptr);
            typeText(editor, QString::fromUtf8(t.text));
            ASSERT_EQ(editor->text(), QString::fromUtf8(t.text));  // nothing typed vanishes
            bool committed = true;
            switch (end) {
            case End::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
            case End::Tab: QTest::keyClick(editor, Qt::Key_Tab); break;
            case End::Down: QTest::keyClick(editor, Qt::Key_Down); break;
            case End::ClickOtherRow: QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, centreOf(*g, 1, c.marca)); break;
            case End::ClickOtherField: QTest::mouseClick(other, Qt::LeftButton); break;
            case End::CommitEditing: committed = g->commitEditing(); break;
            }
            // Tab from a brand written goes on into the price's editor.
            EXPECT_EQ(g->isEditing(), end == End::Tab && t.brand && t.stored.has_value());
            EXPECT_EQ(committed, t.stored.has_value() || end != End::CommitEditing);
            EXPECT_EQ(model.value(0, column), t.stored.value_or(before));
            EXPECT_DOUBLE_EQ(number(model, 0, c.total), 2 * number(model, 0, c.unitario));
            if (t.stored) {
                EXPECT_EQ(refused.size(), 0);
                EXPECT_EQ(edited.size(), 1);
            } else {
                ASSERT_EQ(refused.size(), 1);
                EXPECT_EQ(refused[0][0].toString().toStdString(), t.message ? t.message : num::typedNumberHint(t.text));
                EXPECT_EQ(edited.size(), 0);
                EXPECT_TRUE(g->view()->hasFocus());
            }
        }
    }
}

TEST(DataGrid, TheKeypadsDecimalKeyTypesTheComma)
{
    TestModel model;
    DataGrid g;
    const Columns c = setUpItems(g, model, {{1, "A", "2", "3"}});
    g.resize(900, 300);
    g.show();
    g.setCurrentCell(0, c.unitario);
    QLineEdit* editor = openEditor(g);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "12");
    QTest::keyClick(editor, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(editor, "5");
    EXPECT_EQ(editor->text(), "12,5");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell(g, 0, c.total), "R$ 25,0000");
}

// What the model tells shows at once: changed values (the footer with them), other rows (the
// first one current), another model (its columns as they are set).
TEST(DataGrid, FollowsTheModelsChanges)
{
    TestModel model;
    TestModel other;
    DataGrid g;
    const Columns c = setUpItems(g, model, {{1, "A", "2", "1"}, {2, "B", "3", "1"}});
    g.resize(900, 300);
    g.show();
    QSignalSpy rowChanges(&g, &DataGrid::currentRowChanged);

    model.set(1, c.unitario, 10.0);
    EXPECT_EQ(cell(g, 1, c.total), "R$ 30,0000");
    EXPECT_EQ(g.footerText(c.total), "R$ 32,0000");

    g.setCurrentCell(1, c.marca);
    ASSERT_EQ(rowChanges.size(), 1);
    EXPECT_EQ(rowChanges.at(0).at(0).toInt(), 1);
    typeIntoCell(g, "X");
    ASSERT_TRUE(g.canUndo());

    model.setRows({{std::int64_t(7), std::int64_t(7), QString("C"), {}, QString("4"), 2.0}});
    EXPECT_EQ(g.model()->rowCount(), 1);
    EXPECT_EQ(g.footerText(c.total), "R$ 8,0000");
    EXPECT_EQ(g.currentRow(), 0);
    EXPECT_EQ(g.currentColumn(), c.lancamento);
    EXPECT_EQ(rowChanges.last().at(0).toInt(), 0);
    EXPECT_FALSE(g.canUndo());

    model.setRows({});
    EXPECT_EQ(g.currentRow(), -1);
    EXPECT_EQ(rowChanges.last().at(0).toInt(), -1);
    EXPECT_EQ(g.footerText(c.total), "");

    // Columns added to the model itself show with their settings; the grid follows the model set.
    other.addColumn({.caption = "Código", .width = 50});
    other.addColumn({.caption = "Oculta", .visible = false});
    other.addColumn({.caption = "Marca", .width = 120});
    other.setRows({{std::int64_t(1), {}, QString("Bic")}});
    g.setModel(&other);
    EXPECT_EQ(g.columnCount(), 3);
    EXPECT_EQ(g.columnWidth(0), 50);
    EXPECT_FALSE(g.isColumnVisible(1));
    EXPECT_EQ(g.columnWidth(2), 120);
    EXPECT_EQ(g.footerText(2), "");
    EXPECT_EQ(g.view()->model()->index(0, 2).data().toString(), "Bic");
    EXPECT_EQ(g.currentRow(), 0);
    EXPECT_EQ(g.addColumn({.caption = "Nova", .visible = false}), 3);
    EXPECT_FALSE(g.isColumnVisible(3));

    // A model that goes first leaves the grid empty.
    auto gone = std::make_unique<TestModel>();
    gone->addColumn({.caption = "Marca"});
    gone->setRows({{QString("Bic")}});
    g.setModel(gone.get());
    g.setCurrentCell(0, 0);
    typeIntoCell(g, "X");
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(g.model(), nullptr);
    EXPECT_EQ(g.columnCount(), 0);
    EXPECT_EQ(g.view()->model()->rowCount(), 0);
    EXPECT_FALSE(g.canUndo());
    g.setModel(&model);
    EXPECT_EQ(g.view()->model()->rowCount(), 0);
    EXPECT_EQ(g.columnCount(), 8);
}

TEST(DataGrid, AFailureAfterAWriteIsReported)
{
    TestModel model;
    DataGrid g;
    const Columns c = setUpItems(g, model, {{1, "A", "2", "1"}, {2, "B", "abc", "1"}});
    g.resize(900, 300);
    g.show();
    QSignalSpy errors(&g, &DataGrid::errorOccurred);
    QSignalSpy edited(&g, &DataGrid::cellEdited);

    g.setCurrentCell(1, c.unitario);
    typeIntoCell(g, "5");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0).at(0).toString(), "\"abc\" não é um número válido");
    EXPECT_EQ(edited.size(), 1);  // the value itself was stored
    EXPECT_EQ(cell(g, 1, c.unitario), "R$ 5,0000");
    EXPECT_EQ(cell(g, 1, c.total), "");
    EXPECT_EQ(g.footerText(c.total), "R$ 2,0000");
}

TEST(DataGrid, BlockedInputReachesNothing)
{
    TestModel model;
    DataGrid g;
    const Columns c = setUpItems(g, model, {{1, "A", "2", "1"}, {2, "B", "3", "1"}});
    g.resize(900, 300);
    g.show();
    g.setCurrentCell(0, c.unitario);
    QLineEdit* editor = openEditor(g);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "5");

    g.setInputBlocked(true);  // the open editor's value is kept
    EXPECT_DOUBLE_EQ(number(model, 0, c.total), 10.0);
    QTest::keyClick(g.view(), Qt::Key_Down);
    QTest::keyClick(g.view(), Qt::Key_F2);
    EXPECT_EQ(g.currentRow(), 0);
    EXPECT_EQ(activeEditor(g), nullptr);
    EXPECT_FALSE(g.model()->setData(g.model()->index(0, c.unitario), "9"));
    EXPECT_DOUBLE_EQ(number(model, 0, c.unitario), 5.0);

    g.setInputBlocked(false);
    QTest::keyClick(g.view(), Qt::Key_Down);
    EXPECT_EQ(g.currentRow(), 1);
}

TEST(DataGrid, EmptyModelShowsTheEmptyTextAndNoSum)
{
    TestModel model;
    DataGrid g;
    const Columns c = setUpItems(g, model, {});
    EXPECT_EQ(g.emptyText(), "Não há dados para exibir");
    EXPECT_EQ(g.model()->rowCount(), 0);
    EXPECT_EQ(g.footerText(c.total), "");
    EXPECT_EQ(g.footerText(c.unitario), "Total da Proposta:");
    EXPECT_EQ(g.currentRow(), -1);

    DataGrid none;  // no model yet: nothing to show, nothing to add to
    EXPECT_EQ(none.addColumn({.caption = "Marca"}), -1);
    EXPECT_EQ(none.columnCount(), 0);
    EXPECT_EQ(none.copyText(), "");
    EXPECT_FALSE(none.paste("x"));
}

// A keystroke is refused only for the column's limits; any other text stays as typed (a point
// never vanishes) and is judged when the editor closes.
TEST(CurrencyInput, KeystrokesRefusedOnlyForTheColumnsLimits)
{
    grid::CurrencyValidator v(4, [](const grid::CurrencyInput& in) { return !in.negative && in.integerDigits <= 12; });
    struct Case {
        const char* text;
        QValidator::State state;
    };
    const Case cases[] = {
        {"123.456.789.012,1234", QValidator::Acceptable},
        {"R$ 4,75", QValidator::Acceptable},
        {"", QValidator::Acceptable},                // empties the cell
        {"1234567890123", QValidator::Invalid},      // 13 integer digits
        {"1,12345", QValidator::Invalid},            // a fifth decimal
        {"-", QValidator::Invalid},                  // no negative values
        {"1234.", QValidator::Intermediate},         // the point stays, refused on commit
        {"12.50", QValidator::Intermediate},
        {"abc", QValidator::Intermediate},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.text);
        int pos = 0;
        EXPECT_EQ(v.validate(text, pos), c.state) << c.text;
    }
    const grid::CurrencyInput in = grid::readCurrencyInput(QStringLiteral("1.234,5"));
    ASSERT_TRUE(in.value.has_value());
    EXPECT_DOUBLE_EQ(*in.value, 1234.5);
    EXPECT_EQ(in.integerDigits, 4);
    EXPECT_EQ(in.decimals, 1);
}

// Only a real change is written: an editor closed as it opened, or typed back to its text,
// writes nothing and says nothing, and neither does moving from row to row; a change is written
// once, and a text cannot be typed past the model's limit.
TEST(DataGrid, OnlyARealChangeIsWritten)
{
    TestModel model;
    QWidget window;
    auto* g = new DataGrid(&window);
    const Columns c = setUpItems(*g, model, {{1, "Caneta azul", "2", "1"}, {2, "B", "3", "1"}});
    model.set(0, c.marca, QString("Bic"));
    g->resize(900, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    QSignalSpy edited(g, &DataGrid::cellEdited);

    g->setCurrentCell(0, c.marca);
    QLineEdit* editor = openEditor(*g);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Bic");
    QTest::keyClick(editor, Qt::Key_Return);
    g->setCurrentCell(0, c.marca);
    editor = openEditor(*g);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "X");
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_Down);
    QTest::keyClick(g->view(), Qt::Key_Up);
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(model.writeCalls, 0);
    EXPECT_FALSE(g->canUndo());

    g->setCurrentCell(0, c.marca);
    editor = openEditor(*g);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "X" + QString(40, u'y'));
    EXPECT_EQ(editor->text().size(), 40);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(model.writeCalls, 1);
    EXPECT_EQ(cell(*g, 0, c.marca), "BicX" + QString(36, u'y'));
}
