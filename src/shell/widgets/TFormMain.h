#pragma once

#include "shell/TMainIniSettings.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class TDM;
class TWindowRegistry;

/// The main window: the menu from which every other window is opened and a
/// status bar naming the operator and the database server. Closing it ends the
/// run (Closed is emitted once the close was accepted).
///
/// It keeps settings of two other windows in the INI file, through properties
/// those windows declare: FormWork "ColorizeSlow", "ColorIllness",
/// "ColorHolidays" (bool) and FormReport1 "Preview" (bool), "Date1", "Date2"
/// (QDate; an invalid date is an empty field). A missing window or property is
/// left out.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    /// Neither dm nor registry is owned; both outlive the window.
    TFormMain(TDM& dm, TWindowRegistry& registry, QWidget* parent = nullptr);

    /// Enables each menu entry whose window exists; the entries of
    /// "Administracja" only when administration is allowed. Start-up calls it
    /// once every window is made.
    void UpdateMenuEntries();
    /// Enables the "Administracja" submenu (the logged operator's rights decide).
    void SetAdministrationEnabled(bool enabled);
    bool AdministrationEnabled() const { return m_administration; }

    /// First activation only: INI settings, then the welcome window on the first run.
    void FormActivate();
    void LoadIniSettings();
    void SaveIniSettings();
    /// The closing question: asked only when Param "AskOnExit" is exactly "Y".
    bool FormCloseQuery();
    /// Ends the run as closing does, without the question: for a run that
    /// must not go on (its data moved elsewhere).
    void EndRun();

    QLabel* StatusPanel(int index) const;

    /// Where "Instrukcja" looks for the manual after the working folder: the
    /// program's own folder, where the build and the package put it.
    QString ProgramFolder;

signals:
    void Closed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void buildMenu();
    TMainIniSettings currentSettings() const;
    void applySettings(const TMainIniSettings& settings);
    bool GetSetFirstTimeRun();
    /// Runs a menu command; errors reach the user as the error dialog.
    void guarded(const std::function<void()>& command);

    void bWorkClick();
    void bQuitClick();
    void bReportClick(int kind);
    void bManualClick();
    void bGotoWWWClick();
    void openWindow(const QString& window);

    TDM& DM;
    TWindowRegistry& m_registry;
    QMenu* bAdministration = nullptr;
    QLabel* m_panel[2] = {nullptr, nullptr};
    bool once = false;
    bool m_centred = false;
    bool m_administration = false;
};
