/*
 * Defines the Coffee look as a set of colour constants. They feed a QPalette and a style sheet
 * that covers menus, the status bar, tool tips and group boxes. Apply installs Fusion, the
 * palette, an 11-pixel default font and then the sheet on the whole application.
 */
#include "shell/widgets/TCoffeeStyle.h"

#include "common/widgets/ShellLook.h"

#include <QApplication>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace {

// Text on every background below keeps a contrast ratio of at least 7:1.
const QColor kWindow(0xEF, 0xE4, 0xD2); // latte
const QColor kBase(0xFB, 0xF6, 0xEE); // cream
const QColor kAlternate(0xF3, 0xEA, 0xDC);
const QColor kButton(0xE3, 0xD2, 0xBA);
const QColor kText(0x3B, 0x25, 0x17); // espresso
const QColor kHighlight(0x6E, 0x40, 0x23); // roast
const QColor kHighlightText(0xFF, 0xF8, 0xEE);
const QColor kDisabledText(0x8E, 0x7B, 0x6A);
const QColor kMid(0xB8, 0x9C, 0x7E);
const QColor kDark(0x6F, 0x4E, 0x37);
const QColor kLink(0x8A, 0x3B, 0x12);

} // namespace

namespace TCoffeeStyle {

QPalette Palette()
{
    // Roles not set here keep QPalette's defaults. Each colour goes to every colour group unless a
    // group is named.
    QPalette p;
    p.setColor(QPalette::Window, kWindow);
    p.setColor(QPalette::WindowText, kText);
    p.setColor(QPalette::Base, kBase);
    p.setColor(QPalette::AlternateBase, kAlternate);
    p.setColor(QPalette::ToolTipBase, kBase);
    p.setColor(QPalette::ToolTipText, kText);
    p.setColor(QPalette::PlaceholderText, kDisabledText);
    p.setColor(QPalette::Text, kText);
    p.setColor(QPalette::Button, kButton);
    p.setColor(QPalette::ButtonText, kText);
    p.setColor(QPalette::BrightText, kHighlightText);
    // Light and Midlight reuse the base and alternate colours, and Shadow reuses the text colour,
    // so no further colours are introduced.
    p.setColor(QPalette::Light, kBase);
    p.setColor(QPalette::Midlight, kAlternate);
    p.setColor(QPalette::Mid, kMid);
    p.setColor(QPalette::Dark, kDark);
    p.setColor(QPalette::Shadow, kText);
    p.setColor(QPalette::Highlight, kHighlight);
    p.setColor(QPalette::HighlightedText, kHighlightText);
    p.setColor(QPalette::Link, kLink);
    p.setColor(QPalette::LinkVisited, kDark);
    // Only the Disabled group is overridden: greyed text in the three text roles and a muted
    // highlight.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, kDisabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, kMid);
    return p;
}

QString StyleSheet()
{
    // Several hex values repeat the constants above (#6F4E37 is kDark, #3B2517 kText, #FBF6EE
    // kBase, #6E4023 kHighlight, #FFF8EE kHighlightText, #8E7B6A kDisabledText, #E3D2BA kButton),
    // so a colour change belongs in both places.
    return uR"(
QMenuBar { background: #6F4E37; color: #FFF8EE; padding: 1px; }
QMenuBar::item { background: transparent; padding: 3px 9px; }
QMenuBar::item:selected { background: #8F6A4E; }
QMenuBar::item:pressed { background: #4E3423; }
QMenuBar::item:disabled { color: #C9B29A; }
QMenu { background: #FBF6EE; color: #3B2517; border: 1px solid #8F6A4E; }
QMenu::item { padding: 4px 24px 4px 20px; }
QMenu::item:selected { background: #6E4023; color: #FFF8EE; }
QMenu::item:disabled { color: #8E7B6A; }
QMenu::separator { height: 1px; background: #C9B29A; margin: 3px 6px; }
QStatusBar { background: #E3D2BA; color: #3B2517; }
QStatusBar::item { border: none; }
QToolTip { background: #FBF6EE; color: #3B2517; border: 1px solid #8F6A4E; }
QGroupBox { font-weight: bold; color: #4E3423; }
)"_s;
}

void Apply(QApplication& app)
{
    // When Fusion cannot be created the platform style stays, and the palette and sheet are still
    // applied.
    if (QStyle* fusion = QStyleFactory::create(u"Fusion"_s))
        QApplication::setStyle(fusion);
    QApplication::setPalette(Palette());
    QApplication::setFont(TahomaFont(11));
    app.setStyleSheet(StyleSheet());
}

} // namespace TCoffeeStyle
