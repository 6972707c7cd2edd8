// Paste, copy and undo in the entry window's item grid, through the keys and the clipboard:
// what each pricing mode lets a block fill, the messages, the totals and the footer, the change
// counted for the close question, and a lot copied out and pasted back.
#include "entrywindow.h"

#include <QClipboard>
#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace ofx;
using proposal::PricingMode;

namespace {

using ItemPaste = test::EntryFixture;

constexpr const char* marca = "dbgItensDadosColumn7";
constexpr const char* unitario = "dbgItensDadosColumn4";
constexpr const char* desconto = "dbgItensDadosColumn9";
constexpr const char* total = "dbgItensDadosColumn5";

const std::vector<test::ItemRow> twoLots = {
    {1, 1, "Caneta", "10,0000", 1.0}, {1, 2, "Papel", "3,0000", 2.0}, {1, 4, "Clipe", "1.500,5000"}, {2, 3, "Borracha", "2,0000"}};

}  // namespace

// Price mode: a block from "Marca" fills brands and unit values; a value with more decimals is
// rounded and the window says so; totals and footer follow; the proposal counts as changed.
TEST_F(ItemPaste, PriceModeFillsBrandsAndPricesAndSaysWhatItRounded)
{
    fill(2, twoLots);
    test::DialogAnswerer answer;
    grid().setCurrentCell(0, column(marca));
    QApplication::clipboard()->setText(QStringLiteral("Bic\tR$ 4,583333\r\nChamex\t1.234,5\r\n"));
    QTest::keyClick(grid().view(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();

    EXPECT_EQ(cell(0, marca), QStringLiteral("Bic"));
    EXPECT_EQ(cell(0, unitario), QStringLiteral("R$ 4,5833"));
    EXPECT_EQ(cell(0, total), QStringLiteral("R$ 45,8330"));
    EXPECT_EQ(cell(1, unitario), QStringLiteral("R$ 1.234,5000"));
    EXPECT_EQ(cell(1, total), QStringLiteral("R$ 3.703,5000"));
    EXPECT_EQ(footer(total), QStringLiteral("R$ 3.749,3330"));
    ASSERT_EQ(answer.dialogs.size(), 1u);
    EXPECT_EQ(answer.dialogs[0].text, QStringLiteral("Foram colados 4 valores; um deles tinha mais casas decimais do "
                                                     "que a coluna aceita e foi arredondado."));
    EXPECT_TRUE(w->proPropostaAlterada());

    // Undo takes the whole paste back; on another lot there is nothing left to undo.
    QTest::keyClick(grid().view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(0, marca), QString());
    EXPECT_EQ(footer(total), QStringLiteral("R$ 16,0000"));
    QTest::keyClick(grid().view(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QTest::keyClick(grid().view(), Qt::Key_F7);
    QTest::keyClick(grid().view(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(grid().view(), Qt::Key_F5);
    EXPECT_EQ(cell(0, marca), QStringLiteral("Bic"));
}

// Discount mode: the block fills brands and discounts (the unit value is the public body's);
// a discount above 100 refuses the whole block with the row's item code.
TEST_F(ItemPaste, DiscountModeFillsDiscountsAndRefusesWhole)
{
    w->proModoPrecificacao(PricingMode::Discount);
    fill(1, twoLots);
    test::DialogAnswerer answer;
    grid().setCurrentCell(0, column(marca));
    QApplication::clipboard()->setText(QStringLiteral("A\t10\nB\t150\n"));
    QTest::keyClick(grid().view(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(answer.dialogs.size(), 1u);
    EXPECT_EQ(answer.dialogs[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(answer.dialogs[0].text, QStringLiteral("Nada foi colado. Código 2, % Desc.: O percentual de desconto "
                                                     "150,0000 passa de 100%. Informe um desconto de 0 a 100."));
    EXPECT_EQ(cell(0, marca), QString());
    EXPECT_FALSE(w->proPropostaAlterada());

    QApplication::clipboard()->setText(QStringLiteral("A\t10\nB\t12,5\n"));
    QTest::keyClick(grid().view(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(answer.dialogs.size(), 1u);  // nothing rounded, nothing said
    EXPECT_EQ(cell(0, desconto), QStringLiteral("10,0000"));
    EXPECT_EQ(cell(1, desconto), QStringLiteral("12,5000"));
    EXPECT_EQ(cell(1, marca), QStringLiteral("B"));
    EXPECT_EQ(cell(1, unitario), QStringLiteral("R$ 2,0000"));
    EXPECT_TRUE(w->proPropostaAlterada());
}

// A lot copied out of the window (captions first, the discount only in discount mode), priced
// elsewhere and pasted back lands on its items, wherever the cursor stands.
class ItemCopyBack : public test::EntryFixture, public ::testing::WithParamInterface<PricingMode> {};

TEST_P(ItemCopyBack, ALotCopiedOutAndPastedBack)
{
    const bool discount = GetParam() == PricingMode::Discount;
    w->proModoPrecificacao(GetParam());
    fill(2, twoLots);
    test::DialogAnswerer answer;
    grid().setCurrentCell(0, column(marca));
    QTest::keyClick(grid().view(), Qt::Key_C, Qt::ControlModifier);
    const QString copied =
        discount ? QStringLiteral("Código\tItem\tUnidade\tQuantidade\tMarca\tValor unitário\t% Desc.\tValor total\n"
                                  "1\tCaneta\tUN\t10,0000\t\t1,0000\t\t10,0000\n"
                                  "2\tPapel\tUN\t3,0000\t\t2,0000\t\t6,0000\n"
                                  "4\tClipe\tUN\t1500,5000\t\t0,0000\t\t0,0000\n")
                 : QStringLiteral("Código\tItem\tUnidade\tQuantidade\tMarca\tValor unitário\tValor total\n"
                                  "1\tCaneta\tUN\t10,0000\t\t1,0000\t10,0000\n"
                                  "2\tPapel\tUN\t3,0000\t\t2,0000\t6,0000\n"
                                  "4\tClipe\tUN\t1500,5000\t\t0,0000\t0,0000\n");
    EXPECT_EQ(QApplication::clipboard()->text(), copied);

    // Priced in a spreadsheet: a brand and a value for items 4 and 2, the rows in another order.
    QString back = copied.section(u'\n', 0, 0) + u'\n';
    back += discount ? QStringLiteral("4\tClipe\tUN\t1500,5000\tACC\t0,0000\t5\t0,0000\n"
                                      "2\tPapel\tUN\t3,0000\tChamex\t2,0000\t7,5\t6,0000\n")
                     : QStringLiteral("4\tClipe\tUN\t1500,5000\tACC\t0,02\t0,0000\n"
                                      "2\tPapel\tUN\t3,0000\tChamex\t2,5\t6,0000\n");
    QApplication::clipboard()->setText(back);
    grid().setCurrentCell(2, column("dbgItensDadosColumn11"));
    QTest::keyClick(grid().view(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(answer.dialogs.empty());
    EXPECT_EQ(cell(2, marca), QStringLiteral("ACC"));
    EXPECT_EQ(cell(1, marca), QStringLiteral("Chamex"));
    EXPECT_EQ(cell(0, marca), QString());
    if (discount) {
        EXPECT_EQ(cell(2, desconto), QStringLiteral("5,0000"));
        EXPECT_EQ(cell(1, desconto), QStringLiteral("7,5000"));
        EXPECT_EQ(cell(1, unitario), QStringLiteral("R$ 2,0000"));  // the public body's, kept
    } else {
        EXPECT_EQ(cell(2, total), QStringLiteral("R$ 30,0100"));
        EXPECT_EQ(cell(1, total), QStringLiteral("R$ 7,5000"));
        EXPECT_EQ(footer(total), QStringLiteral("R$ 47,5100"));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ItemCopyBack, ::testing::Values(PricingMode::Price, PricingMode::Discount),
                         [](const ::testing::TestParamInfo<PricingMode>& info) {
                             return info.param == PricingMode::Price ? "Price" : "Discount";
                         });

// A block under captions typed without accents or capitals lands by item code, under the rules a
// spreadsheet import follows (a value equal to the file's is no change, a value the public body
// gives may only repeat the file's); Ctrl+Z takes the whole of it back.
TEST_F(ItemPaste, CaptionsComparedAsTheImportComparesThem)
{
    fill(2, twoLots);
    test::DialogAnswerer answer;
    grid().setCurrentCell(1, column(marca));
    QApplication::clipboard()->setText(QStringLiteral("codigo\tMARCA\tvalor unitario\n4\tACC\t0,5\n1\t\t1,0000\n"));
    QTest::keyClick(grid().view(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(answer.dialogs.empty());
    EXPECT_EQ(cell(2, marca), QStringLiteral("ACC"));
    EXPECT_EQ(cell(2, total), QStringLiteral("R$ 750,2500"));
    EXPECT_EQ(cell(0, unitario), QStringLiteral("R$ 1,0000"));
    EXPECT_EQ(footer(total), QStringLiteral("R$ 766,2500"));
    EXPECT_TRUE(w->proPropostaAlterada());

    QApplication::clipboard()->setText(QStringLiteral("Código\tMarca\n2\t") + QString(41, u'M') + u'\n');
    QTest::keyClick(grid().view(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(answer.dialogs.size(), 1u);
    EXPECT_EQ(answer.dialogs[0].text, QStringLiteral("Nada foi colado. Código 2, Marca: \"") + QString(41, u'M')
                                          + QStringLiteral("\" tem 41 caracteres; cabem no máximo 40."));

    QTest::keyClick(grid().view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(2, marca), QString());
    EXPECT_EQ(cell(2, unitario), QStringLiteral("R$ 0,0000"));
    EXPECT_EQ(footer(total), QStringLiteral("R$ 16,0000"));
}

// Discount mode: the public body's unit value in a captioned block must be the file's.
TEST_F(ItemPaste, DiscountModeRefusesAnotherUnitValue)
{
    w->proModoPrecificacao(PricingMode::Discount);
    fill(1, twoLots);
    test::DialogAnswerer answer;
    grid().setCurrentCell(0, column(marca));
    QApplication::clipboard()->setText(QStringLiteral("Código\tValor unitário\t% Desc.\n1\t1,0000\t5\n2\t3\t5\n"));
    QTest::keyClick(grid().view(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(answer.dialogs.size(), 1u);
    EXPECT_EQ(answer.dialogs[0].text, QStringLiteral("Nada foi colado. Código 2, Valor unitário: é do órgão público no "
                                                     "modo de desconto, e o bloco tem 3,0000 onde o arquivo tem 2,0000."));
    EXPECT_EQ(cell(0, desconto), QString());
    EXPECT_FALSE(w->proPropostaAlterada());
}
