/*
 * Opens the program's database for the data module. It uses either a MariaDB server chosen by the
 * INI file's [connect] section or an embedded server over the working folder's data, and keeps the
 * last login in the INI file. openDatabase throws; the constructors turn its TError into
 * ErrorConnection, ConnectionError and its footer, and set Terminate from them. When the server
 * lacks the named database, openDatabase sets MissingServerDatabase, which CreateServerDatabase
 * requires before it creates the database and reconnects. PrepareIfEmbedded is a separate call
 * that loads a one-time SQL script into the embedded database.
 */
#include "database/TDM.h"

#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/TIniFile.h"
#include "database/TAppDefaults.h"
#include "database/TDataFolder.h"
#include "database/TDatabaseSetup.h"
#include "database/TDbError.h"
#include "database/TDbErrorCodes.h"
#include "database/TDbErrorText.h"
#include "database/TEmbeddedServer.h"
#include "database/TFreshScript.h"
#include "database/TInnoDbCheckpoint.h"
#include "database/TServerSetup.h"
#include "database/rules/TMasterDataRules.h"
#include "database/rules/TWorkRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// Section and key names: kMain and kLastLogin for the last login, kConnect for the server
// settings.
const QString kMain = QStringLiteral("Main");
const QString kLastLogin = QStringLiteral("LastLogin");
const QString kConnect = QStringLiteral("connect");

} // namespace

TDM::TDM(const TOptions& options)
    : m_programFile(options.programFile)
{
    // The INI file is found from the program's path, and the last login is read before opening, so
    // it is set even when opening fails.
    IniFileName = TIniFile::ProgramIniFileName(options.programFile);
    LoggedUser.Login = TIniFile(IniFileName).ReadString(kMain, kLastLogin);
    // Datasets are made before opening, so they exist, closed, when opening fails; the destructor
    // closes them either way.
    createDataSets();

    try {
        openDatabase(options);
    } catch (const TError& e) {
        ConnectionError = e.message();
        ConnectionErrorFooter = e.footer();
        ErrorConnection = true;
    }
    // On the server path a helper that reports no connection sets ErrorConnection without
    // throwing, so Terminate covers both kinds of failure.
    Terminate = ErrorConnection;
}

TDM::TDM(const TConnectionSettings& settings)
{
    createDataSets();
    try {
        // mc is opened directly and My is built without an INI file name; IniFileName stays empty
        // and no set-up runs.
        mc.setSettings(settings);
        mc.open();
        My = std::make_unique<TMyHelper>(mc);
    } catch (const TError& e) {
        ConnectionError = e.message();
        ConnectionErrorFooter = e.footer();
        ErrorConnection = true;
    }
    Terminate = ErrorConnection;
}

TDM::~TDM()
{
    // Without an INI file (the settings constructor) there is no last login to keep.
    if (!IniFileName.isEmpty()) {
        try {
            TIniFile(IniFileName).WriteString(kMain, kLastLogin, LoggedUser.Login);
        } catch (const TError&) {
            // A read-only program folder must not stop the program from closing.
        }
    }
    // Datasets are closed while My and mc still exist; members are destroyed only after this body.
    for (TDataSet* dataSet : DataSets())
        dataSet->Close();
    My.reset();
}

void TDM::openDatabase(const TOptions& options)
{
    // A [connect] section with server=1 moves the program to a MariaDB server.
    const TIniFile ini(IniFileName);
    // UsesServer throws for an unreadable [connect] setting, and the constructor reports that like
    // any failed connection.
    const bool useServer = UsesServer(ini);
    TConnectionSettings settings;
    settings.database = TDatabaseSetup::databaseName();
    settings.user = TAppDefaults::instance().serverUser();
    settings.password = TAppDefaults::instance().serverPassword();
    if (useServer) {
        settings.kind = TConnectionSettings::Kind::Server;
        TEmbeddedServer::startClientOnly();
        mc.setSettings(settings);
        if (options.log)
            options.log(QStringLiteral("Łączenie z serwerem bazy danych"));
        try {
            My = std::make_unique<TMyHelper>(mc, IniFileName);
        } catch (const TError& e) {
            // Said by its cause when the server gave one; where the settings
            // are follows, the password never shows.
            const auto* db = dynamic_cast<const TDbError*>(&e);
            // Code 0 stands for an error that is not a TDbError.
            const unsigned int code = db ? db->code() : 0;
            const TConnectionSettings tried = mc.settings();
            // Recorded before rethrowing, so CreateServerDatabase may still run after the
            // constructor's catch.
            MissingServerDatabase = code == TDbErrorCode::BadDatabase;
            throw TError(
                TDbErrorText::ConnectFailure(code, e.message(), tried.host, tried.port, tried.user, tried.database),
                ServerSettingsText(ini) + (e.footer().isEmpty() ? QString() : u'\n' + e.footer()));
        }
        ErrorConnection = My->ErrorConnection;
        if (ErrorConnection) {
            ConnectionError = QStringLiteral("Brak połączenia z serwerem bazy danych.");
            ConnectionErrorFooter = ServerSettingsText(ini);
        }
        // The server path ends here, with no data folder, no embedded server and no table set-up.
        return;
    }

    const QString workDir = options.workDir.isEmpty() ? QDir::currentPath() : options.workDir;
    if (!options.createDatabase) {
        // Example: workDir /w gives /w/data, and the database is looked for as a subfolder under
        // its lower-case name.
        const QString dataDir = QDir(workDir).absoluteFilePath(QStringLiteral("data"));
        const TDataFolder folder(dataDir);
        // A new or half-made folder, or one without the database's subfolder, is refused rather
        // than filled with an empty database.
        if (folder.isNew() || folder.isHalfMade() || !QDir(dataDir).exists(TDatabaseSetup::databaseName().toLower()))
            throw TError(
                QStringLiteral("Brak bazy danych programu w folderze %1.").arg(QDir::toNativeSeparators(dataDir)),
                QStringLiteral("Polecenie nie zakłada nowej bazy. Proszę podać folder danych opcją --data "
                               "albo najpierw uruchomić program Brenvik S."));
    }
    // The embedded server is started once per process; a later TDM reuses it.
    if (!TEmbeddedServer::isStarted()) {
        if (options.log)
            options.log(QStringLiteral("Uruchamianie bazy danych"));
        TEmbeddedServer::start(workDir);
        // start may move an unfinished data folder aside; its new place is reported when a log is
        // given.
        if (options.log && !TEmbeddedServer::setAsidePath().isEmpty())
            options.log(QStringLiteral("Niedokończony folder danych przeniesiono do %1")
                            .arg(QDir::toNativeSeparators(TEmbeddedServer::setAsidePath())));
    }
    // The data folder may be new: make the server's and the program's tables
    // first, on the live connection before any database is selected.
    TConnectionSettings serverOnly = settings;
    serverOnly.database.clear();
    mc.setSettings(serverOnly);
    mc.open();
    const auto engine
        = mc.execute(QStringLiteral("SELECT SUPPORT FROM information_schema.ENGINES WHERE ENGINE = 'InnoDB'"));
    // A missing InnoDB row gives an empty support value, which is refused like NO or DISABLED.
    const QString support = engine.first().isEmpty() ? QString() : engine.first().value(0, 0).toString();
    if (support != QStringLiteral("YES") && support != QStringLiteral("DEFAULT"))
        throw TError(QStringLiteral("Nie można uruchomić bazy danych w folderze %1.")
                         .arg(QDir::toNativeSeparators(TEmbeddedServer::dataDir())),
            QStringLiteral("Pliki bazy mogą być uszkodzone. Proszę odtworzyć bazę z kopii zapasowej."));
    // System tables come before the program's database, and ensureDatabase leaves the database
    // selected so the helper works in it.
    TDatabaseSetup::ensureSystemTables(mc, options.log);
    TDatabaseSetup::ensureDatabase(mc, settings.database, options.log); // selects the database
    My = std::make_unique<TMyHelper>(mc, IniFileName);
    ErrorConnection = My->ErrorConnection;
}

void TDM::CreateServerDatabase(const TLogFN& log)
{
    // Only valid after a start that found the server without the named database.
    if (!MissingServerDatabase)
        throw TError(QStringLiteral("Baza danych na serwerze już istnieje."));
    // The settings of the last attempt: server, account and the database's name.
    const TConnectionSettings settings = mc.settings();
    TConnectionSettings serverOnly = settings;
    serverOnly.database.clear();
    // The connection is reopened without a database, since the one named in the settings does not
    // exist yet.
    mc.close();
    mc.setSettings(serverOnly);
    mc.open();
    TServerSetup::CreateDatabase(mc, settings.database, log);
    mc.close();
    mc.setSettings(settings);
    My = std::make_unique<TMyHelper>(mc, IniFileName);
    ErrorConnection = My->ErrorConnection;
    // The errors of the failed start are cleared, and Terminate follows the new connection's
    // state.
    ConnectionError.clear();
    ConnectionErrorFooter.clear();
    MissingServerDatabase = false;
    Terminate = ErrorConnection;
}

bool TDM::UsesServer(const TIniFile& ini)
{
    // No [connect] section means the local embedded database.
    if (!ini.SectionExists(kConnect))
        return false;
    // A section that is there but unreadable must not quietly open a new, empty
    // local database: the user would take the data for lost.
    const QString text = ini.ReadString(kConnect, QStringLiteral("server"));
    // A missing value and an unreadable one both give no value here and are refused.
    const std::optional<bool> server = TIniFile::ParseBool(text);
    if (!server)
        throw TError(QStringLiteral("Nie można odczytać ustawienia połączenia z bazą danych."),
            QStringLiteral("Plik %1, sekcja [connect], ustawienie server = „%2”: proszę wpisać 1 (serwer bazy "
                           "danych) albo 0 (baza w folderze programu).")
                .arg(QDir::toNativeSeparators(ini.fileName()), text));
    return *server;
}

QString TDM::ServerSettingsText(const TIniFile& ini)
{
    // The password key is never read, so it cannot appear in the message.
    return QStringLiteral("Plik %1, sekcja [connect]: host = %2, port = %3, base = %4, user = %5.")
        .arg(QDir::toNativeSeparators(ini.fileName()), ini.ReadString(kConnect, QStringLiteral("host")),
            ini.ReadString(kConnect, QStringLiteral("port")), ini.ReadString(kConnect, QStringLiteral("base")),
            ini.ReadString(kConnect, QStringLiteral("user")));
}

QString TDM::FreshScriptPath() const
{
    // Example: a program at /a/bin/prog gives /a/sql/fresh.sql, with cleanPath removing the "..".
    const QDir programDir = QFileInfo(m_programFile).absoluteDir();
    return QDir::cleanPath(programDir.absoluteFilePath(QStringLiteral("../sql/fresh.sql")));
}

bool TDM::PrepareIfEmbedded(const QStringList& arguments)
{
    // Only the first argument is checked; a server connection or a missing script means a normal
    // start.
    if (arguments.isEmpty() || arguments.constFirst() != QStringLiteral("prepare") || !mc.isEmbedded())
        return false;
    const QString script = FreshScriptPath();
    if (!QFile::exists(script))
        return false;
    mc.open();
    // The script may make Work again (without its triggers) or write it in
    // bulk: until the set-up has run over it, a start finds the database unfinished.
    TDatabaseSetup::markUnfinished(mc);
    TFreshScript(mc).RunFile(script);
    TDatabaseSetup::runSchema(mc);
    TDatabaseSetup::markComplete(mc);
    // The script may have created tables: flushed, a later crash cannot lose them.
    TInnoDbCheckpoint::Run(mc);
    // The script is removed only after every step succeeded; if removal fails, the error is thrown
    // with the data already loaded.
    if (!QFile::remove(script))
        throw TError(QStringLiteral("Nie można usunąć pliku %1.").arg(QDir::toNativeSeparators(script)),
            QStringLiteral("Proszę usunąć go ręcznie, aby nie został wczytany ponownie."));
    ShowInfo(QStringLiteral("Świeże dane sql\\fresh.sql wprowadzono do bazy."),
        QStringLiteral("Program zostanie zamknięty (może to potrwać minutę)."));
    mc.close();
    // Terminate ends start-up after the message, whatever the connection state.
    Terminate = true;
    return true;
}
