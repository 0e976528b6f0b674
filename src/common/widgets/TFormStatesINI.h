#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

/// The size a resizable window asks for when it is opened for the first time
/// (no stored rectangle), e.g. wide enough for every column of its table. It is
/// given as far as the screen allows; without it the designed size is.
void SetFirstSize(QWidget* form, const QSize& size);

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
    /// primary screen in its first size (SetFirstSize) or designed size, no
    /// larger than the screen; with one it gets the stored position, the stored
    /// size too unless its size is fixed (a dialog keeps its designed size), and
    /// the stored state. Either way it stands wholly on one screen, title bar
    /// included, and no larger than that screen: a rectangle stored on a larger
    /// or another screen is moved and shrunk onto the current one.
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
    /// Replaces the room kept around a window for the frame that the window
    /// manager adds (by default a title bar's height above it).
    void SetFrameAllowance(const QMargins& margins) { m_frame = margins; }

    /// The window whose position the persistence keeps, or null.
    static QWidget* FindForm(const QString& name);
    /// Whether the window may be resized (otherwise only its position is restored).
    static bool IsResizable(const QWidget* form);

private:
    QList<QRect> screenAreas() const;
    QRect keptOnScreen(QRect rect) const;
    QMargins frameAllowance() const;
    void ensureNames();

    QList<QRect> m_screenAreas;
    std::optional<QMargins> m_frame;
};
