#include "admin/TBackupRestore.h"

#include "admin/TBackupCipher.h"
#include "admin/TBackupHash.h"
#include "admin/TBackupLateKeys.h"
#include "admin/TBackupNames.h"
#include "admin/TBackupScriptReader.h"
#include "admin/TBackupSql.h"
#include "admin/TBackupStatement.h"
#include "common/Cp1250.h"
#include "common/Errors.h"
#include "database/TDatabaseSetup.h"
#include "database/TDbError.h"
#include "database/TDbErrorText.h"
#include "database/TMyConnection.h"

#include <QIODevice>
#include <QSet>
#include <QStringList>

#include <mysql.h>

using namespace Qt::StringLiterals;

namespace {

using Kind = TBackupStatement::Kind;

QString Shown(const QByteArray& statement)
{
    QString text = Cp1250::decode(statement.left(120)).simplified();
    if (statement.size() > 120)
        text += u"…"_s;
    return text;
}

int Percent(qint64 done, qint64 total)
{
    return total > 0 ? int(qBound(qint64(0), done * 100 / total, qint64(100))) : 0;
}

// The session values a script may change, put back after the restore; the
// user variables it set (only the dump tool's own) are emptied.
struct TSession
{
    QList<QByteArray> names {"sql_mode", "time_zone", "foreign_key_checks", "unique_checks", "sql_notes", "autocommit"};
    QList<QByteArray> values;

    explicit TSession(TBackupSql& sql)
    {
        // Servers before 10.6.16 know no note_verbosity.
        if (!sql.Rows("SHOW SESSION VARIABLES LIKE 'note\\_verbosity'").isEmpty())
            names << "note_verbosity";
        QByteArray query = "SELECT ";
        for (qsizetype i = 0; i < names.size(); ++i)
            query += QByteArray(i ? "," : "") + "@@SESSION." + names[i];
        values = sql.Rows(query).value(0);
    }
    void Restore(TBackupSql& sql, const QString& characterSet, const QSet<QByteArray>& variables = {}) const
    {
        QByteArray statement = "SET ";
        for (qsizetype i = 0; i < values.size(); ++i) {
            QByteArray value = values.at(i);
            bool number = !value.isEmpty();
            for (const char c : value)
                number = number && c >= '0' && c <= '9';
            if (!number)
                value = "'" + value.replace('\\', "\\\\").replace('\'', "\\'") + "'";
            statement += QByteArray(i ? "," : "") + "SESSION " + names[i] + "=" + value;
        }
        for (const QByteArray& variable : variables)
            statement += ",@" + variable + "=NULL";
        mysql_set_character_set(sql.handle(), characterSet.toLatin1().constData());
        sql.Exec(statement);
    }
};

constexpr unsigned DiskFullCode = 1021; // ER_DISK_FULL

// Besides the usual codes, a table that cannot be created for want of room
// says so only through the engine's errno 135 (no room in the record file).
bool IsDiskFull(const TDbError& e)
{
    return TDbErrorText::IsDiskFull(e.code(), e.message())
        || (e.code() == 1005 && e.message().contains(u"errno: 135"_s));
}

} // namespace

TBackupRestore::TBackupRestore(TMyConnection& connection)
    : m_connection(connection)
{ }

TBackupContents TBackupRestore::Check(QIODevice& file, const TBackupKey& key, const TBackupProgressFN& progress)
{
    const qint64 size = file.size();
    TBackupInput input(file, key.password, key.encrypted);
    TBackupScriptReader reader(input);
    TBackupContents contents;
    QSet<QByteArray> created;
    QSet<QByteArray> dropped;
    QString refusal;
    QByteArray statement;
    qint64 line = 0;
    int lastPercent = -1;

    // The hash of everything before the last line, for the one our dump puts there.
    TBackupHash hash;
    QByteArray tail;
    reader.SetTap([&](const QByteArray& bytes) {
        tail += bytes;
        if (tail.size() > 8192) {
            hash.AddData(QByteArrayView(tail).first(tail.size() - 1024));
            tail = tail.right(1024);
        }
    });

    // Read to the end even after a refusal: a wrong password shows as the
    // decryption error, not as the garbage it produced.
    while (reader.Next(statement, line)) {
        ++contents.statements;
        if (reader.EndedInsideStatement())
            break;
        const TBackupStatement judged = TBackupStatement::Classify(statement);
        const QByteArray name = judged.name.toLower();
        if (refusal.isEmpty()) {
            if (reader.TooLong() || judged.kind == Kind::Refused)
                refusal = judged.refusal.isEmpty() || reader.TooLong()
                    ? u"Plik zawiera polecenie, którego odtwarzanie kopii nie wykonuje (wiersz %1): %2"_s.arg(line).arg(
                        Shown(statement))
                    : u"Plik zawiera polecenie, którego odtwarzanie kopii nie wykonuje (wiersz %1, %2): %3"_s.arg(line)
                          .arg(judged.refusal, Shown(statement));
            else if (!judged.name.isEmpty() && TBackupNames::IsReserved(judged.name))
                refusal = u"Plik używa nazwy %1 zastrzeżonej dla odtwarzania kopii (wiersz %2)."_s.arg(
                    Cp1250::decode(judged.name), QString::number(line));
            else if (judged.kind == Kind::CreateView && TBackupNames::IsProgramTable(judged.name))
                refusal = u"Plik tworzy widok %1 w miejscu tabeli programu (wiersz %2)."_s.arg(
                    Cp1250::decode(judged.name), QString::number(line));
            else if ((judged.kind == Kind::Insert || judged.kind == Kind::Lock || judged.kind == Kind::AlterKeys)
                && !created.contains(name))
                refusal = u"Plik zapisuje do tabeli %1, której sam nie tworzy (wiersz %2)."_s.arg(
                    Cp1250::decode(judged.name), QString::number(line));
        }
        switch (judged.kind) {
        case Kind::CreateTable:
        case Kind::CreateView:
            if (!created.contains(name))
                contents.tables << TBackupContents::TTable {judged.name, judged.kind == Kind::CreateView, 0};
            created.insert(name);
            break;
        case Kind::DropTable:
        case Kind::DropView:
            dropped.insert(name);
            break;
        case Kind::Insert:
            contents.rows += judged.rows;
            for (auto& table : contents.tables)
                if (table.name.toLower() == name)
                    table.rows += judged.rows;
            break;
        default:
            break;
        }
        const int percent = Percent(input.Consumed(), size);
        if (progress && percent != lastPercent)
            progress(lastPercent = percent);
    }

    const QString unchanged = u"Baza danych nie została zmieniona."_s;
    const QByteArray first = reader.FirstComment();
    const bool fromDumpTool
        = first.startsWith("-- Brenvik S") || first.startsWith("-- MariaDB dump") || first.startsWith("-- MySQL dump");
    if (contents.tables.isEmpty() && !fromDumpTool) {
        // Under a wrong password the padding still comes out right for about
        // one file in 256; the garbage it decrypts to is the same mistake.
        if (key.encrypted)
            throw TBackupInput::Undecryptable();
        throw TError(u"Plik nie jest kopią bazy danych."_s, unchanged);
    }
    // A changed byte of an encrypted file garbles a whole block, which may open
    // a quote or hide the last line: the file is damaged, not cut short.
    if (reader.EndedInsideStatement())
        throw TError(key.encrypted
                ? u"Plik kopii jest uszkodzony."_s
                : u"Plik kopii jest niepełny: kończy się w połowie polecenia (wiersz %1)."_s.arg(line),
            unchanged);
    const qsizetype last = tail.lastIndexOf("-- Dump completed");
    const qsizetype sum = tail.indexOf(", SHA-256 ", last);
    if (last >= 0 && sum >= 0) {
        hash.AddData(QByteArrayView(tail).first(last));
        if (tail.mid(sum + 10, 64) != hash.HexResult())
            throw TError(u"Plik kopii jest uszkodzony: jego suma kontrolna się nie zgadza."_s, unchanged);
    } else if (key.encrypted && first.startsWith("-- Brenvik S") && last >= 0) {
        // A plain copy may have been edited by hand and its checksum taken out; an
        // encrypted one cannot be, so its last line without the checksum was damaged.
        throw TError(u"Plik kopii jest uszkodzony."_s, unchanged);
    }
    if (!refusal.isEmpty())
        throw TError(refusal, unchanged);
    if (contents.tables.isEmpty())
        throw TError(u"Plik nie jest kopią bazy danych."_s, unchanged);
    if (fromDumpTool && !reader.Completed())
        throw TError(
            key.encrypted ? u"Plik kopii jest uszkodzony."_s : u"Plik kopii jest niepełny: brak jego zakończenia."_s,
            u"Baza danych nie została zmieniona."_s);
    for (const QByteArray& name : dropped)
        if (!created.contains(name))
            throw TError(u"Plik usuwa tabelę %1, której nie odtwarza."_s.arg(Cp1250::decode(name)),
                u"Baza danych nie została zmieniona."_s);
    if (progress)
        progress(100);
    return contents;
}

TBackupContents TBackupRestore::Restore(QIODevice& file, const TBackupKey& key, const TBackupProgressFN& progress)
{
    const auto part = [&](int from, int to) {
        return [progress, from, to](int percent) {
            if (progress)
                progress(from + percent * (to - from) / 100);
        };
    };
    const qint64 start = file.pos();
    TBackupContents contents = Check(file, key, part(0, 20));
    if (!file.seek(start))
        throw TError(u"Wystąpił błąd podczas odczytu pliku."_s, TBackupInput::ReadError(file));

    TBackupSql sql(m_connection.handle());
    const QByteArray prefix = AsidePrefix();
    QSet<QByteArray> wanted;
    for (const auto& table : contents.tables)
        wanted.insert(table.name.toLower());

    // What is there now, and what of it the script replaces.
    QList<QByteArray> aside;
    QList<bool> asideIsView;
    QSet<QByteArray> baseTables;
    for (const auto& row : sql.Rows("SHOW FULL TABLES")) {
        const QByteArray name = row.value(0);
        if (name.toLower().startsWith(prefix))
            throw TError(
                u"W bazie pozostały tabele %1… po przerwanym odtwarzaniu kopii."_s.arg(QString::fromLatin1(prefix)),
                u"Zawierają dane sprzed tamtego odtwarzania; proszę je sprawdzić i usunąć, zanim kopia zostanie "
                u"odtworzona."_s);
        if (row.value(1) != "VIEW")
            baseTables.insert(name.toLower());
        if (wanted.contains(name.toLower())) {
            aside << name;
            asideIsView << (row.value(1) == "VIEW");
        }
    }
    // A copy of this database holds the program's tables and those the
    // database has besides; a table of any other name is no part of it.
    for (const auto& table : contents.tables)
        if (!table.isView && !TBackupNames::IsProgramTable(table.name) && !baseTables.contains(table.name.toLower()))
            throw TError(u"Plik tworzy tabelę %1, która nie należy do bazy programu."_s.arg(Cp1250::decode(table.name)),
                u"Kopia odtwarza tylko tabele programu i tabele, które już są w bazie. Baza danych nie została "
                u"zmieniona."_s);
    for (const QByteArray& name : aside)
        if (name.size() + prefix.size() > 64)
            throw TError(u"Nazwa tabeli %1 jest za długa do odtworzenia kopii."_s.arg(Cp1250::decode(name)));

    // The triggers go with their tables when these are renamed; they are put
    // back on the new tables at the end, from what is read here.
    QList<TTrigger> triggers;
    // (SHOW TRIGGERS rather than information_schema: the embedded server's
    // heap does not survive some of those queries.)
    QSet<QByteArray> asideLower;
    for (const QByteArray& name : aside)
        asideLower.insert(name.toLower());
    for (const auto& row : sql.Rows("SHOW TRIGGERS")) {
        if (!asideLower.contains(row.value(2).toLower()))
            continue;
        const auto shown = sql.Rows("SHOW CREATE TRIGGER " + TBackupSql::Name(row.value(0))).value(0);
        triggers << TTrigger {row.value(0), shown.value(1), shown.value(2)};
    }

    const TSession session(sql);
    const QString characterSet = m_connection.settings().characterSet;
    QSet<QByteArray> variables;
    // Renames the tables aside, or back those still aside.
    const auto renameAll = [&](bool back) {
        QSet<QByteArray> present;
        if (back)
            for (const auto& row : sql.Rows("SHOW FULL TABLES"))
                present.insert(row.value(0).toLower());
        QByteArray statement;
        for (const QByteArray& name : aside) {
            const QByteArray from = TBackupSql::Name(name);
            const QByteArray to = TBackupSql::Name(prefix + name);
            if (back && !present.contains((prefix + name).toLower()))
                continue;
            statement
                += (statement.isEmpty() ? "RENAME TABLE " : ",") + (back ? to + " TO " + from : from + " TO " + to);
        }
        if (!statement.isEmpty())
            sql.Exec(statement);
    };

    renameAll(false);
    try {
        // Each statement commits on its own, as with the command-line client:
        // one transaction around a million rows is markedly slower, and it is
        // not what makes the restore all-or-nothing (the tables set aside do).
        sql.Exec("SET SESSION autocommit=1");
        Run(file, key, part(20, 99), wanted, variables);
        sql.Exec("COMMIT");
    } catch (const TError& failure) {
        QString footer = u"Baza danych pozostała bez zmian."_s;
        try {
            sql.Exec("ROLLBACK");
            sql.Exec("UNLOCK TABLES");
            sql.Exec("SET SESSION foreign_key_checks=0");
            // Every table of these names was made by the script: the names
            // were free when it began. One whose old table is no longer aside
            // stays rather than leave nothing under its name.
            QSet<QByteArray> present;
            const auto tables = sql.Rows("SHOW FULL TABLES");
            for (const auto& row : tables)
                present.insert(row.value(0).toLower());
            QStringList kept;
            for (const auto& row : tables) {
                const QByteArray lower = row.value(0).toLower();
                if (!wanted.contains(lower))
                    continue;
                if (asideLower.contains(lower) && !present.contains(prefix + lower)) {
                    kept << Cp1250::decode(row.value(0));
                    continue;
                }
                sql.Exec((row.value(1) == "VIEW" ? "DROP VIEW " : "DROP TABLE ") + TBackupSql::Name(row.value(0)));
            }
            renameAll(true);
            session.Restore(sql, characterSet, variables);
            if (!kept.isEmpty())
                footer = u"Poprzednie tabele %1 zniknęły w trakcie odtwarzania; pozostały ich wersje z kopii."_s.arg(
                    kept.join(u", "_s));
        } catch (const TError& e) {
            footer = u"Nie udało się przywrócić poprzednich tabel (%1): są w bazie pod nazwami %2…"_s.arg(
                e.message(), QString::fromLatin1(prefix));
        }
        throw TError(failure.message(), footer);
    }

    // Everything arrived: the old tables go, their triggers come back. The
    // mark lets a start after a kill from here on finish the job instead of
    // putting the old tables back over a complete restore; it holds nothing
    // that is run.
    try {
        sql.Exec("SET SESSION autocommit=1");
        sql.Exec("DROP TABLE IF EXISTS " + FillingMark());
        sql.Exec("DROP TABLE IF EXISTS " + FinishedMark());
        sql.Exec("CREATE TABLE " + FinishedMark() + " (Done TINYINT)");
        QList<QByteArray> asideNames;
        QSet<QByteArray> views;
        for (qsizetype i = 0; i < aside.size(); ++i) {
            asideNames << prefix + aside[i];
            if (asideIsView[i])
                views.insert(asideNames.last().toLower());
        }
        Complete(sql, asideNames, views, triggers);
        session.Restore(sql, characterSet, variables);
    } catch (const TError& e) {
        session.Restore(sql, characterSet, variables);
        throw TError(u"Kopia została odtworzona, ale nie udało się przywrócić wyzwalaczy tabel."_s, e.message());
    }
    BringUpToDate(m_connection);
    if (progress)
        progress(100);
    return contents;
}

void TBackupRestore::Run(QIODevice& file, const TBackupKey& key, const TBackupProgressFN& progress,
    const QSet<QByteArray>& wanted, QSet<QByteArray>& variables)
{
    const qint64 size = file.size();
    TBackupInput input(file, key.password, key.encrypted);
    TBackupScriptReader reader(input);
    TBackupSql sql(m_connection.handle());
    QByteArray statement;
    qint64 line = 0;
    int lastPercent = -1;
    const auto exec = [&](const QByteArray& text) {
        try {
            sql.Exec(text);
        } catch (const TDbError& e) {
            // A full disk is said in Polish, as everywhere else in the program.
            const QString message
                = IsDiskFull(e) ? TDbErrorText::Polish(DiskFullCode, e.message(), m_connection) : e.message();
            throw TDbError(
                u"%1\nPolecenie w wierszu %2: %3"_s.arg(message).arg(line).arg(Shown(text)), e.code(), e.sqlState());
        }
    };
    // Secondary keys of the tables created so far, built once their rows are
    // in: all in one pass on the embedded server; one by one on a server, so
    // that no statement outlasts the connection's wait for an answer.
    QList<QPair<QByteArray, QList<QByteArray>>> lateKeys;
    const bool oneByOne = !m_connection.isEmbedded();
    const auto buildKeys = [&] {
        for (const auto& [name, keys] : std::as_const(lateKeys)) {
            const QByteArray alter = "ALTER TABLE " + TBackupSql::Name(name) + " ADD ";
            if (oneByOne)
                for (const QByteArray& key : keys)
                    exec(alter + key);
            else
                exec(alter + keys.join(", ADD "));
        }
        lateKeys.clear();
    };
    while (reader.Next(statement, line)) {
        const TBackupStatement judged = TBackupStatement::Classify(statement);
        const Kind kind = judged.kind;
        // The file is read a second time: what runs must be what was judged.
        if (kind == Kind::Refused || reader.TooLong() || reader.EndedInsideStatement()
            || (!judged.name.isEmpty() && !wanted.contains(judged.name.toLower())))
            throw TError(u"Plik kopii zmienił się w trakcie odtwarzania (wiersz %1)."_s.arg(line));
        if (kind == Kind::Skipped || kind == Kind::Empty)
            continue;
        for (const QByteArray& variable : judged.variables)
            variables.insert(variable);
        if (kind == Kind::CreateTable) {
            const TBackupLateKeys split = TBackupLateKeys::Split(statement);
            exec(split.create);
            if (!split.keys.isEmpty())
                lateKeys << qMakePair(judged.name, split.keys);
        } else if (kind == Kind::DropTable || kind == Kind::CreateView || kind == Kind::DropView) {
            // Another table begins (or the views, which come last): the rows
            // of the ones before are all in.
            if (!lateKeys.isEmpty()) {
                exec("UNLOCK TABLES");
                buildKeys();
            }
            exec(statement);
        } else {
            exec(statement);
            if (kind == Kind::Unlock)
                buildKeys();
        }
        const int percent = Percent(input.Consumed(), size);
        if (progress && percent != lastPercent)
            progress(lastPercent = percent);
    }
    if (!lateKeys.isEmpty()) {
        exec("UNLOCK TABLES");
        buildKeys();
    }
}

QString TBackupRestore::FinishInterrupted(TMyConnection& connection)
{
    TBackupSql sql(connection.handle());
    const QByteArray prefix = AsidePrefix();
    QList<QByteArray> aside;
    QSet<QByteArray> views;
    bool finished = false;
    bool filling = false;
    for (const auto& row : sql.Rows("SHOW FULL TABLES")) {
        const QByteArray name = row.value(0);
        if (name.compare(FinishedMark(), Qt::CaseInsensitive) == 0)
            finished = true;
        else if (name.compare(FillingMark(), Qt::CaseInsensitive) == 0)
            filling = true;
        else if (name.toLower().startsWith(prefix))
            aside << name;
        if (row.value(1) == "VIEW")
            views.insert(name.toLower());
    }
    if (aside.isEmpty() && !finished && !filling)
        return {};
    const auto drop = [&](const QByteArray& name) {
        sql.Exec((views.contains(name.toLower()) ? "DROP VIEW IF EXISTS " : "DROP TABLE IF EXISTS ")
            + TBackupSql::Name(name));
    };
    sql.Exec("SET SESSION autocommit=1");
    sql.Exec("DROP TABLE IF EXISTS " + FillingMark());
    if (!finished) {
        // The script had not arrived whole: the old tables, with their
        // triggers, take their names back.
        const QByteArray checks = sql.Value("SELECT @@SESSION.foreign_key_checks");
        sql.Exec("SET SESSION foreign_key_checks=0");
        for (const QByteArray& name : aside) {
            const QByteArray original = name.mid(prefix.size());
            drop(original);
            sql.Exec("RENAME TABLE " + TBackupSql::Name(name) + " TO " + TBackupSql::Name(original));
        }
        sql.Exec("SET SESSION foreign_key_checks=" + (checks == "0" ? QByteArray("0") : QByteArray("1")));
        return u"Przerwane odtwarzanie kopii zostało wycofane: baza jest taka jak przed nim."_s;
    }
    // The script had arrived whole: finish as the restore would have. The
    // program's triggers come back from the set-up script; others that the
    // old tables carried cannot be taken from anything the program wrote.
    QStringList lost;
    for (const auto& row : sql.Rows("SHOW TRIGGERS"))
        if (row.value(2).toLower().startsWith(prefix)
            && !TBackupNames::ProgramTriggers().contains(row.value(0).toLower()))
            lost << Cp1250::decode(row.value(0));
    Complete(sql, aside, views, {});
    BringUpToDate(connection);
    QString said = u"Dokończono przerwane odtwarzanie kopii."_s;
    if (!lost.isEmpty())
        said += u" Wyzwalacze spoza programu nie zostały przywrócone: %1."_s.arg(lost.join(u", "_s));
    return said;
}

void TBackupRestore::Complete(
    TBackupSql& sql, const QList<QByteArray>& aside, const QSet<QByteArray>& views, const QList<TTrigger>& triggers)
{
    // Tables of a later version may refer to each other: the old ones go
    // whatever their keys say.
    const auto kept = sql.Rows("SELECT @@SESSION.sql_mode, @@SESSION.foreign_key_checks").value(0);
    sql.Exec("SET SESSION foreign_key_checks=0");
    // The triggers went aside with their tables; they are dropped on their own
    // first (dropping a renamed table that still carries its trigger upsets the
    // embedded server).
    for (const auto& row : sql.Rows("SHOW TRIGGERS")) {
        if (row.value(2).toLower().startsWith(AsidePrefix()))
            sql.Exec("DROP TRIGGER IF EXISTS " + TBackupSql::Name(row.value(0)));
    }
    for (const QByteArray& name : aside)
        sql.Exec((views.contains(name.toLower()) ? "DROP VIEW IF EXISTS " : "DROP TABLE IF EXISTS ")
            + TBackupSql::Name(name));
    QSet<QByteArray> present;
    for (const auto& row : sql.Rows("SHOW TRIGGERS"))
        present.insert(row.value(0).toLower());
    for (const TTrigger& trigger : triggers) {
        if (present.contains(trigger.name.toLower()))
            continue;
        sql.Exec("SET SESSION sql_mode='" + trigger.sqlMode + "'");
        sql.Exec(trigger.statement);
    }
    sql.Exec("SET SESSION sql_mode='" + kept.value(0)
        + "', SESSION foreign_key_checks=" + (kept.value(1) == "0" ? QByteArray("0") : QByteArray("1")));
    sql.Exec("DROP TABLE " + FinishedMark());
}

void TBackupRestore::BringUpToDate(TMyConnection& connection)
{
    try {
        TDatabaseSetup::refreshRestored(connection);
    } catch (const TError& e) {
        throw TError(u"Kopia została odtworzona, ale nie udało się uzupełnić bazy do bieżącej wersji programu."_s,
            e.message() + u"\nZostanie to ponowione przy następnym uruchomieniu programu."_s);
    }
}
