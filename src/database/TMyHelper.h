#pragma once

#include "database/TResultSet.h"
#include "database/TSqlParams.h"
#include "database/TUserData.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class TMyConnection;

using TVarArr = QList<QVariant>;

/// One "Param" row.
struct TParamRec
{
    QString Str;
    double Flo = 0;
};

struct TIndexedRecord
{
    qlonglong Index = 0;
    QString Text;
};
using TIndexedList = QList<TIndexedRecord>;

/// The one object through which ad-hoc statements, procedure calls and the
/// named settings of the "Param" table go. Every call runs one statement on the
/// connection and keeps nothing open. Database errors reach the caller as
/// TDbError with the server's message.
///
/// The formatted variants fill "%d" (integer), "%s" (text, verbatim: callers
/// quote it themselves and pass only identifiers, dates, letters and numbers),
/// "%f" (two decimals, always a dot) and "%%". Values typed by a user go in
/// through the bound-parameter calls instead.
///
/// The write gate: once SetOperator has named an operator without the write
/// right, every call here that changes data (statements that insert, update,
/// delete or change the schema, Param writes, procedure calls other than the
/// reports) throws TError "Brak uprawnień do zmiany danych." before anything
/// starts, and the database session itself is read-only as well.
class TMyHelper
{
public:
    /// Stores the connection; does not connect.
    explicit TMyHelper(TMyConnection& connection);
    /// Connects through ConnectFromIni; ErrorConnection tells whether it failed.
    TMyHelper(TMyConnection& connection, const QString& iniFileName);

    /// Opens the connection: the embedded one with its own settings, a server
    /// connection from the "connect" section of the INI file (a plain password
    /// found there is replaced by its encrypted form). Returns whether it is open.
    /// Throws TError when a stored password cannot be decrypted.
    static bool ConnectFromIni(TMyConnection& connection, const QString& iniFileName);
    /// The key text under which "connect"/"pass" is encrypted; kept in the
    /// program's settings file beside the program.
    static QString PasswordKeyText();

    TMyConnection& mc;
    bool ErrorConnection = false;

    /// The operator whose rights the write gate applies from now on; before one
    /// is set (start-up, set-up scripts, the first administrator) writes pass.
    /// Throws what the connection throws.
    void SetOperator(const TUserData& user);
    /// Throws TError "Brak uprawnień do zmiany danych." for an operator without
    /// the write right; for callers whose statement writes in a way the gate cannot see.
    void RequireWrite() const;
    /// Whether a statement changes data: its first word as the server reads it,
    /// and for CALL whether the procedure is one of the reports ("Raport…"),
    /// which only read. A statement with code in an executable comment, one
    /// the server may read otherwise, or one writing a file counts as a change.
    static bool ChangesData(const QString& statement);

    /// Fills a format the way the system's format function does, with a dot as
    /// decimal separator. Throws TError on a format that does not fit its arguments.
    static QString Format(const QString& format, const QVariantList& args);

    QVariant Query(const QString& statement);
    TVarArr QueryList(const QString& statement);
    TVarArr QueryFields(const QString& statement);
    template<typename... Args> QVariant Query(const QString& format, const Args&... args)
    {
        return Query(Format(format, {QVariant::fromValue(args)...}));
    }
    template<typename... Args> TVarArr QueryList(const QString& format, const Args&... args)
    {
        return QueryList(Format(format, {QVariant::fromValue(args)...}));
    }
    template<typename... Args> TVarArr QueryFields(const QString& format, const Args&... args)
    {
        return QueryFields(Format(format, {QVariant::fromValue(args)...}));
    }

    /// A statement with ":name" placeholders and their values.
    TExecResult Exec(const QString& statement, const TSqlParams& params = {});
    TIndexedList IndexedList(const QString& statement);

    /// "CALL name(:p0,:p1,…)" with the values bound by kind; the first column of
    /// the first row, or null. The name must be a plain identifier.
    QVariant Call(const QString& procedure, const QVariantList& values = {});
    /// The same call with its whole first result.
    TResultSet CallResult(const QString& procedure, const QVariantList& values = {});

    QDateTime GetServerDateTime();
    /// Runs an SQL script file; statements before a failing one stay done.
    bool RestoreFromFile(const QString& fileName);

    TParamRec GetParam(const QString& symbol);
    QString GetParamS(const QString& symbol);
    double GetParamF(const QString& symbol);
    void SetParam(const QString& symbol, const TParamRec& value);
    void SetParamS(const QString& symbol, const QString& value);
    void SetParamF(const QString& symbol, double value);
    /// Stores a file's whole content (read in cp1250) as the text of symbol; an
    /// empty symbol means the file's name without its folder.
    void FileToParam(const QString& fileName, const QString& symbol = {});

private:
    static QString callStatement(const QString& procedure, qsizetype count);
    static TSqlParams callParams(const QVariantList& values);
    void passGate(const QString& statement) const;

    TUserData m_operator;
    bool m_operatorSet = false;
};
