#pragma once

#include <QFont>

class QWidget;

/// The program's windows are drawn in Tahoma; where it is missing the default
/// sans-serif font takes its place. Sizes are character heights in pixels.
QFont TahomaFont(int pixelSize, bool bold = false);
/// A fixed-pitch font for the console-like logs: family where it is installed,
/// otherwise the desktop's fixed font.
QFont ConsoleFont(const QString& family, int pixelSize, bool bold = false);

/// The frame of the fixed-size dialogs (login, first administrator): a title
/// and the close box only, nothing to minimise, maximise or resize.
constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

/// Centres window, frame included, on its screen. Call it once the window is
/// about to show: before that the frame's size is unknown.
void CentreOnScreen(QWidget* window);
