/*
 * Font and placement helpers shared by the program's windows.
 */
#include "shell/widgets/ShellLook.h"

#include <QFontDatabase>
#include <QScreen>
#include <QStringList>
#include <QWidget>

using namespace Qt::StringLiterals;

QFont TahomaFont(int pixelSize, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QString fallback = font.family();
    // Tahoma comes first and the system font's family second, so a missing Tahoma falls back to
    // the desktop font.
    font.setFamilies({u"Tahoma"_s, fallback});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void CentreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen();
    // A window without a screen is left where it is.
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    // availableGeometry leaves out the desktop's panels.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
