#pragma once

#include <QString>
#include <Qt>

#include <functional>

class QDialog;
class QWidget;

/// Drives a modal window from inside its own loop. Call it just before the call
/// that runs the window (Run, exec): once the window is on screen the steps run
/// and `ran` is set; a window the steps leave open is closed with done(-1), so a
/// broken test fails instead of hanging.
void RunInModalLoop(QDialog* dialog, std::function<void()> steps, bool& ran);

/// Runs steps on the next modal window named objectName once it is on screen and
/// active, for windows a call makes and shows by itself (call it just before
/// that call). A window the steps leave open is closed with done(-1).
void WhenModal(const QString& objectName, std::function<void(QDialog*)> steps);

/// Runs steps once, just after the next widget named objectName is shown (queued
/// from its show event, so they run at the first events its caller lets
/// through). For windows shown without a loop of their own, such as a status
/// window of a long operation.
void WhenShown(const QString& objectName, std::function<void(QWidget*)> steps);

/// Sends a key to whatever has the focus in window (or to window itself), as
/// the keyboard would.
void PressKey(QWidget* window, Qt::Key key);

/// Types text into window's focus widget, one key press per character.
/// QTest::keyClicks takes Latin-1 only; this lets Polish letters through.
void TypeText(QWidget* window, const QString& text);
