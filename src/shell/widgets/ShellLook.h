#pragma once

#include <QFont>

class QWidget;

/// The program's windows are drawn in Tahoma; where it is missing the default
/// sans-serif font takes its place. Sizes are character heights in pixels.
QFont TahomaFont(int pixelSize, bool bold = false);

/// Centres window, frame included, on its screen. Call it once the window is
/// about to show: before that the frame's size is unknown.
void CentreOnScreen(QWidget* window);
