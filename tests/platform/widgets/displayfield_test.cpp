// A display-only field shows its text from the beginning, read-only, and keeps its look (black
// text on grey) while disabled, as the windows keep it.
#include "widgets/displayfield.h"

#include <gtest/gtest.h>

using namespace ofx;

TEST(DisplayField, ShowsTextFromItsBeginningReadOnlyAndBlackWhenDisabled)
{
    widgets::DisplayField f;
    f.resize(40, 20);
    f.setEnabled(false);
    f.showText(QStringLiteral("MATERIAL DE ESCRITÓRIO E EXPEDIENTE PARA AS SECRETARIAS"));
    EXPECT_EQ(f.cursorPosition(), 0);
    EXPECT_TRUE(f.isReadOnly());
    EXPECT_TRUE(f.styleSheet().contains(QStringLiteral("QLineEdit:disabled { background: #E2E2E2; color: black; }")));
}
