#pragma once
// Program activations: whether a window's activation makes it the program's active window anew,
// as the windows' activation handling needs to tell (it acts after a dialog of the program ends,
// not when the user comes back from another application, nor when the system message box closes).
class QWidget;

namespace ofx::widgets {

// Starts following the activations of every window of the application (an application event
// filter). Needs a QApplication; to be called before the first window that asks
// isProgramActivation is shown (the window base does it as a window is made). Calling it again
// changes nothing.
void trackProgramActivations();

// For a window's WindowActivate handling: true when this activation makes the window the
// program's active window anew (its first activation, or after another window of the program
// such as a dialog was active). False when the whole program comes back to the window it had
// (from another application), and during reactivate(window, silent = true).
bool isProgramActivation(const QWidget* window);

// Makes window the program's active window at once (its activation handling runs before this
// returns) and asks the platform to activate it. silent: the activation does not count as
// a program activation (isProgramActivation is false), as after a system message box.
void reactivate(QWidget* window, bool silent);

}  // namespace ofx::widgets
