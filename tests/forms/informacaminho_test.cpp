// The file selection window: layout, the confirm operation with its two messages, the entry
// window's lifetime, focus and keys, and the browse dialog.
#include "forms/InformaCaminho.h"
#include "forms/LancamentoProposta.h"
#include "formtest.h"
#include "qtext/qtext.h"
#include "testsupport.h"
#include "text/paths.h"
#include "widgets/iconbutton.h"
#include "widgets/statusbar.h"

#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

using namespace ofx;
using forms::TFInformaCaminho;
using forms::TFLancamentoProposta;

namespace {

// Each test gets its own temporary folder and a new selection window; members are built in
// declaration order, so the folder exists before the window and is removed after it.
struct FileSelection : ::testing::Test {
    FileSelection()
    {
        // The path global is cleared before any confirm, so the tests that expect it empty after a
        // refusal see only what their own confirm left there.
        forms::vCaminhoArquivo.clear();
        // The window is shown and made active here because the focus tests read
        // QApplication::focusWidget, which only reports a widget in the active window.
        test::showActive(window);
    }

    // Types the path and confirms; entry windows that open are handed to onEntry, then closed.
    std::vector<test::SeenDialog> confirm(const QString& path, int button = 0,
                                          std::function<void(TFLancamentoProposta&)> onEntry = {})
    {
        // The text is set directly rather than typed, so blanks and characters outside ASCII reach
        // the confirm operation exactly as given.
        window.edtCaminho->setText(path);
        // The answerer is made before the click because the dialogs it handles are opened and run
        // inside click(); only entry windows are passed on, and message dialogs are just closed.
        test::DialogAnswerer answer(button, [&](QWidget& w) {
            if (auto* entry = qobject_cast<TFLancamentoProposta*>(&w)) {
                // Kept as a QPointer, so a test can check afterwards whether the window was
                // destroyed.
                entries.push_back(entry);
                if (onEntry)
                    onEntry(*entry);
            }
            // Every dialog seen, entry window or message, is closed; otherwise click() would not
            // return.
            w.close();
        });
        window.bbtConfirmar->click();
        // The caller checks how many dialogs appeared, their class, title, text and buttons.
        return answer.dialogs;
    }

    test::TempDir dir;
    TFInformaCaminho window;
    std::vector<QPointer<TFLancamentoProposta>> entries;
};

// Turns a filesystem path into the text form that is put into the path field, so the tests can
// compare it with the field's text.
QString pathOf(const std::filesystem::path& p) { return qtext::pathText(p); }

}  // namespace

TEST_F(FileSelection, LayoutAndTabOrder)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Bravin - Ofertix"));
    EXPECT_EQ(window.size(), QSize(643, 199));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());  // not resizable
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window.grbCaminho->title(), QStringLiteral("Selecione o arquivo para registrar suas propostas"));

    // Expected position and size of each widget; lblArquivo has an empty size, so only its
    // position is checked.
    const std::pair<QWidget*, QRect> placed[] = {
        {window.imgCabecalho, QRect(2, 16, 639, 71)},   {window.lblArquivo, QRect(24, 101, 0, 0)},
        {window.edtCaminho, QRect(68, 99, 524, 21)},    {window.bbtCaminho, QRect(593, 97, 23, 23)},
        {window.bbtConfirmar, QRect(283, 127, 36, 36)}, {window.bbtSair, QRect(320, 127, 36, 36)},
        {window.dxStatusBar, QRect(0, 178, 643, 21)},
    };
    for (const auto& [widget, rect] : placed) {
        EXPECT_EQ(widget->pos(), rect.topLeft()) << widget->metaObject()->className();
        // A zero size in the table skips the size check, because the label's size follows its
        // text.
        if (!rect.size().isEmpty()) {
            EXPECT_EQ(widget->size(), rect.size()) << widget->metaObject()->className();
        }
    }
    EXPECT_EQ(window.lblArquivo->text(), QStringLiteral("Arquivo:"));
    EXPECT_EQ(window.imgCabecalho->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.dxStatusBar->panelRect(0).width(), 503 - 2);
    EXPECT_EQ(window.dxStatusBar->panelText(0), QStringLiteral("© Ofertix Sistemas — todos os direitos reservados"));
    EXPECT_EQ(window.dxStatusBar->panelText(1), QStringLiteral("Versão 5.8.0.3"));

    // Tab order: bbtConfirmar, bbtSair, edtCaminho, bbtCaminho, and round again.
    window.bbtConfirmar->setFocus();
    // Each Tab must land on the next widget in the list; the list ends back on bbtConfirmar, which
    // shows that the order wraps around.
    for (QWidget* next : std::initializer_list<QWidget*>{window.bbtSair, window.edtCaminho, window.bbtCaminho,
                                                         window.bbtConfirmar}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

TEST_F(FileSelection, ActionsAndTheirButtons)
{
    // Each action with its tooltip, its shortcut and the button bound to it; the button must show
    // the action's tooltip and an icon.
    const std::tuple<QAction*, const char*, const char*, widgets::IconButton*> rows[] = {
        {window.ActImportar, "Importar", "Ctrl+I", window.bbtConfirmar},
        {window.ActSair, "Sair", "Ctrl+F4", window.bbtSair},
        {window.actBuscarDestino, "Diretório", "Ctrl+D", window.bbtCaminho},
    };
    for (const auto& [action, hint, key, button] : rows) {
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(hint));
        EXPECT_EQ(action->shortcut(), QKeySequence(QLatin1String(key)));
        EXPECT_EQ(button->action(), action);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint));
        EXPECT_FALSE(button->icon().isNull());
    }
}

// Empty: one message, and either answer stops there. A path of blanks is not empty but names
// no file, and so does a missing file.
TEST_F(FileSelection, RefusedPathsShowTheirMessageAndOpenNothing)
{
    // The typed path, the index of the button the answerer presses, the expected message and the
    // captions that message must offer.
    struct Case {
        QString path;
        int button;
        const char* text;
        QStringList buttons;
    };
    // The empty path appears twice, once per button, to show that both Ok and Cancel end without
    // opening a window; blanks, a missing file and a folder all get the not-found message with Ok
    // only.
    const Case cases[] = {
        {QString(), 0, "O diretório do arquivo deve ser informado.", {"&Ok", "&Cancelar"}},
        {QString(), 1, "O diretório do arquivo deve ser informado.", {"&Ok", "&Cancelar"}},
        {QStringLiteral("   "), 0, "O arquivo informado não foi encontrado.", {"&Ok"}},
        {pathOf(dir.file("faltando.TXT")), 0, "O arquivo informado não foi encontrado.", {"&Ok"}},
        {pathOf(dir.path()), 0, "O arquivo informado não foi encontrado.", {"&Ok"}},  // a folder
        {pathOf(dir.path() / text::pathFromUtf8("proposta_\u015F.TXT")), 0,
         "O nome do arquivo informado tem caracteres que os arquivos de proposta não aceitam. Renomeie o arquivo (ou a "
         "pasta) sem eles e tente novamente.",
         {"&Ok"}},  // an existing file whose name CP1252 cannot hold
    };
    // The last case's file is written before the loop, so it does exist and only its name can be
    // the reason it is refused.
    test::writeFile(dir.path() / text::pathFromUtf8("proposta_\u015F.TXT"), "C|\r\nH|x|2025|1|1|d||0|\r\n");
    // All cases run on one window; the checks after each confirm show that a refusal opens
    // nothing, stores no path and leaves the field unchanged, so each case starts from the same
    // state.
    for (const Case& c : cases) {
        const auto seen = confirm(c.path, c.button);
        ASSERT_EQ(seen.size(), 1u) << c.text;
        EXPECT_EQ(seen[0].className, QStringLiteral("ofx::widgets::MessageForm"));
        EXPECT_EQ(seen[0].title, QStringLiteral("Informação"));
        EXPECT_EQ(seen[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(seen[0].buttons, c.buttons);
        EXPECT_TRUE(entries.empty());
        EXPECT_EQ(forms::vCaminhoArquivo, "");
        EXPECT_EQ(window.edtCaminho->text(), c.path);
    }
}

TEST_F(FileSelection, PathIsStoredAsTypedBlanksIncluded)
{
#ifdef _WIN32
    // On Windows the trailing blank would be dropped from the name on disk, so the stored path
    // could not equal the typed one.
    GTEST_SKIP() << "Windows drops the blanks at the end of a file name";
#endif
    // The name ends with a blank; the stored path must keep it, which shows that confirm does not
    // trim the text.
    const auto file = dir.file("proposta 00000000000000.TXT ");
    test::writeFile(file, "C|\r\nH|x|2025|1|1|d||0|\r\n");
    const auto seen = confirm(pathOf(file));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(forms::vCaminhoArquivo, file.string());
    // One dialog means the entry window opened and no message was shown.
    EXPECT_EQ(seen.size(), 1u);  // the entry window, and no message
}

TEST_F(FileSelection, PathIsKeptInCp1252)
{
    // Every character in this name exists in CP1252, so confirm accepts it and stores the path as
    // CP1252 bytes.
    const auto file = dir.path() / text::pathFromUtf8("licitação.TXT");
    test::writeFile(file, "C|\r\nH|x|2025|1|1|d||0|\r\n");
    confirm(pathOf(file));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(forms::vCaminhoArquivo, text::pathToCp1252(file));
    // 0xE7 and 0xE3 are the single CP1252 bytes for "ç" and "ã", where UTF-8 would use two bytes
    // each.
    EXPECT_TRUE(forms::vCaminhoArquivo.ends_with("licita\xE7\xE3o.TXT"));
}

// Each confirm makes a new entry window with new, empty tables, and disposes of it when it
// closes: destroyed exactly once, whether it freed itself or the caller did.
TEST_F(FileSelection, EachConfirmOpensANewWindowDestroyedOnce)
{
    const auto file = dir.file("a.txt");
    test::writeFile(file, "C|\r\nH|x|2025|1|1|d||0|\r\n");
    int destroyed = 0;
    std::vector<int> rowsAtOpen;
    // This runs while each entry window is open: it counts the window's destruction, records the
    // rows its tables hold, and checks that the window is modal and the selection window is not
    // active.
    auto onEntry = [&](TFLancamentoProposta& entry) {
        QObject::connect(&entry, &QObject::destroyed, [&] { ++destroyed; });
        // Loaded lots plus shown item rows; this file has one lot line and no items, so 1 + 0 = 1,
        // and rows kept over from the first confirm would make the second count larger.
        rowsAtOpen.push_back(int(entry.FProposta.data().lots.size() + entry.FProposta.cdsLote().size()));
        EXPECT_TRUE(entry.isModal());
        EXPECT_FALSE(window.isActiveWindow());
    };
    confirm(pathOf(file), 0, onEntry);
    // The same file is confirmed twice; the second confirm must build a new window and not reuse
    // the first one.
    confirm(pathOf(file), 0, onEntry);
    // Runs the pending deferred deletes, so a window freed with deleteLater is counted before the
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(entries.size(), 2u);
    // Each window holds only its own load of the file (one lot line).
    EXPECT_EQ(rowsAtOpen, (std::vector<int>{1, 1}));
    // Two windows and two destroyed signals: each window was destroyed once.
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(entries[0].isNull());
    EXPECT_TRUE(entries[1].isNull());
}

TEST_F(FileSelection, EntryWindowEndedWithoutClosingIsDisposedOfToo)
{
    const auto file = dir.file("a.TXT");
    test::writeFile(file, "C|\r\nH|x|2025|1|1|d||0|\r\n");
    window.edtCaminho->setText(pathOf(file));
    QPointer<TFLancamentoProposta> entry;
    test::DialogAnswerer answer(0, [&](QWidget& w) {
        entry = qobject_cast<TFLancamentoProposta*>(&w);
        // done(0) ends the modal run without a close event, so the disposal tested here does not
        // depend on the window being closed.
        static_cast<QDialog&>(w).done(0);  // hidden, not closed
    });
    window.bbtConfirmar->click();
    // No posted events are flushed first, so the window must already be gone when click() returns.
    EXPECT_TRUE(entry.isNull());
}

TEST_F(FileSelection, FocusGoesToTheBrowseButtonOnEveryActivation)
{
    // After the fixture showed the window, focus is on the browse button.
    EXPECT_EQ(QApplication::focusWidget(), window.bbtCaminho);
    // Focus is moved away first, so the check after the message shows that focus is moved back on
    // activation and not merely left where it was.
    window.edtCaminho->setFocus();
    confirm(QString());  // a message dialog comes and goes
    EXPECT_EQ(QApplication::focusWidget(), window.bbtCaminho);
}

// Enter on a command button presses it; in the path field it does nothing.
TEST_F(FileSelection, EnterPressesTheFocusedButton)
{
    // With the field empty, pressing the confirm button yields the known empty-path message, which
    // proves the button was pressed.
    window.edtCaminho->clear();
    {
        test::DialogAnswerer answer;
        // A mouse click gives the field focus the same way a user would.
        QTest::mouseClick(window.edtCaminho, Qt::LeftButton);
        QTest::keyClick(window.edtCaminho, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), window.edtCaminho);
        EXPECT_TRUE(answer.dialogs.empty());
        QTest::keyClick(window.edtCaminho, Qt::Key_Tab);  // to the browse button, then "Importar"
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), window.bbtConfirmar);
        // Return on the focused confirm button presses it, and the empty path produces exactly one
        // message.
        QTest::keyClick(window.bbtConfirmar, Qt::Key_Return);
        ASSERT_EQ(answer.dialogs.size(), 1u);
        EXPECT_EQ(answer.dialogs[0].text, QStringLiteral("O diretório do arquivo deve ser informado."));
    }
    {
        // This answerer rejects whatever dialog opens, here the file dialog, so the test goes on
        // without a file being chosen.
        test::DialogAnswerer answer(0, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
        window.bbtCaminho->setFocus(Qt::TabFocusReason);
        // Key_Enter (keypad Enter) on the browse button opens the browse dialog, just as Return
        // presses a button.
        QTest::keyClick(window.bbtCaminho, Qt::Key_Enter);
        ASSERT_EQ(answer.dialogs.size(), 1u);  // the browse dialog
    }
}

TEST_F(FileSelection, CtrlIConfirmsDespiteTheBaseActionOnTheSameKey)
{
    int baseTriggered = 0;
    QObject::connect(window.actNovo, &QAction::triggered, [&] { ++baseTriggered; });
    window.edtCaminho->clear();
    window.edtCaminho->setFocus();
    test::DialogAnswerer answer;
    // The key is sent to the window with the field empty, so confirm shows its empty-path message.
    QTest::keySequence(&window, QKeySequence("Ctrl+I"));
    ASSERT_EQ(answer.dialogs.size(), 1u);
    EXPECT_EQ(answer.dialogs[0].text, QStringLiteral("O diretório do arquivo deve ser informado."));
    EXPECT_EQ(baseTriggered, 0);
}

TEST_F(FileSelection, BrowsingPutsTheChosenFileAndCancelLeavesTheField)
{
    // The file has a lower-case extension, to show that the filter accepts it as well as ".TXT".
    const auto lower = dir.file("proposta.txt");
    test::writeFile(lower, "C|\r\nH|x|2025|1|1|d||0|\r\n");
    // Preset text that a cancelled browse must leave in place.
    window.edtCaminho->setText(QStringLiteral("antes"));

    QStringList filters;
    QString suffix;
    {
        test::DialogAnswerer answer(0, [&](QWidget& w) { static_cast<QDialog&>(w).reject(); });
        QTest::mouseClick(window.edtCaminho, Qt::LeftButton);
        // Ctrl+D is pressed from the field, so the focus check below shows that focus returns
        // there once the dialog is gone.
        QTest::keySequence(window.edtCaminho, QKeySequence("Ctrl+D"));
        ASSERT_EQ(answer.dialogs.size(), 1u);
    }
    EXPECT_EQ(window.edtCaminho->text(), QStringLiteral("antes"));
    EXPECT_EQ(QApplication::focusWidget(), window.edtCaminho);  // back where Ctrl+D was pressed

    {
        // Records the filters and the default suffix, selects the lower-case file and accepts the
        // dialog.
        test::DialogAnswerer answer(0, [&](QWidget& w) {
            auto& dialog = static_cast<QFileDialog&>(w);
            filters = dialog.nameFilters();
            suffix = dialog.defaultSuffix();
            // selectFile leaves a focused file name field alone.
            if (QWidget* focused = QApplication::focusWidget())
                focused->clearFocus();
            dialog.selectFile(pathOf(lower));
            static_cast<QDialog&>(dialog).accept();  // QFileDialog's checks the file
        });
        window.bbtCaminho->click();
    }
    // One filter covering both cases of the extension, with TXT as the default suffix.
    EXPECT_EQ(filters, QStringList{QStringLiteral("Arquivos de Texto (*.TXT *.txt)")});
    EXPECT_EQ(suffix, QStringLiteral("TXT"));
    // After accepting, the field holds the chosen file in the same text form that pathOf produces.
    EXPECT_EQ(window.edtCaminho->text(), pathOf(lower));
}
