#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TCommandServer;
class TDM;

/// `brenviks report KIND (--from DATE --to DATE | --month YYYY-MM | --last-month)
/// (--worker ID…|--product ID…|--all) --pdf FILE`:
/// prints fixed reports into one PDF file with no window and no display, through
/// the same report code as the report window.
struct TReportCommand
{
    int kind = 0;
    QDate from;
    QDate to;
    QList<qlonglong> ids;
    bool all = false; ///< every active worker or product, read when the reports are made
    QString pdf;

    /// The command's usage text.
    static QString Usage();
    /// Reads the arguments that follow "report"; TError with a Polish message
    /// for anything missing, unknown or malformed.
    static TReportCommand Parse(const QStringList& arguments);
    /// The same as arguments again (for handing the command to a running program).
    QStringList Arguments() const;

    /// Produces the reports on an open data module and writes the PDF; returns
    /// the number of reports. Throws TError (bad input, a file that cannot be
    /// written) or TDbError; the PDF is then not written.
    int Run(TDM& dm) const;
};

/// The program's entry for "report": asks the program running on the working
/// folder's data to print, or else opens that database itself; runs the
/// command and writes errors to standard error. Returns the process exit
/// code: 0 done, 1 failed, 2 bad usage.
int RunReportCommand(int argc, char* argv[]);

/// Lets the running program print reports asked for from the command line on
/// its own data module (its logged operator signs them). dm outlives server.
void RegisterReportCommand(TCommandServer& server, TDM& dm);
