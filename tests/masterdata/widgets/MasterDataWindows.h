#pragma once

// What the master-data window tests share: a data module on a fresh database
// with an administrator logged in, showing a window as a clerk would see it,
// and the window's menu entries by name.

#include "../../database/DataModuleFixture.h"

#include "database/TRights.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

inline void LogIn(TDM& dm, const QString& rights)
{
    dm.LoggedUser = {1, u"kasia"_qs, rights};
    // The datasets are switched as start-up does it for this operator.
    for (TDataSet* dataSet : dm.DataSets())
        dataSet->setReadOnly(false);
    TRights::Apply(dm.LoggedUser, dm.DataSets());
}

/// Shows the window, makes it the active one and waits until it is.
inline bool ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

inline QAction* Entry(QWidget* window, const QString& name)
{
    auto* action = window->findChild<QAction*>(name);
    if (!action)
        qWarning("no menu entry %s", qPrintable(name));
    return action;
}

/// Keeps a picture of the window when BRENVIK_SHOTS names a folder (for looking at it).
inline void SaveShot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("BRENVIK_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(name + u".png"_qs));
}
