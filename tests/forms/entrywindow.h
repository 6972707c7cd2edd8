#pragma once
// A shown, active entry window whose proposal the test fills itself (its own loading is not
// run), with helpers for the item grid.
#include "forms/LancamentoProposta.h"
#include "editors/dateedit.h"
#include "formtest.h"

#include "grid/datagrid.h"
#include "proposal/processvariables.h"
#include "proposalfile.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ofx::test {

class EntryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        proposal::processVariables().clear();
        forms::vCarregarArquivo = false;  // the tables are filled here, not loaded
        showActive(*w);
    }
    ~EntryFixture() override { delete w.data(); }

    // Lots 1..lotCount ("Lote n") and the items, the first lot shown as loading leaves it.
    void fill(int lotCount, const std::vector<ItemRow>& items) { loadProposal(*w, dir, lotCount, items); }

    // The item shown on a row of the grid.
    const proposal::Item& item(int row) const { return w->FProposta.shownItem(row); }
    int currentRow() const { return grid().currentRow(); }
    int shownLot() const { return w->FProposta.currentLot()->header.number.value_or(0); }

    grid::DataGrid& grid() const { return *w->dbgItensDados; }
    int column(const char* name) const { return grid().columnIndex(QLatin1String(name)); }
    QString cell(int row, const char* name) const { return grid().model()->cellText(row, column(name)); }
    QString footer(const char* name) const { return grid().footerText(column(name)); }

    // The open cell editor; a closed one lingers hidden until the event loop deletes it.
    QLineEdit* activeEditor() const
    {
        for (QLineEdit* e : grid().view()->viewport()->findChildren<QLineEdit*>())
            if (!e->isHidden())
                return e;
        return nullptr;
    }

    // Types text into a cell as the user does (the first key opens the editor) and ends with
    // `end`, unless it is Qt::Key_unknown (the editor stays open).
    void typeIntoCell(int row, const char* name, const QString& text, Qt::Key end = Qt::Key_Return)
    {
        grid().view()->setFocus();
        grid().setCurrentCell(row, column(name));
        QTest::keyClick(grid().view(), text.at(0).toLatin1());
        QLineEdit* editor = activeEditor();
        ASSERT_NE(editor, nullptr) << name;
        QTest::keyClicks(editor, text.mid(1));
        if (end != Qt::Key_unknown)
            QTest::keyClick(editor, end);
    }

    TempDir dir;
    QPointer<forms::TFLancamentoProposta> w = new forms::TFLancamentoProposta;
};

}  // namespace ofx::test
