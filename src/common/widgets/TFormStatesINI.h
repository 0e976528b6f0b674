#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

/// Keeps the position, size and state of the program's windows in the INI file:
/// Read before the main loop, Write after it. One section per window, named
/// after its object name, with "Left", "Top", "Width", "Height" (the window's
/// normal rectangle, without the frame) and "State" (0 normal, 1 minimised,
/// 2 maximised). Windows tagged kTagLeaveAlone are never touched.
///
/// A missing file or section is not an error; a file that cannot be written
/// makes Write throw TError.
class TFormStatesINI
{
public:
    /// The windows to handle, by object name (each at most 255 characters).
    /// Read and Write fill it with AutoFormNames when it is empty.
    QStringList FormNames;

    /// FormNames := the named top-level windows of the application (normal
    /// windows, dialogs, tool windows; not menus or tooltips) except those tagged
    /// kTagLeaveAlone, ordered by name: Qt keeps no creation order of windows.
    void AutoFormNames();
    void AssignFormNames(const QStringList& names);

    /// Restores every listed window: without a section it opens centred on the
    /// primary screen; with one it gets the stored position, the stored size too
    /// unless its size is fixed (a dialog keeps its designed size), is brought
    /// back onto the screen, and gets the stored state.
    void Read(const QString& fileName = {});
    /// Hides every listed window and stores it, except windows that were never
    /// placed (normal state at 0,0) or never had a native window.
    void Write(const QString& fileName = {});

    /// Empty: the program's INI file. "\name": relative to the program's folder
    /// (backslashes in the rest become folder separators). Otherwise unchanged.
    static QString FileNameFor(const QString& fileName);

    /// Replaces the screens' available areas (the first is the primary screen);
    /// an empty list goes back to the real screens.
    void SetScreenAreas(const QList<QRect>& areas) { m_screenAreas = areas; }

    /// The window whose position the persistence keeps, or null.
    static QWidget* FindForm(const QString& name);
    /// Whether the window may be resized (otherwise only its position is restored).
    static bool IsResizable(const QWidget* form);

private:
    QList<QRect> screenAreas() const;
    QRect keptOnScreen(QRect rect) const;
    void ensureNames();

    QList<QRect> m_screenAreas;
};
