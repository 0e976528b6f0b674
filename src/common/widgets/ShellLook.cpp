/*
 * Makes fonts that prefer a named family and fall back to the desktop's font of the same kind, and
 * centres a window on its screen.
 */
#include "common/widgets/ShellLook.h"

#include <QFontDatabase>
#include <QScreen>
#include <QStringList>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The named family where it is installed, else the desktop's font of the same sort.
QFont namedFont(QFontDatabase::SystemFont sort, QFont::StyleHint hint, const QString& family, int pixelSize, bool bold)
{
    QFont font = QFontDatabase::systemFont(sort);
    const QString fallback = font.family();
    // Qt tries the families in order, so the desktop's family is used only where the named one is
    // missing.
    font.setFamilies({family, fallback});
    font.setStyleHint(hint);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

QFont TahomaFont(int pixelSize, bool bold)
{
    return namedFont(QFontDatabase::GeneralFont, QFont::SansSerif, u"Tahoma"_s, pixelSize, bold);
}

QFont ConsoleFont(const QString& family, int pixelSize, bool bold)
{
    return namedFont(QFontDatabase::FixedFont, QFont::Monospace, family, pixelSize, bold);
}

void CentreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    // The available geometry leaves out reserved areas such as a taskbar. The frame includes the
    // title bar, so the whole window is centred, not just its contents.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
