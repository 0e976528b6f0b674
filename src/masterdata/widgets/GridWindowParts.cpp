/*
 * Shared helpers for master-data windows: a wrapper that turns command exceptions into messages, a
 * menu-entry builder, and an export menu bound to a grid.
 */
#include "masterdata/widgets/GridWindowParts.h"

#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "grid/export/widgets/ExportGridView.h"
#include "grid/widgets/TDataGrid.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

bool RunCommand(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const TAbort&) {
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

QAction* AddMenuEntry(QMenu* menu, const QString& objectName, const QString& caption, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    action->setToolTip(caption);
    action->setStatusTip(caption);
    return action;
}

QMenu* AddExportMenu(QMenuBar* bar, TDataGrid* grid, const QString& prefix)
{
    QMenu* menu = bar->addMenu(u"Eksport"_s);
    menu->setObjectName(u"mExport"_s);
    const auto add = [&](const QString& name, const QString& caption, const QKeySequence& key, int format) {
        QAction* action = AddMenuEntry(menu, name, caption, key);
        // The shortcut works while any part of the window has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        // The grid is the connection's context, so the connection ends when the grid is destroyed.
        // An export error is shown by RunCommand and goes no further.
        QObject::connect(action, &QAction::triggered, grid,
            [grid, prefix, format] { RunCommand([&] { ExportGrid(*grid, prefix, format); }); });
    };
    // The last argument is the file type passed to ExportGrid as the preselected one.
    add(u"bExportXLS"_s, u"Plik MS Excel (XLS)"_s, QKeySequence(Qt::CTRL | Qt::Key_1), 3);
    add(u"bExportTXT"_s, u"Plik tekstowy (TXT)"_s, QKeySequence(Qt::CTRL | Qt::Key_2), 4);
    return menu;
}
