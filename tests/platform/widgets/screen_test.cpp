// Which activations count as the window becoming the program's active window, and which window
// a modal dialog gives the activation back to.
#include "widgets/messagedialog.h"
#include "widgets/modal.h"
#include "widgets/screen.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ofx::widgets;

namespace {

// Records, for each of its activations, whether it counted as a program activation.
class Window : public QWidget {
public:
    std::vector<bool> activations;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate)
            activations.push_back(isProgramActivation(this));
        return QWidget::event(e);
    }
};

void showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

void pressFirstButton(QWidget& w)
{
    w.findChildren<QPushButton*>().constFirst()->click();
}

}  // namespace

TEST(Screen, ProgramActivationsAndReturnsFromOtherApplications)
{
    trackProgramActivations();
    Window w;
    showActive(w);
    ASSERT_FALSE(w.activations.empty());
    EXPECT_TRUE(w.activations.back());  // first activation

    // The program loses the focus and gets it back on the same window: not a new activation.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&w);
    QT_WARNING_POP
    EXPECT_FALSE(w.activations.back());

    // A message dialog comes and goes: the window is activated anew, before messageDlg returns.
    {
        ScopedModalHook hook(pressFirstButton);
        w.activations.clear();
        messageDlg(QStringLiteral("x"), MsgKind::Information, MsgButton::OK, &w);
        ASSERT_EQ(w.activations.size(), 1u);
        EXPECT_TRUE(w.activations.back());
        EXPECT_EQ(QApplication::activeWindow(), &w);
    }

    // The system message box gives the activation back silently.
    {
        ScopedModalHook hook(pressFirstButton);
        w.activations.clear();
        systemMessageBox(QStringLiteral("Ofertix"), QStringLiteral("x"), &w);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &w);
        for (bool counted : w.activations)
            EXPECT_FALSE(counted);
    }
}

// A dialog shown over a window that has not been activated yet (it is still appearing) gives
// the activation to that window when it ends, as a program activation: not to the window that
// happened to be active before.
TEST(Screen, ADialogGivesTheActivationToItsOwnWindow)
{
    trackProgramActivations();
    Window before;
    showActive(before);
    Window owner;
    owner.show();
    ScopedModalHook hook(pressFirstButton);
    messageDlg(QStringLiteral("x"), MsgKind::Information, MsgButton::OK, &owner);
    EXPECT_EQ(QApplication::activeWindow(), &owner);
    ASSERT_FALSE(owner.activations.empty());
    EXPECT_TRUE(owner.activations.back());
}
