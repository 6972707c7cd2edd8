/*
 * A read-only line edit with a fixed grey look that holds even while disabled. showText moves the
 * cursor to 0 so that a long value shows from its start.
 */
#include "widgets/displayfield.h"

namespace ofx::widgets {

DisplayField::DisplayField(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setStyleSheet(QStringLiteral("QLineEdit { background: #E2E2E2; border: 1px solid #515151;"
                                 " color: black; padding: 0 1px; }"
                                 "QLineEdit:disabled { background: #E2E2E2; color: black; }"));
}

void DisplayField::showText(const QString& text)
{
    setText(text);
    setCursorPosition(0);
}

}  // namespace ofx::widgets
