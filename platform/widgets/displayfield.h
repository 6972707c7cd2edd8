#pragma once
// A display-only text field, for values a window shows but the user does not type (a lot's
// number and description).
//
// Look: background #E2E2E2, a flat #515151 frame, black text also while the field is disabled
// (the windows keep these fields disabled, so they never take the focus).
#include <QLineEdit>

namespace ofx::widgets {

class DisplayField : public QLineEdit {
    Q_OBJECT
public:
    explicit DisplayField(QWidget* parent = nullptr);

    // Shows text from its beginning.
    void showText(const QString& text);
};

}  // namespace ofx::widgets
