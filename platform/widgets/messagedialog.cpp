/*
 * Builds the program's own modal message dialog and the helpers that run it. MessageForm lays out
 * a standard icon (except for Custom), the wrapped plain-text message, and one push button per
 * requested flag in the order of allButtons. A click records the button and ends the dialog with
 * the button's value as result code. messageDlg creates the form, optionally moves the default
 * button, runs it through execModal and returns the recorded button. systemMessageBox and
 * showException are thin wrappers for the platform's box and for an exception's text.
 */
#include "widgets/messagedialog.h"

#include "widgets/modal.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include <array>

namespace ofx::widgets {

namespace {

// Display order of the buttons. None is absent from it, so no flag value can create a button for
// None.
constexpr std::array allButtons = {
    MsgButton::Yes,    MsgButton::No,      MsgButton::OK,       MsgButton::Cancel,
    MsgButton::Abort,  MsgButton::Retry,   MsgButton::Ignore,   MsgButton::All,
    MsgButton::NoToAll, MsgButton::YesToAll, MsgButton::Help,   MsgButton::Close,
};

QStyle::StandardPixmap kindPixmap(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Warning: return QStyle::SP_MessageBoxWarning;
    case MsgKind::Error: return QStyle::SP_MessageBoxCritical;
    case MsgKind::Information: return QStyle::SP_MessageBoxInformation;
    case MsgKind::Confirmation: return QStyle::SP_MessageBoxQuestion;
    case MsgKind::Custom: break;
    }
    // Custom maps to no real icon, and the constructor never asks for one because it skips the
    // icon label for Custom.
    return QStyle::SP_CustomBase;
}

// A line break written as CR (or CR LF) by the callers shows as a line break.
QString displayText(QString text)
{
    // CR LF is replaced before lone CR, otherwise each CR LF would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

QString kindTitle(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Warning: return QStringLiteral("Atenção");
    case MsgKind::Error: return QStringLiteral("Erro");
    case MsgKind::Information: return QStringLiteral("Informação");
    case MsgKind::Confirmation: return QStringLiteral("Confirmar");
    case MsgKind::Custom: break;
    }
    return {};
}

QString buttonCaption(MsgButton button)
{
    switch (button) {
    case MsgButton::Yes: return QStringLiteral("&Sim");
    case MsgButton::No: return QStringLiteral("&Não");
    case MsgButton::OK: return QStringLiteral("&Ok");
    case MsgButton::Cancel: return QStringLiteral("&Cancelar");
    case MsgButton::Abort: return QStringLiteral("&Abortar");
    case MsgButton::Retry: return QStringLiteral("&Repetir");
    case MsgButton::Ignore: return QStringLiteral("&Ignorar");
    case MsgButton::All: return QStringLiteral("&Todos");
    case MsgButton::NoToAll: return QStringLiteral("Nã&o p todos");
    case MsgButton::YesToAll: return QStringLiteral("Si&m p todos");
    case MsgButton::Help: return QStringLiteral("A&juda");
    case MsgButton::Close: return QStringLiteral("&Close");  // the one caption it always showed as is
    case MsgButton::None: break;
    }
    return {};
}

MessageForm::MessageForm(const QString& text, MsgKind kind, MsgButtons buttons, QWidget* parent,
                         const QString& customTitle)
    : QDialog(parent), kind_(kind), buttons_(buttons)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QString title = kind == MsgKind::Custom ? customTitle : kindTitle(kind);
    // An empty custom title falls back to the application's display name.
    if (kind == MsgKind::Custom && title.isEmpty())
        title = QGuiApplication::applicationDisplayName();
    setWindowTitle(title);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(14);

    if (kind != MsgKind::Custom) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("Image"));
        const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(kindPixmap(kind), nullptr, this).pixmap(extent, extent));
        icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        grid->addWidget(icon, 0, 0);
    }

    message_ = new QLabel(displayText(text), this);
    message_->setObjectName(QStringLiteral("Message"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    // The minimum width is the unwrapped text width plus 4 pixels, capped at 420, so long messages
    // wrap at no less than 420 pixels.
    message_->setMinimumWidth(qMin(fontMetrics().horizontalAdvance(message_->text()) + 4, 420));
    message_->setTextInteractionFlags(Qt::NoTextInteraction);
    grid->addWidget(message_, 0, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    bool haveDefault = false;
    for (MsgButton b : allButtons) {
        if (!buttons.testFlag(b))
            continue;
        // Direct children of the dialog, in display order.
        auto* pb = new QPushButton(buttonCaption(b), this);
        pb->setMinimumWidth(75);
        pb->setAutoDefault(true);
        // The first OK or Yes in display order becomes the default, and Yes precedes OK in
        // allButtons. Without either, the first button shown is the default.
        if (!haveDefault && (b == MsgButton::OK || b == MsgButton::Yes)) {
            pb->setDefault(true);
            haveDefault = true;
        }
        // Help gets no click handler, so pressing it leaves the dialog open.
        if (b != MsgButton::Help)
            connect(pb, &QPushButton::clicked, this, [this, b] { press(b); });
        buttonList_.emplace_back(b, pb);
        row->addWidget(pb);
    }
    if (!haveDefault && !buttonList_.empty())
        buttonList_.front().second->setDefault(true);
    row->addStretch();
    grid->addLayout(row, 1, 0, 1, 2);
    // The dialog takes its layout's size hint and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageForm::setDefaultButton(MsgButton which)
{
    // Asking for a button that is not shown leaves the default unchanged.
    QPushButton* chosen = button(which);
    if (!chosen)
        return;
    for (const auto& [b, pb] : buttonList_)
        pb->setDefault(pb == chosen);
    chosen->setFocus();
}

QPushButton* MessageForm::button(MsgButton which) const
{
    for (const auto& [b, pb] : buttonList_)
        if (b == which)
            return pb;
    return nullptr;
}

void MessageForm::press(MsgButton which)
{
    pressed_ = which;
    // The dialog's result code is the button's enum value cast to int.
    done(static_cast<int>(which));
}

void MessageForm::reject()
{
    // Escape or the close button acts as the first of Cancel, No, OK that is shown. With none of
    // them shown, nothing happens and the dialog stays open, because the base reject is not
    // called.
    for (MsgButton b : {MsgButton::Cancel, MsgButton::No, MsgButton::OK}) {
        if (buttons_.testFlag(b)) {
            press(b);
            return;
        }
    }
}

MsgButton messageDlg(const QString& text, MsgKind kind, MsgButtons buttons, QWidget* parent, MsgButton defaultButton)
{
    // Without a parent the active window is used, which may itself be null.
    if (!parent)
        parent = QApplication::activeWindow();
    MessageForm form(text, kind, buttons, parent);
    if (defaultButton != MsgButton::None)
        form.setDefaultButton(defaultButton);
    execModal(form);
    return form.pressedButton();
}

void systemMessageBox(const QString& title, const QString& text, QWidget* parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    // Closing the system's box gives the window its activation back without counting as one.
    execModal(box, Return::Silent);
}

void showException(const std::exception& error, QWidget* parent)
{
    // what() is read as UTF-8 and shown with a single OK button.
    messageDlg(QString::fromUtf8(error.what()), MsgKind::Error, MsgButton::OK, parent);
}

}  // namespace ofx::widgets
