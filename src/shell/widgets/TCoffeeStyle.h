#pragma once

#include <QPalette>
#include <QString>

class QApplication;

/// The program's one look, "Coffee": warm browns and creams on the Fusion
/// style, applied to the whole application so that every window inherits it.
/// Console-like panels (splash, log panel) keep their own black sheet.
namespace TCoffeeStyle {

QPalette Palette();
QString StyleSheet();
/// Sets the style, palette, style sheet and the Tahoma default font (or the
/// desktop's sans-serif where Tahoma is missing) on app.
void Apply(QApplication& app);

} // namespace TCoffeeStyle
