/*
 * Parses, replays and runs the report command, which writes fixed reports to a PDF without a
 * window. RunReportCommand sets an offscreen platform and reads the working folder and the options
 * through Parse. It first offers the command, in its Arguments form, to a program already running
 * on that data folder; only when none takes it does it open the database itself and call Run.
 * RegisterReportCommand is the receiving side in the running program: it parses the same arguments
 * again and runs them on that program's own data module. Errors arrive as TError messages, on
 * standard error here and through the channel's output function there.
 */
#include "shell/TReportCommand.h"

#include "common/Errors.h"
#include "common/PolishTexts.h"
#include "common/TClock.h"
#include "common/TCommandChannel.h"
#include "database/TDM.h"
#include "database/TDbError.h"
#include "database/TEmbeddedServer.h"
#include "database/TResultSet.h"
#include "reports/TFixedReports.h"
#include "shell/TWorkFolder.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QDate parseDate(const QString& option, const QString& text)
{
    // The pattern needs the full year, month and day joined by hyphens. Any invalid text throws,
    // with the option's name in the message.
    const QDate date = QDate::fromString(text, u"yyyy-MM-dd"_s);
    if (!date.isValid())
        throw TError(u"Niepoprawna data w %1: „%2” (oczekiwano RRRR-MM-DD)."_s.arg(option, text));
    return date;
}

void printError(const QString& text)
{
    // Each message goes on its own line, and endl flushes it so it appears before the process
    // exits.
    QTextStream(stderr) << text << Qt::endl;
}

} // namespace

QString TReportCommand::Usage()
{
    return u"Użycie: brenviks report RODZAJ (--from RRRR-MM-DD --to RRRR-MM-DD | --month RRRR-MM | --last-month) "
           "(--worker ID…|--product ID…|--all) --pdf PLIK [--data FOLDER]\n"
           "--all: wszyscy aktywni pracownicy albo wszystkie aktywne produkty.\n"
           "RODZAJ: 1 dzienny pracownika, 2 miesięczny pracownika, 3 dzienny zbiorczy, "
           "4 wykonania produktu, 5 wykonania - szczegółowy, 6 karta produktu, 7 miesięczny z sumami."_s;
}

TReportCommand TReportCommand::Parse(const QStringList& arguments)
{
    TReportCommand c;
    if (arguments.isEmpty())
        throw TError(u"Nie podano rodzaju raportu."_s);
    bool ok = false;
    // toInt accepts only a whole number. The range check then limits the kind to 1–7, the kinds
    // listed in Usage.
    c.kind = arguments.first().toInt(&ok);
    if (!ok || c.kind < 1 || c.kind > 7)
        throw TError(u"Nieznany rodzaj raportu: „%1” (dozwolone 1–7)."_s.arg(arguments.first()));
    // The kind's description decides below whether it takes workers or products and whether a date
    // range is required.
    const TFixedReportKind& kind = TFixedReports::Kind(c.kind);
    QString listOption;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // Consumes the next argument as the option's value and advances i. A next argument that is
        // itself an option counts as a missing value.
        const auto value = [&]() -> QString {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(u"--"_s))
                throw TError(u"Brak wartości po %1."_s.arg(a));
            return arguments.at(++i);
        };
        if (a == u"--from"_s) {
            c.from = parseDate(a, value());
        } else if (a == u"--to"_s) {
            c.to = parseDate(a, value());
        } else if (a == u"--month"_s) {
            // The seven-character check refuses anything after the month. from becomes the first
            // day and to the day before the next month's first, so a leap-year February ends on
            // the 29th.
            const QString text = value();
            const QDate first = QDate::fromString(text + u"-01"_s, u"yyyy-MM-dd"_s);
            if (!first.isValid() || text.size() != 7)
                throw TError(u"Niepoprawny miesiąc w %1: „%2” (oczekiwano RRRR-MM)."_s.arg(a, text));
            c.from = first;
            c.to = first.addMonths(1).addDays(-1);
        } else if (a == u"--last-month"_s) {
            const QDate today = TClock::today();
            // Built from the first of the current month and stepped back one month, so in January
            // it gives December of the year before. to is that month's last day.
            c.from = QDate(today.year(), today.month(), 1).addMonths(-1);
            c.to = c.from.addMonths(1).addDays(-1);
        } else if (a == u"--all"_s) {
            // Kind 3 takes neither --all nor a list, because it is given no selection at all.
            if (c.kind == 3)
                throw TError(u"Raport „%1” nie przyjmuje opcji %2."_s.arg(kind.caption, a));
            c.all = true;
        } else if (a == u"--pdf"_s) {
            c.pdf = value();
        } else if (a == u"--worker"_s || a == u"--product"_s) {
            // The list option must match the kind: --worker for worker reports, --product for all
            // the others.
            if (c.kind == 3 || (a == u"--worker"_s) != kind.workers)
                throw TError(u"Raport „%1” nie przyjmuje opcji %2."_s.arg(kind.caption, a));
            listOption = a;
            // value() only checks that at least one identifier follows, and it consumes it.
            // Stepping i back lets the loop below read that first identifier too. With "--worker 5
            // 7 --pdf x.pdf" the loop reads 5 and 7 and stops before --pdf.
            value();
            --i;
            // Identifiers follow until the next option.
            while (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(u"--"_s)) {
                const QString& text = arguments.at(++i);
                // Each identifier must be a positive whole number. A repeated list option appends
                // to the same list.
                const qlonglong id = text.toLongLong(&ok);
                if (!ok || id <= 0)
                    throw TError(u"Niepoprawny identyfikator w %1: „%2”."_s.arg(a, text));
                c.ids.append(id);
            }
        } else {
            throw TError(u"Nieznana opcja: „%1”."_s.arg(a));
        }
    }
    // The checks run after all options are read, so the order of options does not matter. A later
    // --from, --to or --month overwrites an earlier one.
    if (c.pdf.isEmpty())
        throw TError(u"Nie podano pliku PDF (--pdf PLIK)."_s);
    // Kinds that show no dates skip this check, yet CheckRange below still receives whatever dates
    // were given, including absent ones.
    if (kind.dateShown && (!c.from.isValid() || !c.to.isValid()))
        throw TError(u"Proszę podać datę początkową i końcową zakresu (--from, --to)."_s);
    TFixedReports::CheckRange(c.kind, c.from, c.to);
    if (c.all && !c.ids.isEmpty())
        throw TError(u"Proszę podać albo identyfikatory, albo --all."_s);
    // Every kind except 3 needs a selection. The kind's own warning text is used when it has one.
    if (c.ids.isEmpty() && !c.all && c.kind != 3) {
        const QString warning = TFixedReports::EmptySelectionWarning(c.kind);
        throw TError(warning.isEmpty() ? u"Proszę wybrać przynajmniej jeden produkt."_s : warning);
    }
    return c;
}

QStringList TReportCommand::Arguments() const
{
    // --month and --last-month come back as explicit --from and --to. A running program therefore
    // receives the dates resolved here rather than recomputing them on its own clock. --data is
    // left out because the receiving program already works on that folder.
    QStringList a {QString::number(kind)};
    if (from.isValid())
        a << u"--from"_s << from.toString(u"yyyy-MM-dd"_s);
    if (to.isValid())
        a << u"--to"_s << to.toString(u"yyyy-MM-dd"_s);
    if (!ids.isEmpty()) {
        a << (TFixedReports::Kind(kind).workers ? u"--worker"_s : u"--product"_s);
        for (const qlonglong id : ids)
            a << QString::number(id);
    }
    if (all)
        a << u"--all"_s;
    a << u"--pdf"_s << pdf;
    return a;
}

int TReportCommand::Run(TDM& dm) const
{
    // The given identifiers are the starting list. With --all, Parse has left them empty, so the
    // list becomes exactly the active entries read now.
    QList<qlonglong> chosen = ids;
    if (all) {
        // The same list the report window offers to tick.
        const TResultSet list = dm.mc.execute(TFixedReports::ListStatement(kind)).first();
        // Column 0 of the first result set holds each entry's ID.
        for (qsizetype row = 0; row < list.rowCount(); ++row)
            chosen.append(list.value(row, 0).toLongLong());
        if (chosen.isEmpty()) {
            const QString warning = TFixedReports::EmptySelectionWarning(kind);
            // The short message says what is missing, and the kind's warning goes along as the
            // footer.
            throw TError(
                TFixedReports::Kind(kind).workers ? u"Brak aktywnych pracowników."_s : u"Brak aktywnych produktów."_s,
                warning);
        }
    }
    // WritePdf returns the report count that both callers print.
    return TFixedReports(dm).WritePdf(kind, chosen, from, to, pdf);
}

int RunReportCommand(int argc, char* argv[])
{
    // No window and no display: a scheduler runs this where no X server exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable above must be set before this constructor, because the constructor
    // picks the platform.
    QGuiApplication app(argc, argv);
    InstallPolishTexts(app);
    QGuiApplication::setApplicationName(u"Brenvik S"_s);
    // mid(2) drops the program path and the word "report", leaving what TWorkFolder::Take and
    // Parse expect.
    QStringList arguments = QCoreApplication::arguments().mid(2);

    TReportCommand command;
    QString workDir;
    try {
        // --data is taken out first, so Parse never sees it as an unknown option.
        workDir = TWorkFolder::Take(arguments);
        command = TReportCommand::Parse(arguments);
    } catch (const TError& e) {
        printError(e.message());
        printError(TReportCommand::Usage());
        // Exit code 2 marks bad usage, as opposed to 1 for failures after parsing.
        return 2;
    }
    // A relative PDF path means the caller's folder, whichever process writes it.
    command.pdf = QDir::current().absoluteFilePath(command.pdf);

    // The embedded database opens in one process only: a program already
    // running on this folder prints the reports itself.
    const QString dataDir = QDir(workDir).absoluteFilePath(u"data"_s);
    // A code comes back only when a running program took the command, and its messages go through
    // printError. Otherwise this process opens the database itself.
    if (const auto code = RunInRunningProgram(dataDir, u"report"_s, command.Arguments(), &printError))
        return *code;

    int code = 0;
    {
        // The braces close the data module before TEmbeddedServer::stop below.
        TDM dm(TDM::TOptions {QCoreApplication::applicationFilePath(), workDir, {}, false});
        if (dm.ErrorConnection) {
            printError(dm.ConnectionError);
            if (!dm.ConnectionErrorFooter.isEmpty())
                printError(dm.ConnectionErrorFooter);
            code = 1;
        } else {
            try {
                // The count and the file are reported on standard output, while errors go to
                // standard error.
                const int count = command.Run(dm);
                QTextStream(stdout) << u"Zapisano raporty: %1, plik %2"_s.arg(count).arg(command.pdf) << Qt::endl;
            } catch (const TError& e) {
                printError(e.message());
                code = 1;
            }
        }
    }
    TEmbeddedServer::stop();
    return code;
}

void RegisterReportCommand(TCommandServer& server, TDM& dm)
{
    // dm is captured by reference, which holds because dm outlives server. Errors return 1 here,
    // even for bad arguments, because the sending process already parsed the same command once.
    server.Register(u"report"_s, [&dm](const QStringList& args, const std::function<void(const QString&)>& out) {
        try {
            const TReportCommand command = TReportCommand::Parse(args);
            const int count = command.Run(dm);
            out(u"Zapisano raporty (w uruchomionym programie): %1, plik %2"_s.arg(count).arg(command.pdf));
            return 0;
        } catch (const TError& e) {
            out(e.message());
            return 1;
        }
    });
}
