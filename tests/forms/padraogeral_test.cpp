// The window base: the inert standard actions, freeing on close, Escape.
#include "forms/uPadraoGeral.h"
#include "formtest.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using namespace ofx;

TEST(StandardActions, TwelveInertActionsWithTheirHintsAndShortcuts)
{
    forms::TFPadraoGeral window;
    struct Row {
        const char* name;
        const char* hint;
        QKeySequence shortcut;
    };
    const Row rows[] = {
        {"actPrimeiro", "Primeiro registro", QKeySequence("Ctrl+F")},
        {"actAnterior", "Registro anterior", QKeySequence("Ctrl+P")},
        {"actProximo", "Próximo registro", QKeySequence("Ctrl+N")},
        {"actUltimo", "Último registro", QKeySequence("Ctrl+L")},
        {"actNovo", "Novo registro", QKeySequence("Ctrl+I")},
        {"actExcluir", "Excluir", QKeySequence("Ctrl+E")},
        {"actAlterar", "Alterar", QKeySequence("Ctrl+A")},
        {"actConfirmar", "Salvar", QKeySequence("Ctrl+S")},
        {"actCancelar", "Cancelar", QKeySequence()},
        {"actConsultar", "", QKeySequence()},
        {"actImprimir", "Imprimir", QKeySequence("Ctrl+I")},
        {"actFechar", "Fechar", QKeySequence("Ctrl+F")},
    };
    ASSERT_EQ(window.actLista.size(), 12);
    EXPECT_EQ(window.imgCadastro.count(), 18);
    for (int i = 0; i < 12; ++i) {
        QAction* a = window.actLista[i];
        EXPECT_EQ(a->text(), QLatin1String(rows[i].name));
        // An empty hint means the tooltip is not checked, as for actConsultar.
        if (*rows[i].hint) {
            EXPECT_EQ(a->toolTip(), QString::fromUtf8(rows[i].hint));
        }
        EXPECT_EQ(a->shortcut(), rows[i].shortcut) << rows[i].name;
        EXPECT_FALSE(a->icon().isNull());
        EXPECT_TRUE(a->associatedObjects().isEmpty()) << rows[i].name;  // bound to no widget
    }

    // Their keys do nothing and reach the window's own actions.
    int triggered = 0;
    for (QAction* a : window.actLista)
        QObject::connect(a, &QAction::triggered, [&] { ++triggered; });
    auto* own = new QAction(&window);
    own->setShortcut(QKeySequence("Ctrl+I"));
    window.addAction(own);
    int ownTriggered = 0;
    QObject::connect(own, &QAction::triggered, [&] { ++ownTriggered; });
    // The window is shown and made active first, since window shortcuts are matched only for the
    // active window.
    test::showActive(window);
    for (const char* key : {"Ctrl+F", "Ctrl+P", "Ctrl+N", "Ctrl+L", "Ctrl+E", "Ctrl+A", "Ctrl+S", "Ctrl+I"})
        QTest::keySequence(&window, QKeySequence(QLatin1String(key)));
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(ownTriggered, 1);
}

TEST(Closing, FreesTheWindow)
{
    // QPointer turns null when the window is destroyed, so the check below needs no dangling raw
    // pointer.
    QPointer<forms::TFPadraoGeral> window = new forms::TFPadraoGeral;
    test::showActive(*window);
    EXPECT_TRUE(window->close());
    // Deletion through deleteLater waits for the event loop; delivering the pending DeferredDelete
    // events here lets a window freed on close be gone before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST(Window, EscapeDoesNotClose)
{
    forms::TFPadraoGeral window;
    test::showActive(window);
    // The window must stay visible afterwards, so Escape is bound to no closing.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
}
