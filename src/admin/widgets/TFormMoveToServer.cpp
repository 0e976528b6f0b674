/*
 * Collects a MariaDB server's address and account and then carries out the move. bMoveClick
 * checks, in this order, administrator rights, that the program still runs on the embedded server,
 * the typed settings, that no other window is open and that the settings file can be switched.
 * After one question it runs TServerMove with a log that also processes events, rewrites the
 * settings for the server and calls EndRun. m_busy stays true for the whole copy and makes reject
 * refuse to close the window.
 */
#include "admin/widgets/TFormMoveToServer.h"

#include "admin/TServerMove.h"
#include "admin/widgets/AdminPictures.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/widgets/PasswordEdit.h"
#include "common/widgets/ShellLook.h"
#include "common/widgets/TFrameSmartLog.h"
#include "common/widgets/TWindowOperation.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"
#include "database/TLongStatements.h"
#include "database/TMyConnection.h"
#include "database/TRights.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* field(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

TFormMoveToServer::TFormMoveToServer(TDM& dm, QWidget* parent)
    : QDialog(parent)
    , DM(dm)
{
    setObjectName(u"FormMoveToServer"_s);
    setWindowTitle(u"Przenieś dane na serwer"_s);
    setWindowFlags(kFixedDialogFlags);
    setFont(TahomaFont(11));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    QWidget* top = nullptr;
    QHBoxLayout* topRow = ExplanationPanel(this, u"imgServer"_s, u"⇪"_s, &top);
    topRow->addWidget(ExplanationText(top,
                          u"Dane programu zostaną skopiowane do pustej bazy na serwerze\n"
                          u"MariaDB i porównane tabela po tabeli. Potem program zakończy\n"
                          u"pracę, a przy następnym uruchomieniu połączy się z serwerem.\n"
                          u"\n"
                          u"Dotychczasowe dane lokalne zostaną odłożone bez zmian\n"
                          u"do folderu „data-przed-przeniesieniem-…”."_s),
        1);
    layout->addWidget(top);

    auto* form = new QFormLayout;
    eHost = field(this, u"eHost"_s);
    ePort = field(this, u"ePort"_s, u"3306"_s);
    // The validator keeps typing within 1 to 65535. TypedSettings still checks the range, because
    // an empty or partly typed text can remain in the field.
    ePort->setValidator(new QIntValidator(1, 65535, ePort));
    ePort->setMaximumWidth(80);
    eBase = field(this, u"eBase"_s, u"BrenvikS"_s);
    eUser = field(this, u"eUser"_s);
    ePass = field(this, u"ePass"_s);
    MakePasswordEdit(ePass);
    form->addRow(u"&Serwer:"_s, eHost);
    form->addRow(u"P&ort:"_s, ePort);
    form->addRow(u"&Baza danych:"_s, eBase);
    form->addRow(u"&Konto serwera:"_s, eUser);
    form->addRow(u"&Hasło:"_s, ePass);
    layout->addLayout(form);

    Log = new TFrameSmartLog(this);
    Log->setObjectName(u"Log"_s);
    Log->setMinimumHeight(120);
    layout->addWidget(Log, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bMove = new QPushButton(u"&Przenieś dane"_s, this);
    bMove->setObjectName(u"bMove"_s);
    bMove->setDefault(true);
    bClose = new QPushButton(u"&Zamknij"_s, this);
    bClose->setObjectName(u"bClose"_s);
    bClose->setAutoDefault(false);
    buttons->addWidget(bMove);
    buttons->addWidget(bClose);
    layout->addLayout(buttons);
    connect(bMove, &QPushButton::clicked, this, &TFormMoveToServer::bMoveClick);
    // Close goes through the overridden reject, so a move that is still running cannot be closed
    // from this button either.
    connect(bClose, &QPushButton::clicked, this, &TFormMoveToServer::reject);
    resize(600, 520);
}

int TFormMoveToServer::Run()
{
    eHost->setFocus();
    exec();
    // The result of exec is ignored; 1 is returned in every case.
    return 1;
}

void TFormMoveToServer::reject()
{
    // The copy lets events through for the log: Esc must not hide a window
    // whose move is still running.
    if (!m_busy)
        QDialog::reject();
}

TConnectionSettings TFormMoveToServer::TypedSettings() const
{
    TConnectionSettings server;
    server.kind = TConnectionSettings::Kind::Server;
    server.host = eHost->text().trimmed();
    // toUInt gives 0 for an empty or non-numeric text, which the range check below then rejects.
    // For example, an empty field gives 0, and the error mentions 3306.
    server.port = ePort->text().trimmed().toUInt();
    server.database = eBase->text().trimmed();
    server.user = eUser->text().trimmed();
    // The password is not trimmed, so leading or trailing spaces stay part of it; an empty
    // password is accepted.
    server.password = ePass->text();
    // The checks run in the order of the fields, so the first missing field is the one reported.
    if (server.host.isEmpty())
        throw TError(u"Proszę podać nazwę albo adres serwera."_s);
    if (server.port < 1 || server.port > 65535)
        throw TError(
            u"Proszę podać port serwera: liczbę od 1 do 65535."_s, u"Serwer MariaDB zwykle słucha na porcie 3306."_s);
    if (server.database.isEmpty())
        throw TError(u"Proszę podać nazwę bazy danych na serwerze."_s);
    if (server.user.isEmpty())
        throw TError(u"Proszę podać konto serwera."_s);
    return server;
}

QStringList TFormMoveToServer::OtherOpenWindows() const
{
    QStringList titles;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Skipped are this window, hidden windows, the main window (matched by object name),
        // popups and tooltips. Windows without a title are not listed either.
        if (window == this || !window->isVisible() || window->objectName() == u"FormMain"_s
            || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            continue;
        if (!window->windowTitle().isEmpty())
            titles.append(u"„%1”"_s.arg(window->windowTitle()));
    }
    return titles;
}

void TFormMoveToServer::bMoveClick()
{
    try {
        // Each refusal is thrown as a TError, so the catch below both writes it to the log and
        // shows it.
        if (!TRights::AdministrationEnabled(DM.LoggedUser))
            throw TError(u"Dane na serwer może przenieść tylko administrator."_s);
        const QString dataDir = TEmbeddedServer::dataDir();
        // A non-empty server host means the program already works on a server, and an empty data
        // directory means there is no embedded data to move. In the second case the message shows
        // an empty host.
        if (!DM.mc.serverHost().isEmpty() || dataDir.isEmpty())
            throw TError(u"Program pracuje już na serwerze bazy danych %1."_s.arg(DM.mc.serverHost()));
        const TConnectionSettings server = TypedSettings();
        const QStringList open = OtherOpenWindows();
        if (!open.isEmpty())
            throw TError(u"Proszę najpierw zamknąć pozostałe okna programu: %1."_s.arg(open.join(u", "_s)),
                u"To, co wpisano by w nich po skopiowaniu danych, nie trafiłoby na serwer."_s);
        // This runs before the question, so a settings file that cannot be switched stops the move
        // before any copying.
        TServerMove::RequireSettingsCanSwitch(DM.IniFileName);
        if (!AskYesNo(u"Czy przenieść dane na serwer %1, do bazy „%2”?"_s.arg(server.host, server.database),
                u"Program zakończy potem pracę; przy następnym uruchomieniu połączy się z serwerem."_s))
            return;

        // The log is cleared only once the move is confirmed, so a refused attempt keeps the
        // previous log visible.
        Log->Memo()->clear();
        {
            // QScopedValueRollback sets m_busy and restores it at the end of the block, also when
            // TServerMove throws.
            const QScopedValueRollback busy(m_busy, true);
            const TWindowOperation operation(u"przenoszenie danych na serwer"_s, {bMove, bClose});
            const TLongStatements longStatements;
            const auto log = [this](const QString& line) {
                Log->Log(line);
                // Between log lines this repaints and handles other queued events, while keyboard
                // and mouse input are excluded.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            };
            // Run receives the folder that contains the data directory; for example, "/x/data"
            // gives "/x".
            TServerMove(DM.mc, server, log).Run(QFileInfo(dataDir).absolutePath());
            // The settings are switched only if Run returned without throwing, so a failed copy
            // leaves the program on its embedded data.
            TServerMove::SwitchToServer(DM.IniFileName, server, dataDir);
            log(u"Przeniesiono."_s);
        }
        ShowInfo(u"Przeniesiono dane na serwer %1, do bazy „%2”."_s.arg(server.host, server.database),
            u"Program zakończy teraz pracę. Przy następnym uruchomieniu połączy się z serwerem; dotychczasowe dane "
            u"lokalne zostaną odłożone bez zmian do folderu „data-przed-przeniesieniem-…”."_s);
        // The dialog is accepted before EndRun is called; when EndRun is unset, the program simply
        // keeps running.
        accept();
        if (EndRun)
            EndRun();
    } catch (const TAbort&) {
    } catch (const TError& e) {
        // Only a TError is logged and shown; a TAbort is caught just above without any log line or
        // message.
        Log->Log(e.message());
        ShowError(e.message(), e.footer());
    }
}
