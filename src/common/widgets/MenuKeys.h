#pragma once

#include <QSet>
#include <QString>

class QMenu;
class QMenuBar;
class QWidget;

/// Keyboard access to menus as on other desktops: Alt+letter opens a menu and
/// the letter chooses an entry in it, F10 opens the first menu.

/// `caption` with "&" before the first letter not in `used` (word starts
/// first, then any letter or digit, A–Z and 0–9 only, as every keyboard types
/// them); the letter goes into `used` (in lower case). A caption with an
/// "&" already, or without a free letter, comes back as it is.
QString WithAccelerator(const QString& caption, QSet<QChar>& used);

/// Gives the bar's menus and, level by level, their entries accelerators, each
/// unique among its neighbours. Texts are changed, object names are not.
void AddMenuAccelerators(QMenuBar* bar);
void AddMenuAccelerators(QMenu* menu);

/// A window's menu bar the keyboard reaches: accelerators as above, and F10
/// anywhere in `window` opens the bar's first enabled menu.
void AddMenuKeys(QMenuBar* bar, QWidget* window);
