/*
 * The main window builds its menu from MainMenuLayout and wires each entry by object name to a
 * click handler, a report kind or a registry window. UpdateMenuEntries recomputes which entries
 * are enabled from the registry, the server host and the administration flag, which
 * SetAdministrationEnabled sets. The first activation copies INI settings into the FormWork and
 * FormReport1 windows through their properties and may open the welcome window. Closing asks the
 * optional question, saves those settings, hides the window and emits Closed. Menu commands run
 * through guarded, which turns exceptions into error dialogs.
 */
#include "shell/widgets/TFormMain.h"

#include "common/CommonUtils.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/Progress.h"
#include "common/TIniFile.h"
#include "common/widgets/MenuKeys.h"
#include "common/widgets/ShellLook.h"
#include "database/TDM.h"
#include "shell/TMainMenuLayout.h"
#include "shell/widgets/TWindowRegistry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace {

// Registry names of the windows whose settings and commands this window drives.
const QString kFormWork = u"FormWork"_s;
const QString kFormReport1 = u"FormReport1"_s;
const QString kFormIntro = u"FormIntro"_s;

// nullopt for a missing window or an undeclared property, so the setting stays unset rather than
// false. For example, a FormWork without "ColorIllness" gives ColorIllness = nullopt.
std::optional<bool> boolProperty(const QWidget* window, const char* name)
{
    if (!window)
        return std::nullopt;
    const QVariant value = window->property(name);
    return value.isValid() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

// A declared property holding an invalid QDate still gives a value, the invalid date, which the
// header calls an empty field.
std::optional<QDate> dateProperty(const QWidget* window, const char* name)
{
    if (!window)
        return std::nullopt;
    const QVariant value = window->property(name);
    return value.isValid() ? std::optional<QDate>(value.toDate()) : std::nullopt;
}

// Writes only when both the window and the value exist; a nullopt leaves the window's property as
// it was.
template<typename T> void putProperty(QWidget* window, const char* name, const std::optional<T>& value)
{
    if (window && value)
        window->setProperty(name, QVariant::fromValue(*value));
}

} // namespace

TFormMain::TFormMain(TDM& dm, TWindowRegistry& registry, QWidget* parent)
    : QMainWindow(parent)
    , DM(dm)
    , m_registry(registry)
{
    // Public, so start-up may replace it after construction; it is read only when the manual is
    // opened.
    ProgramFolder = QCoreApplication::applicationDirPath();
    setObjectName(u"FormMain"_s);
    setWindowTitle(u"Brenvik S"_s);
    // No maximize button; together with the fixed size, the window cannot be resized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint);
    setFont(TahomaFont(11));

    auto* client = new QWidget(this);
    client->setObjectName(u"Client"_s);
    setCentralWidget(client);
    buildMenu();

    auto* bar = new QStatusBar(this);
    bar->setObjectName(u"StatusBar"_s);
    bar->setSizeGripEnabled(false);
    // Panel 0 (bold) names the operator and panel 1 the server; StatusPanel(int) hands them out.
    for (int i = 0; i < 2; ++i) {
        m_panel[i] = new QLabel(bar);
        m_panel[i]->setObjectName(u"StatusPanel%1"_s.arg(i + 1));
        m_panel[i]->setFixedWidth(160);
        m_panel[i]->setAlignment(Qt::AlignCenter);
        m_panel[i]->setFrameShape(QFrame::Panel);
        m_panel[i]->setFrameShadow(QFrame::Sunken);
        m_panel[i]->setFont(TahomaFont(11, i == 0));
        bar->addWidget(m_panel[i]);
    }
    setStatusBar(bar);

    setFixedSize(474, 167);
    // Reads DM.LoggedUser once, at construction. The panels keep that text and are not rewritten
    // later.
    FormCreate();
    UpdateMenuEntries();
}

void TFormMain::FormCreate()
{
    m_panel[0]->setText(u"zalogowany: %1"_s.arg(DM.LoggedUser.Login));
    const QString server = DM.mc.serverHost();
    // An empty host means no server, shown as "LOKALNY".
    m_panel[1]->setText(u"serwer: %1"_s.arg(server.isEmpty() ? u"LOKALNY"_s : server));
}

void TFormMain::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(u"MainMenu"_s);
    bar->setWindowTitle(u"Menu główne programu"_s);
    bar->setAccessibleName(u"Menu główne programu"_s);
    // Keeps the bar inside the window even where the platform has a global menu bar.
    bar->setNativeMenuBar(false);
    for (const TMainMenu& menuDef : MainMenuLayout()) {
        QMenu* menu = bar->addMenu(menuDef.caption);
        menu->setObjectName(menuDef.objectName);
        menu->menuAction()->setObjectName(menuDef.objectName);
        menu->setToolTipsVisible(true);
        // SetAdministrationEnabled dereferences this pointer, called below, so the layout must
        // contain a menu with this object name.
        if (menuDef.objectName == u"bAdministration"_s)
            bAdministration = menu;
        for (const TMainMenuEntry& e : menuDef.entries) {
            if (e.isSeparator()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(e.caption);
            // Reparented to the window so UpdateMenuEntries finds it with
            // findChild(FindDirectChildrenOnly); as a child of the menu it would not be found.
            action->setParent(this);
            action->setObjectName(e.objectName);
            action->setToolTip(e.hint);
            if (!e.shortcut.isEmpty())
                action->setShortcut(QKeySequence(e.shortcut, QKeySequence::PortableText));
            // Shortcuts work wherever the main window has the focus, menus closed.
            addAction(action);
            // Fixed command names are matched first, then a positive reportKind opens the report
            // window with that kind, and any other entry opens its named window.
            if (e.objectName == u"bWork"_s)
                connect(action, &QAction::triggered, this, &TFormMain::bWorkClick);
            else if (e.objectName == u"bQuit"_s)
                connect(action, &QAction::triggered, this, &TFormMain::bQuitClick);
            else if (e.objectName == u"bManual"_s)
                connect(action, &QAction::triggered, this, &TFormMain::bManualClick);
            else if (e.objectName == u"bGotoWWW"_s)
                connect(action, &QAction::triggered, this, &TFormMain::bGotoWWWClick);
            else if (e.reportKind > 0)
                connect(action, &QAction::triggered, this, [this, kind = e.reportKind] { bReportClick(kind); });
            else
                connect(action, &QAction::triggered, this, [this, window = e.window] { openWindow(window); });
        }
    }
    AddMenuKeys(bar, this);
    // Administration starts disabled; this call also runs the first UpdateMenuEntries.
    SetAdministrationEnabled(false);
}

void TFormMain::UpdateMenuEntries()
{
    // For example, an "Administracja" entry whose window exists stays disabled while
    // m_administration is false. An entry without a window, such as a built-in command outside
    // that menu, is always enabled.
    for (const TMainMenu& menuDef : MainMenuLayout()) {
        const bool admin = menuDef.objectName == u"bAdministration"_s;
        for (const TMainMenuEntry& e : menuDef.entries) {
            if (e.isSeparator())
                continue;
            // The actions are looked up by object name among the window's direct children, where
            // buildMenu put them; an entry with no matching action is skipped.
            auto* action = findChild<QAction*>(e.objectName, Qt::FindDirectChildrenOnly);
            if (!action)
                continue;
            // Without the window there is nothing to open; inside "Administracja"
            // the shortcut must not reach past the disabled submenu either.
            bool available = e.window.isEmpty() || m_registry.IsAvailable(e.window);
            // Data already on a server have nowhere further to move.
            if (e.objectName == u"bMoveToServer"_s)
                available = available && DM.mc.serverHost().isEmpty();
            action->setEnabled(available && (!admin || m_administration));
        }
    }
}

// Disables both the submenu and its title action in the bar. It then recomputes the entries,
// because their shortcuts are attached to the window and would otherwise still fire.
void TFormMain::SetAdministrationEnabled(bool enabled)
{
    m_administration = enabled;
    bAdministration->setEnabled(enabled);
    bAdministration->menuAction()->setEnabled(enabled);
    UpdateMenuEntries();
}

QLabel* TFormMain::StatusPanel(int index) const
{
    // Out of range gives nullptr, e.g. StatusPanel(2).
    return index >= 0 && index < 2 ? m_panel[index] : nullptr;
}

bool TFormMain::event(QEvent* event)
{
    // Runs before the base class handles activation; the once flag makes only the first activation
    // do any work.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TFormMain::showEvent(QShowEvent* event)
{
    // WA_Moved means a position was set before the show; only a window nobody placed is centred,
    // and only once.
    if (!m_centred && !testAttribute(Qt::WA_Moved)) {
        CentreOnScreen(this);
        m_centred = true;
    }
    QMainWindow::showEvent(event);
}

void TFormMain::FormActivate()
{
    if (once)
        return;
    // Set before the work, so an activation that happens while the settings load or the welcome
    // window opens does not start it again.
    once = true;
    guarded([this] {
        LoadIniSettings();
        // GetSetFirstTimeRun is reached only when the welcome window is registered, so without
        // that window the mark is never written.
        if (m_registry.Window(kFormIntro) && GetSetFirstTimeRun())
            m_registry.Open(kFormIntro);
    });
    activateWindow();
    setFocus();
}

bool TFormMain::GetSetFirstTimeRun()
{
    // Recorded before the welcome shows, so a first run that ends badly shows it only once.
    if (DM.My->GetParamS(u"FTR"_s) == u"N"_s)
        return false;
    // A read-only operator changes nothing, this mark included: the welcome
    // then shows until someone who may write has started the program.
    if (!DM.mc.isReadOnly())
        DM.My->SetParamS(u"FTR"_s, u"N"_s);
    return true;
}

TMainIniSettings TFormMain::currentSettings() const
{
    // Either window may be absent; its settings then stay nullopt.
    const QWidget* work = m_registry.Window(kFormWork);
    const QWidget* report = m_registry.Window(kFormReport1);
    TMainIniSettings s;
    s.ColorizeSlow = boolProperty(work, "ColorizeSlow");
    s.ColorIllness = boolProperty(work, "ColorIllness");
    s.ColorHolidays = boolProperty(work, "ColorHolidays");
    s.Preview = boolProperty(report, "Preview");
    s.Date1 = dateProperty(report, "Date1");
    s.Date2 = dateProperty(report, "Date2");
    return s;
}

void TFormMain::applySettings(const TMainIniSettings& s)
{
    QWidget* work = m_registry.Window(kFormWork);
    QWidget* report = m_registry.Window(kFormReport1);
    putProperty(work, "ColorizeSlow", s.ColorizeSlow);
    putProperty(work, "ColorIllness", s.ColorIllness);
    putProperty(work, "ColorHolidays", s.ColorHolidays);
    putProperty(report, "Preview", s.Preview);
    putProperty(report, "Date1", s.Date1);
    putProperty(report, "Date2", s.Date2);
}

void TFormMain::LoadIniSettings()
{
    TMainIniSettings s = currentSettings();
    // Load starts from the windows' current values, which it receives in s.
    s.Load(TIniFile(DM.IniFileName));
    applySettings(s);
}

void TFormMain::SaveIniSettings()
{
    TIniFile ini(DM.IniFileName);
    // Writes what currentSettings reads, so settings of a missing window or property are passed on
    // as nullopt.
    currentSettings().Save(ini);
}

bool TFormMain::FormCloseQuery()
{
    QString ask;
    try {
        // With no DM.My, or with a TError while reading, ask stays empty and the program closes
        // without asking.
        ask = DM.My ? DM.My->GetParamS(u"AskOnExit"_s) : QString();
    } catch (const TError&) {
        // Without the setting there is no question: the program must stay closable.
    }
    // Only the exact "Y" asks; "y" or any other value does not.
    if (ask != u"Y"_s)
        return true;
    return AskYesNo(u"Czy zamknąć program?"_s);
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        // A refused close keeps the window open and saves nothing.
        event->ignore();
        return;
    }
    // A failure to save is shown but does not stop the close.
    guarded([this] { SaveIniSettings(); });
    // Hidden rather than closed: a closed window loses its native window, and
    // the window positions are written from the windows after the main loop.
    event->ignore();
    hide();
    emit Closed();
}

void TFormMain::EndRun()
{
    // Bypasses closeEvent and its question, but saves, hides and signals just as an accepted close
    // does.
    guarded([this] { SaveIniSettings(); });
    hide();
    emit Closed();
}

void TFormMain::guarded(const std::function<void()>& command)
{
    // TAbort is caught before TError and is silently ignored. TError shows its message and footer.
    // Any other std::exception shows what(), decoded as local 8-bit. Anything else leaves this
    // method.
    try {
        command();
    } catch (const TAbort&) {
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
}

void TFormMain::bWorkClick()
{
    guarded([this] {
        // The progress scope lives until Open returns.
        TProgressScope progress(u"Aktualizacja danych w formularzu pracy."_s);
        m_registry.Open(kFormWork);
    });
}

void TFormMain::bQuitClick()
{
    // Goes through closeEvent, so the question and the saving apply.
    close();
}

void TFormMain::bReportClick(int kind)
{
    guarded([this, kind] { m_registry.Open(kFormReport1, kind); });
}

void TFormMain::bManualClick()
{
    // Without these messages the click would do nothing at all on a copy
    // without the manual, or on a desktop without a PDF viewer.
    const QString manual = ManualFilePath(QDir::currentPath(), ProgramFolder);
    if (!QFileInfo(manual).isFile()) {
        ShowWarning(u"Nie znaleziono pliku instrukcji „%1”."_s.arg(QDir::toNativeSeparators(manual)));
        return;
    }
    // A result of 0 is taken as failure to open.
    if (CommonUtils::OpenWithShell(manual) == 0)
        ShowWarning(u"Nie można otworzyć instrukcji „%1”."_s.arg(QDir::toNativeSeparators(manual)),
            u"W systemie nie ma programu do przeglądania plików PDF. Plik można otworzyć dowolną przeglądarką PDF."_s);
}

void TFormMain::bGotoWWWClick()
{
    const QString page = MakerWebPage();
    if (CommonUtils::OpenWithShell(page) == 0)
        ShowWarning(u"Nie można otworzyć strony „%1”."_s.arg(page),
            u"W systemie nie ma przeglądarki internetowej. Adres można wpisać w dowolnej przeglądarce."_s);
}

void TFormMain::openWindow(const QString& window)
{
    // Capturing window by reference holds because guarded runs the command before returning.
    guarded([this, &window] { m_registry.Open(window); });
}
