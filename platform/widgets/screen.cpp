#include "widgets/screen.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace ofx::widgets {

namespace {

// Sees every window's activation before the window does: application event filters run
// first. Keeps the window the program had active before the one being activated now.
class ActivationTracker : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            previous = current;
            current = static_cast<QWidget*>(watched);
        }
        return false;
    }

    QPointer<QWidget> previous;
    QPointer<QWidget> current;
    bool silent = false;
};

ActivationTracker* tracker()
{
    static QPointer<ActivationTracker> instance;
    if (!instance && qApp) {
        instance = new ActivationTracker;
        instance->setParent(qApp);
        qApp->installEventFilter(instance);
    }
    return instance;
}

}  // namespace

void trackProgramActivations()
{
    tracker();
}

bool isProgramActivation(const QWidget* window)
{
    ActivationTracker* t = tracker();
    if (!t)
        return true;
    if (t->silent)
        return false;
    // The tracker has already recorded this activation: current is the window itself.
    return t->current != window || t->previous != window;
}

void reactivate(QWidget* window, bool silent)
{
    if (!window)
        return;
    QPointer<QWidget> guard(window);
    ActivationTracker* t = tracker();
    if (t)
        t->silent = silent;
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window);
    QT_WARNING_POP
    if (t)
        t->silent = false;
    if (guard)
        guard->activateWindow();
}

}  // namespace ofx::widgets
