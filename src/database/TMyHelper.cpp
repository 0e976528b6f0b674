/*
 * Provides query helpers over a TMyConnection it keeps by reference: single values, first-column
 * lists, first rows, id-to-text lists, stored procedure calls and the Param table. The general
 * query methods first call passGate. Once an operator is set, passGate classifies the statement
 * with ChangesData and demands write rights for anything that may change data; SetOperator also
 * puts the session itself into read-only mode, so the server refuses writes the classifier lets
 * through. ConnectFromIni fills the remote settings from the [connect] section and encrypts a
 * clear-text password in place the first time it reads one.
 */
#include "database/TMyHelper.h"

#include "common/CommonUtils.h"
#include "common/Cp1250.h"
#include "common/Errors.h"
#include "common/TIniFile.h"
#include "database/PasswordCrypto.h"
#include "database/TAppDefaults.h"
#include "database/TInnoDbCheckpoint.h"
#include "database/TMyConnection.h"
#include "database/TRights.h"
#include "database/TSqlScriptRunner.h"
#include "database/TSqlTokens.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kConnect = QStringLiteral("connect");

// Gives the top-left cell of the first result, or an invalid QVariant when there is no result set,
// no row or no column.
QVariant firstValue(const TExecResult& r)
{
    if (r.hasResultSet()) {
        const TResultSet& set = r.first();
        return set.isEmpty() || set.columns.isEmpty() ? QVariant() : set.value(0, 0);
    }
    return {};
}

} // namespace

TMyHelper::TMyHelper(TMyConnection& connection)
    : mc(connection)
{ }

TMyHelper::TMyHelper(TMyConnection& connection, const QString& iniFileName)
    : mc(connection)
{
    // ErrorConnection is set from the outcome; an exception from ConnectFromIni still propagates
    // out of the constructor.
    ErrorConnection = !ConnectFromIni(connection, iniFileName);
}

QString TMyHelper::PasswordKeyText()
{
    return TAppDefaults::instance().passwordKeyText();
}

bool TMyHelper::ConnectFromIni(TMyConnection& connection, const QString& iniFileName)
{
    // The embedded server needs no INI settings: the connection opens with the settings it already
    // has.
    if (connection.isEmbedded()) {
        connection.open();
        return connection.isOpen();
    }
    TIniFile ini(iniFileName);
    if (!ini.exists())
        return false;
    connection.close();
    TConnectionSettings settings = connection.settings();
    settings.host = ini.ReadString(kConnect, QStringLiteral("host"), QStringLiteral("localhost"));
    const int port = ini.ReadInteger(kConnect, QStringLiteral("port"), 3306);
    // A zero or negative port falls back to 3306.
    settings.port = port > 0 ? static_cast<unsigned int>(port) : 3306;
    settings.database = ini.ReadString(kConnect, QStringLiteral("base"));
    settings.user = ini.ReadString(kConnect, QStringLiteral("user"));
    const QString pass = ini.ReadString(kConnect, QStringLiteral("pass"));
    // First, and outside the catch below: a missing settings file is not a bad
    // password, and the INI file is not touched without the key.
    const QString keyText = PasswordKeyText();
    // "code" = "1" marks the stored password as encrypted. Any other value means clear text, which
    // is used as typed and written back encrypted, with the flag set, for next time.
    if (ini.ReadString(kConnect, QStringLiteral("code")) != QStringLiteral("1")) {
        ini.WriteString(kConnect, QStringLiteral("code"), QStringLiteral("1"));
        ini.WriteString(kConnect, QStringLiteral("pass"), PasswordCrypto::EncryptPassword(pass, keyText));
        settings.password = pass;
    } else {
        try {
            settings.password = PasswordCrypto::DecryptPassword(pass, keyText);
        } catch (const TError&) {
            // The decoder's message quotes the text it could not read: part of a
            // password typed in the clear, which must not reach the screen.
            throw TError(QStringLiteral("Nie można odczytać hasła połączenia z serwerem bazy danych."),
                QStringLiteral("Wartość \"pass\" w sekcji [connect] pliku %1 nie jest zaszyfrowanym hasłem. "
                               "Proszę wpisać hasło jawnym tekstem i ustawić \"code\" na 0.")
                    .arg(iniFileName));
        }
    }
    // The character set is always cp1250, whatever the connection had before.
    settings.characterSet = QStringLiteral("cp1250");
    connection.setSettings(settings);
    connection.open();
    return connection.isOpen();
}

void TMyHelper::SetOperator(const TUserData& user)
{
    m_operator = user;
    m_operatorSet = true;
    // Operators without write rights get a read-only session, so the server enforces the same rule
    // as RequireWrite.
    mc.setReadOnly(!TRights::CanWrite(user));
}

void TMyHelper::RequireWrite() const
{
    // Before any operator is set, every write is allowed.
    if (m_operatorSet)
        TRights::RequireWrite(m_operator);
}

// Returns true as soon as any reading from TSqlTokens::Readings is not plain, writes a file,
// starts with a word outside the reading list, or CALLs a procedure whose name does not begin with
// "Raport". Example: "SELECT 1; DELETE FROM x" counts as a change because of DELETE, while "CALL
// RaportSales()" does not.
bool TMyHelper::ChangesData(const QString& statement)
{
    static const QStringList reading {QStringLiteral("SELECT"), QStringLiteral("SHOW"), QStringLiteral("DESCRIBE"),
        QStringLiteral("DESC"), QStringLiteral("EXPLAIN"), QStringLiteral("WITH"), QStringLiteral("VALUES"),
        QStringLiteral("USE"), QStringLiteral("HELP")};
    // Code in an executable comment may switch the read-only session back to
    // writing ("SET SESSION tx_read_only=0"), so such a statement counts as a
    // change, as does anything the server may read otherwise than we do.
    for (const TSqlTokens& tokens : TSqlTokens::Readings(statement)) {
        if (!tokens.Plain() || tokens.WritesFile())
            return true;
        const QString word = tokens.FirstWord();
        if (word == QStringLiteral("CALL")) {
            if (!tokens.AfterFirstWord().startsWith(QStringLiteral("Raport"), Qt::CaseInsensitive))
                return true;
        } else if (!reading.contains(word)) {
            return true;
        }
    }
    return false;
}

void TMyHelper::passGate(const QString& statement) const
{
    if (m_operatorSet && ChangesData(statement))
        RequireWrite();
}

QString TMyHelper::Format(const QString& format, const QVariantList& args)
{
    return CommonUtils::Format(format, args);
}

// Returns the first cell of a result set; otherwise, for INSERT the new auto-increment id and for
// any other statement the affected row count. Example: an UPDATE that changes 3 rows returns 3.
QVariant TMyHelper::Query(const QString& statement)
{
    passGate(statement);
    const TExecResult r = mc.execute(statement);
    if (r.hasResultSet())
        return firstValue(r);
    if (statement.trimmed().toUpper().startsWith(QStringLiteral("INSERT")))
        return static_cast<qlonglong>(r.insertId);
    return static_cast<qlonglong>(r.affectedRows);
}

TVarArr TMyHelper::QueryList(const QString& statement)
{
    passGate(statement);
    const TExecResult r = mc.execute(statement);
    if (!r.hasResultSet())
        return {static_cast<qlonglong>(r.affectedRows)};
    TVarArr list;
    const TResultSet& set = r.first();
    list.reserve(set.rowCount());
    for (const auto& row : set.rows)
        list.append(row.isEmpty() ? QVariant() : row.constFirst());
    return list;
}

TVarArr TMyHelper::QueryFields(const QString& statement)
{
    passGate(statement);
    const TExecResult r = mc.execute(statement);
    if (!r.hasResultSet())
        return {static_cast<qlonglong>(r.affectedRows)};
    const TResultSet& set = r.first();
    // With no row, the list still has one invalid QVariant per column, so callers can index by
    // column.
    if (set.isEmpty())
        return TVarArr(set.columnCount());
    return set.rows.constFirst();
}

TExecResult TMyHelper::Exec(const QString& statement, const TSqlParams& params)
{
    passGate(statement);
    return mc.execute(statement, params);
}

TIndexedList TMyHelper::IndexedList(const QString& statement)
{
    passGate(statement);
    const TExecResult r = mc.execute(statement);
    TIndexedList list;
    if (!r.hasResultSet())
        return list;
    for (const auto& row : r.first().rows) {
        // Every row must have at least two columns; the first is converted to an integer with a
        // check, and the second is read as text.
        if (row.size() < 2)
            throw TError(QStringLiteral("Zapytanie listy musi zwracać dwie kolumny."));
        list.append({CommonUtils::ToLongLongChecked(row.at(0)), row.at(1).toString()});
    }
    return list;
}

QString TMyHelper::callStatement(const QString& procedure, qsizetype count)
{
    // The procedure name is pasted into the statement text rather than bound, so only a plain or
    // database-qualified identifier is accepted. Example: "db.Proc" with two values gives "CALL
    // db.Proc(:p0,:p1)".
    static const QRegularExpression identifier(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    if (!identifier.match(procedure).hasMatch())
        throw TError(QStringLiteral("Nieprawidłowa nazwa procedury: %1").arg(procedure));
    QStringList placeholders;
    for (qsizetype i = 0; i < count; ++i)
        placeholders.append(QStringLiteral(":p%1").arg(i));
    return QStringLiteral("CALL %1(%2)").arg(procedure, placeholders.join(u','));
}

TSqlParams TMyHelper::callParams(const QVariantList& values)
{
    TSqlParams params;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        QVariant bound;
        switch (v.typeId()) {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Float:
        case QMetaType::Double:
        case QMetaType::QDateTime:
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::Bool:
        case QMetaType::QString:
        case QMetaType::QByteArray:
            bound = v;
            break;
        default:
            // Types outside the list go through a checked integer conversion, which may throw; a
            // null or invalid value binds as NULL.
            bound = v.isValid() && !v.isNull() ? QVariant(CommonUtils::ToLongLongChecked(v)) : QVariant();
            break;
        }
        params.bind(QStringLiteral("p%1").arg(i), bound);
    }
    return params;
}

QVariant TMyHelper::Call(const QString& procedure, const QVariantList& values)
{
    const QString statement = callStatement(procedure, values.size());
    passGate(statement);
    // Returns only the top-left cell of the first result; CallResult returns the whole first
    // result set.
    return firstValue(mc.execute(statement, callParams(values)));
}

TResultSet TMyHelper::CallResult(const QString& procedure, const QVariantList& values)
{
    const QString statement = callStatement(procedure, values.size());
    passGate(statement);
    const TExecResult r = mc.execute(statement, callParams(values));
    return r.hasResultSet() ? r.first() : TResultSet();
}

QDateTime TMyHelper::GetServerDateTime()
{
    return Query(QStringLiteral("SELECT NOW()")).toDateTime();
}

bool TMyHelper::RestoreFromFile(const QString& fileName)
{
    RequireWrite();
    TSqlScriptRunner(mc).runFile(fileName);
    // A restore recreates tables; flushed, a crash right after it loses none of them.
    TInnoDbCheckpoint::Run(mc);
    return true;
}

TParamRec TMyHelper::GetParam(const QString& symbol)
{
    // The Param getters do not pass passGate, since they only read. A missing symbol leaves the
    // record default-constructed.
    const TExecResult r = mc.execute(
        QStringLiteral("SELECT Str, Flo FROM Param WHERE Symbol = :symbol"), {{QStringLiteral("symbol"), symbol}});
    TParamRec rec;
    if (r.hasResultSet() && !r.first().isEmpty()) {
        rec.Str = r.first().value(0, 0).toString();
        rec.Flo = r.first().value(0, 1).toDouble();
    }
    return rec;
}

QString TMyHelper::GetParamS(const QString& symbol)
{
    return firstValue(mc.execute(QStringLiteral("SELECT Str FROM Param WHERE Symbol = :symbol"),
                          {{QStringLiteral("symbol"), symbol}}))
        .toString();
}

double TMyHelper::GetParamF(const QString& symbol)
{
    return firstValue(mc.execute(QStringLiteral("SELECT Flo FROM Param WHERE Symbol = :symbol"),
                          {{QStringLiteral("symbol"), symbol}}))
        .toDouble();
}

void TMyHelper::SetParam(const QString& symbol, const TParamRec& value)
{
    RequireWrite();
    // REPLACE rewrites the whole row, so SetParamS clears Flo to NULL and SetParamF clears Str.
    mc.execute(QStringLiteral("REPLACE INTO Param (Symbol, Str, Flo) VALUES (:symbol, :str, :flo)"),
        {{QStringLiteral("symbol"), symbol}, {QStringLiteral("str"), value.Str}, {QStringLiteral("flo"), value.Flo}});
}

void TMyHelper::SetParamS(const QString& symbol, const QString& value)
{
    RequireWrite();
    mc.execute(QStringLiteral("REPLACE INTO Param (Symbol, Str, Flo) VALUES (:symbol, :str, NULL)"),
        {{QStringLiteral("symbol"), symbol}, {QStringLiteral("str"), value}});
}

void TMyHelper::SetParamF(const QString& symbol, double value)
{
    RequireWrite();
    mc.execute(QStringLiteral("REPLACE INTO Param (Symbol, Str, Flo) VALUES (:symbol, NULL, :flo)"),
        {{QStringLiteral("symbol"), symbol}, {QStringLiteral("flo"), value}});
}

void TMyHelper::FileToParam(const QString& fileName, const QString& symbol)
{
    RequireWrite();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TError(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(fileName, file.errorString()));
    // The file's bytes are decoded as CP1250. With an empty symbol, the file's name without its
    // folder becomes the key.
    SetParamS(symbol.isEmpty() ? QFileInfo(fileName).fileName() : symbol, Cp1250::decode(file.readAll()));
}
