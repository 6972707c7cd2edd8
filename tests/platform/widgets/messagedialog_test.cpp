// The standard message dialog: its Portuguese title and captions as the user sees them, the
// default button, the focus and the keys that answer it; the system message box is Qt's own.
#include "widgets/messagedialog.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ofx::widgets;

namespace {

// Captions of every QPushButton under the form, in the order findChildren returns them. The tests
// compare this list with the display order.
QStringList captions(const MessageForm& form)
{
    QStringList out;
    for (auto* b : form.findChildren<QPushButton*>())
        out << b->text();
    return out;
}

}  // namespace

// Every kind but Custom fixes its title. Custom takes the title passed as the last argument.
TEST(MessageForm, TitlesAreThePortugueseTextsOfTheirKind)
{
    const std::pair<MsgKind, const char*> cases[] = {
        {MsgKind::Warning, "Atenção"},
        {MsgKind::Error, "Erro"},
        {MsgKind::Information, "Informação"},
        {MsgKind::Confirmation, "Confirmar"},
    };
    for (const auto& [kind, title] : cases) {
        MessageForm form(QStringLiteral("x"), kind, MsgButton::OK);
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(title));
    }
    MessageForm custom(QStringLiteral("x"), MsgKind::Custom, MsgButton::OK, nullptr, QStringLiteral("Meu título"));
    EXPECT_EQ(custom.windowTitle(), QStringLiteral("Meu título"));
}

// The program's own captions, accelerators included, in the display order.
TEST(MessageForm, ButtonsCarryTheirCaptionsInDisplayOrder)
{
    // The flags are combined in an order unlike the expected one, so the captions follow the
    // form's own ordering. In it, Help comes near the end and Close keeps an untranslated caption.
    const MsgButtons all = MsgButton::Help | MsgButton::Yes | MsgButton::No | MsgButton::OK | MsgButton::Cancel
                           | MsgButton::Abort | MsgButton::Retry | MsgButton::Ignore | MsgButton::All
                           | MsgButton::NoToAll | MsgButton::YesToAll | MsgButton::Close;
    MessageForm form(QStringLiteral("x"), MsgKind::Custom, all);
    EXPECT_EQ(captions(form),
              (QStringList{"&Sim", "&Não", "&Ok", "&Cancelar", "&Abortar", "&Repetir", "&Ignorar", "&Todos",
                           QString::fromUtf8("Nã&o p todos"), "Si&m p todos", "A&juda", "&Close"}));
}

// What the user meets through messageDlg: the title, the captions, the button Enter presses,
// the one with the focus, and an accelerator key that answers.
struct Shown {
    const char* name;
    MsgKind kind;
    MsgButtons buttons;
    // None leaves the default button to the form. The cases show it then falls on the first button
    // shown.
    MsgButton defaultButton;  // as passed to messageDlg
    // This is compared with QGuiApplication::applicationDisplayName() when null.
    const char* title;        // nullptr: the application's display name
    QStringList captions;
    const char* defaultCaption;
    const char* focusCaption;
    // It is sent with Alt to the dialog, and must press the button whose caption carries that
    // accelerator.
    Qt::Key accelerator;  // pressed with Alt
    MsgButton answer;
};

class MessageDlgShown : public ::testing::TestWithParam<Shown> {};

TEST_P(MessageDlgShown, AsTheUserSeesIt)
{
    const Shown& c = GetParam();
    QString title;
    QStringList seen;
    QString defaultCaption;
    QString focusCaption;
    // The hook runs while the dialog is shown modally. It reads the title, captions, default
    // button and focused button, then presses the accelerator. That press closes the dialog, so
    // messageDlg returns the answer instead of waiting.
    ScopedModalHook hook([&](QWidget& w) {
        title = w.windowTitle();
        seen = captions(static_cast<MessageForm&>(w));
        for (auto* b : w.findChildren<QPushButton*>())
            if (b->isDefault())
                defaultCaption = b->text();
        // The focus is read from the application, not the form, so focusCaption stays empty if no
        // push button holds it.
        if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget()))
            focusCaption = focused->text();
        QTest::keyClick(&w, c.accelerator, Qt::AltModifier);
    });
    EXPECT_EQ(messageDlg(QStringLiteral("Deseja continuar?"), c.kind, c.buttons, nullptr, c.defaultButton), c.answer);
    // A null title means the dialog keeps the application's display name.
    EXPECT_EQ(title, c.title ? QString::fromUtf8(c.title) : QGuiApplication::applicationDisplayName());
    EXPECT_EQ(seen, c.captions);
    EXPECT_EQ(defaultCaption, QString::fromUtf8(c.defaultCaption));
    EXPECT_EQ(focusCaption, QString::fromUtf8(c.focusCaption));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageDlgShown,
    ::testing::Values(
        Shown{"Warning", MsgKind::Warning, MsgButton::OK, MsgButton::None, "Atenção", {"&Ok"}, "&Ok", "&Ok",
              Qt::Key_O, MsgButton::OK},
        Shown{"Error", MsgKind::Error, MsgButton::OK, MsgButton::None, "Erro", {"&Ok"}, "&Ok", "&Ok", Qt::Key_O,
              MsgButton::OK},
        Shown{"InformationWithCancel", MsgKind::Information, MsgButton::OK | MsgButton::Cancel, MsgButton::None,
              "Informação", {"&Ok", "&Cancelar"}, "&Ok", "&Ok", Qt::Key_C, MsgButton::Cancel},
        Shown{"Question", MsgKind::Confirmation, MsgButton::Yes | MsgButton::No, MsgButton::None, "Confirmar",
              {"&Sim", QString::fromUtf8("&Não")}, "&Sim", "&Sim", Qt::Key_N, MsgButton::No},
        Shown{"QuestionWhoseYesLosesWork", MsgKind::Confirmation, MsgButton::Yes | MsgButton::No, MsgButton::No,
              "Confirmar", {"&Sim", QString::fromUtf8("&Não")}, "&Não", "&Não", Qt::Key_S, MsgButton::Yes},
        // A custom dialog keeps its own title (the application's name).
        Shown{"CustomWithoutOkOrYes", MsgKind::Custom, MsgButton::NoToAll | MsgButton::Help, MsgButton::None,
              nullptr, {QString::fromUtf8("Nã&o p todos"), "A&juda"}, "Nã&o p todos", "Nã&o p todos", Qt::Key_O,
              MsgButton::NoToAll}),
    [](const ::testing::TestParamInfo<Shown>& info) { return std::string(info.param.name); });

TEST(MessageForm, MessageTextIsShownAsGivenWithCrAsLineBreak)
{
    MessageForm form(QStringLiteral("Existe(m) item(s) sem valor(es). \rDeseja continuar?"), MsgKind::Information,
                     MsgButton::Yes | MsgButton::No);
    // A lone CR in the message becomes a line break (LF) in the label. The rest of the text is
    // kept as given.
    EXPECT_EQ(form.messageLabel()->text(), QStringLiteral("Existe(m) item(s) sem valor(es). \nDeseja continuar?"));
}

// reject() stands for Escape or closing the window. It answers Cancel when that button is present,
// otherwise No, otherwise OK. So Yes|No|Cancel gives Cancel.
TEST(MessageForm, EscapeAnswersCancelThenNoThenOk)
{
    const std::pair<MsgButtons, MsgButton> cases[] = {
        {MsgButton::OK | MsgButton::Cancel, MsgButton::Cancel},
        {MsgButton::Yes | MsgButton::No, MsgButton::No},
        {MsgButtons(MsgButton::OK), MsgButton::OK},
        {MsgButton::Yes | MsgButton::No | MsgButton::Cancel, MsgButton::Cancel},
    };
    for (const auto& [buttons, expected] : cases) {
        MessageForm form(QStringLiteral("x"), MsgKind::Confirmation, buttons);
        form.reject();
        EXPECT_EQ(form.pressedButton(), expected);
    }
    // Nothing to answer with: the dialog stays.
    MessageForm retry(QStringLiteral("x"), MsgKind::Error, MsgButton::Retry | MsgButton::Abort);
    retry.reject();
    EXPECT_EQ(retry.pressedButton(), MsgButton::None);
}

TEST(MessageDlg, ReturnsTheButtonTheHookPressed)
{
    QString seenText;
    ScopedModalHook hook([&](QWidget& w) {
        auto* form = qobject_cast<MessageForm*>(&w);
        ASSERT_NE(form, nullptr);
        seenText = form->messageLabel()->text();
        // button() gives the push button for a flag. Clicking it ends the modal run, so messageDlg
        // returns that flag.
        form->button(MsgButton::No)->click();
    });
    EXPECT_EQ(messageDlg(QStringLiteral("Deseja continuar?"), MsgKind::Confirmation, MsgButton::Yes | MsgButton::No),
              MsgButton::No);
    EXPECT_EQ(seenText, QStringLiteral("Deseja continuar?"));
}

TEST(MessageDlg, HookRunsOnceTheDialogIsTheActiveWindow)
{
    bool wasActive = false;
    ScopedModalHook hook([&](QWidget& w) {
        // The hook must see the form already as the active window. Otherwise the key presses sent
        // by other tests could miss it.
        wasActive = QApplication::activeWindow() == &w;
        static_cast<MessageForm&>(w).button(MsgButton::OK)->click();
    });
    messageDlg(QStringLiteral("x"), MsgKind::Warning, MsgButton::OK);
    EXPECT_TRUE(wasActive);
}

// systemMessageBox shows a QMessageBox, not a MessageForm. It has the given title and text, the
// Information icon and a single Ok button.
TEST(SystemMessageBox, IsAQMessageBoxWithTitleInformationIconAndOk)
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool isMessageForm = true;
    QString okCaption;
    ScopedModalHook hook([&](QWidget& w) {
        isMessageForm = qobject_cast<MessageForm*>(&w) != nullptr;
        auto* box = qobject_cast<QMessageBox*>(&w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        ASSERT_NE(box->button(QMessageBox::Ok), nullptr);
        okCaption = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Ok)->click();
    });
    systemMessageBox(QStringLiteral("Ofertix"), QStringLiteral("Arquivo exportado com sucesso."));
    EXPECT_FALSE(isMessageForm);
    EXPECT_EQ(title, QStringLiteral("Ofertix"));
    EXPECT_EQ(text, QStringLiteral("Arquivo exportado com sucesso."));
    EXPECT_EQ(icon, QMessageBox::Information);
    // Qt's own caption (translated by Qt's texts when loaded), not the program's "&Ok".
    QMessageBox reference(QMessageBox::Information, QStringLiteral("Ofertix"), QStringLiteral("x"), QMessageBox::Ok);
    EXPECT_EQ(okCaption, reference.button(QMessageBox::Ok)->text());
}

TEST(ShowException, ShowsWhatAsAnErrorWithOk)
{
    QString title;
    QString text;
    ScopedModalHook hook([&](QWidget& w) {
        auto& form = static_cast<MessageForm&>(w);
        title = form.windowTitle();
        text = form.messageLabel()->text();
        form.button(MsgButton::OK)->click();
    });
    // The exception's what() becomes the message of an Error-kind dialog, titled "Erro", with OK
    // to close it.
    showException(std::runtime_error("Expressão de filtro inválida: \"NO_LOTE = \""));
    EXPECT_EQ(title, QStringLiteral("Erro"));
    EXPECT_EQ(text, QStringLiteral("Expressão de filtro inválida: \"NO_LOTE = \""));
}

TEST(ScopedModalHook, PutsThePreviousHookBack)
{
    int outer = 0;
    ScopedModalHook first([&](QWidget& w) {
        ++outer;
        static_cast<MessageForm&>(w).button(MsgButton::OK)->click();
    });
    {
        // While second is alive it replaces first, so message "a" does not reach the counting
        // hook.
        ScopedModalHook second([](QWidget& w) { static_cast<MessageForm&>(w).button(MsgButton::OK)->click(); });
        messageDlg(QStringLiteral("a"), MsgKind::Information, MsgButton::OK);
    }
    messageDlg(QStringLiteral("b"), MsgKind::Information, MsgButton::OK);
    // Only message "b", shown after second was destroyed, reached first. This shows the earlier
    // hook was put back.
    EXPECT_EQ(outer, 1);
}
