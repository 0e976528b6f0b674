/*
 * Copies the embedded database's data to a MariaDB server and proves the copy, then offers the
 * steps that switch the program over to it. Run connects without a database and refuses a server
 * database that holds rows. It then creates or prepares that database, backs the local data up
 * into a temporary file and restores the file on the server. Finally it compares per-table row
 * counts and checksums from TableSums. The switch follows in order: RequireSettingsCanSwitch
 * before a move, SwitchToServer after Run succeeds, and SetAsideMovedData later, which finds the
 * mark file SwitchToServer leaves in the data folder.
 */
#include "admin/TServerMove.h"

#include "admin/TBackupFiles.h"
#include "admin/TBackupSql.h"
#include "common/Errors.h"
#include "common/TCommandChannel.h"
#include "common/TIniFile.h"
#include "database/PasswordCrypto.h"
#include "database/TAppDefaults.h"
#include "database/TDM.h"
#include "database/TDatabaseSetup.h"
#include "database/TDbError.h"
#include "database/TDbErrorText.h"
#include "database/TResultSet.h"
#include "database/TServerSetup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

/// Left in a data folder whose data went to a server; says so to whoever opens the folder.
const QString MovedMark = u"PRZENIESIONO-NA-SERWER.txt"_s;

// Quotes a table or column name with the same routine the backup uses for names.
QString quoted(const QString& name)
{
    return QString::fromUtf8(TBackupSql::Name(name.toUtf8()));
}

/// The connection's base tables of data, by name.
QStringList baseTables(TMyConnection& connection)
{
    const TExecResult tables = connection.execute(u"SHOW FULL TABLES WHERE Table_type = 'BASE TABLE'"_s);
    QStringList names;
    for (const QList<QVariant>& row : tables.first().rows) {
        // Tables that TDatabaseSetup counts as run-time are left out, so they are neither
        // checksummed nor taken as someone's data.
        if (!TDatabaseSetup::IsRunTimeTable(row.value(0).toString()))
            names.append(row.value(0).toString());
    }
    // Both sides list their tables in the same order, whatever case each server reports names in.
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace

TServerMove::TServerMove(TMyConnection& local, const TConnectionSettings& server, TLogFN log)
    : m_local(local)
    , m_server(server)
    , m_log(std::move(log))
{ }

QList<TServerMove::TTableSum> TServerMove::TableSums(TMyConnection& connection)
{
    QList<TTableSum> sums;
    for (const QString& table : baseTables(connection)) {
        // Every value as text (NULL marked apart from an empty text), one CRC
        // per row, folded without regard to order: the same rows give the same
        // sum on any server of the same version.
        QStringList columns;
        const TExecResult described = connection.execute(u"SHOW COLUMNS FROM "_s + quoted(table));
        // CONCAT_WS with CHAR(31) between values keeps neighbouring columns from running together:
        // 'ab','c' and 'a','bc' give different texts and so different CRCs.
        for (const QList<QVariant>& row : described.first().rows)
            columns.append(u"IFNULL(CAST(%1 AS CHAR), '\\\\N')"_s.arg(quoted(row.value(0).toString())));
        const TResultSet r = connection
                                 .execute(u"SELECT COUNT(*), COALESCE(BIT_XOR(CRC32(CONCAT_WS(CHAR(31), %1))), 0) "
                                          u"FROM %2"_s.arg(columns.join(u", "_s), quoted(table)))
                                 .first();
        // Lower-cased so that a server reporting names in a different case still matches the local
        // table in Run.
        sums.append({table.toLower(), r.value(0, 0).toLongLong(), r.value(0, 1).toLongLong()});
    }
    return sums;
}

void TServerMove::refuseFilled(TMyConnection& server)
{
    // Any table but the set-up's own that holds rows is data of someone.
    QStringList held;
    for (const QString& table : baseTables(server)) {
        const QString name = table.toLower();
        if (name == u"param"_s || name == u"reportshelper"_s || name == u"reportslist"_s)
            continue;
        const qlonglong rows
            = server.execute(u"SELECT COUNT(*) FROM "_s + quoted(table)).first().value(0, 0).toLongLong();
        // Collected as, for example, "worker: 12", so the error lists every filled table at once.
        if (rows > 0)
            held.append(u"%1: %2"_s.arg(name).arg(rows));
    }
    if (!held.isEmpty())
        throw TError(u"Baza danych „%1” na serwerze %2 nie jest pusta (%3). Dane nie zostały przeniesione."_s.arg(
                         m_server.database, m_server.host, held.join(u", "_s)),
            u"Program nie łączy danych dwóch baz. Proszę podać inną, pustą bazę albo opróżnić tę na serwerze."_s);
}

void TServerMove::Run(const QString& scratchFolder)
{
    TConnectionSettings serverOnly = m_server;
    // Connect without a database: it may not exist yet, and HasSchema decides that next.
    serverOnly.database.clear();
    TMyConnection server;
    server.setSettings(serverOnly);
    try {
        server.open();
    } catch (const TDbError& e) {
        throw TError(TDbErrorText::ConnectFailure(
            e.code(), e.message(), m_server.host, m_server.port, m_server.user, m_server.database));
    }
    // A name from outside is checked before anything is done with it.
    const QString database = TDatabaseSetup::QuotedName(m_server.database);
    // Only a database this run created is dropped when the move fails.
    const bool existed = TDatabaseSetup::HasSchema(server, m_server.database);
    if (existed) {
        server.selectDatabase(m_server.database);
        refuseFilled(server);
    }
    if (m_log)
        m_log(existed ? u"Przygotowanie bazy na serwerze"_s : u"Tworzenie bazy na serwerze"_s);
    TServerSetup::CreateDatabase(server, m_server.database, m_log);
    try {
        QTemporaryFile scratch(scratchFolder + u"/przeniesienie-XXXXXX.sql"_s);
        if (!scratch.open())
            throw TError(u"Nie można utworzyć pliku pośredniego w folderze %1."_s.arg(scratchFolder));
        // Opened only to reserve a unique name. The backup writes to that name, and the file is
        // removed when scratch goes out of scope, on success or failure.
        scratch.close();
        // The same default-constructed key is given to backup and restore, so the file written is
        // the file read back.
        const TBackupKey plain;
        if (m_log)
            m_log(u"Kopia danych lokalnych"_s);
        TBackupFiles::Backup(m_local, scratch.fileName(), plain);
        if (m_log)
            m_log(u"Odtwarzanie na serwerze"_s);
        TBackupFiles::Restore(server, scratch.fileName(), plain);
        if (m_log)
            m_log(u"Porównanie tabel"_s);
        const QList<TTableSum> here = TableSums(m_local);
        const QList<TTableSum> there = TableSums(server);
        // Every local table must have a counterpart with equal name, row count and checksum; a
        // missing one is reported with 0 server rows.
        for (const TTableSum& sum : here) {
            const auto other
                = std::find_if(there.cbegin(), there.cend(), [&](const TTableSum& s) { return s.table == sum.table; });
            if (other == there.cend() || *other != sum)
                throw TError(u"Dane tabeli %1 na serwerze różnią się od lokalnych (wierszy: %2 lokalnie, %3 na "
                             u"serwerze). Przeniesienie przerwano."_s.arg(sum.table)
                                 .arg(sum.rows)
                                 .arg(other == there.cend() ? 0 : other->rows),
                    u"Dane lokalne zostały bez zmian."_s);
        }
    } catch (...) {
        // Catches every exception, so a failure in backup, restore or the comparison still drops a
        // database made here before the error is rethrown.
        if (!existed) {
            try {
                server.execute(u"DROP DATABASE "_s + database);
            } catch (const TError&) {
                // The move's own error is the one to show.
            }
        }
        throw;
    }
}

void TServerMove::RequireSettingsCanSwitch(const QString& iniFile)
{
    // Called for its effect: when the password key cannot be had, the failure comes here, before
    // any data is moved, rather than in SwitchToServer.
    TAppDefaults::instance().passwordKeyText();
    const QFileInfo file(iniFile);
    // A file not yet present can be created when its folder is writable.
    const bool writable = file.exists() ? file.isWritable() : QFileInfo(file.absolutePath()).isWritable();
    if (!writable)
        throw TError(u"Nie można zapisać ustawień połączenia w pliku %1. Dane nie zostały przeniesione."_s.arg(
                         QDir::toNativeSeparators(iniFile)),
            u"Proszę przenieść dane jako użytkownik, który może zmienić ten plik."_s);
}

void TServerMove::SwitchToServer(const QString& iniFile, const TConnectionSettings& server, const QString& dataDir)
{
    TIniFile ini(iniFile);
    ini.BeginUpdate();
    ini.WriteString(u"connect"_s, u"server"_s, u"1"_s);
    ini.WriteString(u"connect"_s, u"host"_s, server.host);
    ini.WriteInteger(u"connect"_s, u"port"_s, int(server.port));
    ini.WriteString(u"connect"_s, u"base"_s, server.database);
    ini.WriteString(u"connect"_s, u"user"_s, server.user);
    ini.WriteString(u"connect"_s, u"pass"_s,
        PasswordCrypto::EncryptPassword(server.password, TAppDefaults::instance().passwordKeyText()));
    ini.WriteString(u"connect"_s, u"code"_s, u"1"_s);
    ini.EndUpdate();

    QFile mark(QDir(dataDir).filePath(MovedMark));
    // The mark is written only when the file opens; the settings are already switched either way.
    if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        mark.write(u"Dane z tego folderu przeniesiono %1 na serwer %2, do bazy „%3”.\n"
                   u"Program łączy się z serwerem (plik %4, sekcja [connect]).\n"_s
                       .arg(QDateTime::currentDateTime().toString(u"dd.MM.yyyy HH:mm"_s), server.host, server.database,
                           QDir::toNativeSeparators(iniFile))
                       .toUtf8());
    }
}

QString TServerMove::SetAsideMovedData(const QString& dataDir, const QString& iniFile)
{
    if (!QFileInfo::exists(QDir(dataDir).filePath(MovedMark)))
        return {};
    // Settings taken back to the local data by hand keep the folder where it is.
    try {
        // Settings that cannot be read count as not using the server, so the folder stays.
        if (!TDM::UsesServer(TIniFile(iniFile)))
            return {};
    } catch (const TError&) {
        return {};
    }
    if (IsProgramRunning(dataDir))
        return {};
    const QFileInfo folder(dataDir);
    const QString aside = folder.dir().absoluteFilePath(
        u"data-przed-przeniesieniem-%1"_s.arg(QDateTime::currentDateTime().toString(u"yyyy-MM-dd_HHmmss"_s)));
    // The timestamp to the second keeps the folders of repeated moves apart; a failed rename
    // returns empty, as if nothing were set aside.
    return QDir().rename(folder.absoluteFilePath(), aside) ? aside : QString();
}
