#pragma once

#include <QList>
#include <QString>

/// One line of a main-window menu: an entry, or a separator line when
/// objectName is empty.
struct TMainMenuEntry
{
    QString objectName;
    QString caption;
    QString shortcut; ///< portable key text ("F9", "Ctrl+1", "Esc"); empty for none
    QString hint;
    QString window; ///< object name of the window the entry opens; empty for none
    int reportKind = 0; ///< the fixed-report kind of a report entry, 0 otherwise

    bool isSeparator() const { return objectName.isEmpty(); }
};

/// One top-level menu of the main window with its entries in order.
struct TMainMenu
{
    QString objectName;
    QString caption;
    QList<TMainMenuEntry> entries;
};

/// The main window's menu bar, left to right. It is data so that the window
/// builds it in one loop and a test can walk it.
QList<TMainMenu> MainMenuLayout();

/// The address "Strona www" opens.
QString MakerWebPage();
/// The manual's file name, "instrukcja.pdf".
QString ManualFileName();
/// The manual "Instrukcja" opens: the one in the working folder when there is
/// one, otherwise the one built or installed beside the program. When neither
/// exists, the path beside the program (where it belongs).
QString ManualFilePath(const QString& workFolder, const QString& programFolder);
