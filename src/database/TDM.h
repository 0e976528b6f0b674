#pragma once

#include "database/TMyConnection.h"
#include "database/TMyHelper.h"
#include "database/TUserData.h"
#include "shell/TLogFN.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>

/// The data module: the connection the whole program works on, the query helper
/// `My`, the logged-in operator and the settings every window shares.
///
/// Creating it opens the database. On the embedded server that means starting
/// the server on the folder "data" below the working folder and, on the first
/// start, creating the server's system tables and the database "BrenvikS". A
/// failure does not throw: ErrorConnection is set and ConnectionError holds the
/// message (and footer) to show before start-up ends.
class TDM
{
public:
    struct TOptions
    {
        QString programFile; ///< full path of the program; the INI file lies beside it
        QString workDir; ///< the folder that holds "data"; the current folder when empty
        TLogFN log; ///< start-up steps, for the splash window
    };

    explicit TDM(const TOptions& options);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    /// Runs "sql/fresh.sql" from the parent of the program's folder once, when
    /// the program was started with the single argument "prepare" on the
    /// embedded server; deletes the script, tells the user, disconnects and sets
    /// the terminate flag. Returns whether it ran. An error of the script is
    /// thrown (the file then stays).
    bool PrepareIfEmbedded(const QStringList& arguments);
    /// Where PrepareIfEmbedded looks for the script.
    QString FreshScriptPath() const;

    TMyConnection mc;
    std::unique_ptr<TMyHelper> My;
    TUserData LoggedUser;
    QString IniFileName;
    QString Company;
    bool ErrorConnection = false;
    QString ConnectionError;
    QString ConnectionErrorFooter;
    /// Start-up stops when this is set (no connection, or the fresh script ran).
    bool Terminate = false;

    QColor clBelowNorm;
    QColor clIllness;
    QColor clHoliday;
    QColor clDayWage;

private:
    void openDatabase(const TOptions& options);

    QString m_programFile;
};
