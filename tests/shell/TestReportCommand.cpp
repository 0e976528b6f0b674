// `brenviks report …`: its arguments, its run on the real database (the same
// pages as the report window's code path) and the program run as a process
// without a display.

#include "../reports/ReportFixture.h"
#include "PdfText.h"

#include "common/TClock.h"
#include "common/TCommandChannel.h"
#include "reports/TFixedReports.h"
#include "reports/engine/TReportRenderer.h"
#include "shell/TReportCommand.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Path to the built program, fixed at compile time by `BRENVIK_BINARY_DIR`.
const QString kProgram = QStringLiteral(BRENVIK_BINARY_DIR "/bin/brenviks");

// Exit code, or -1 after a crash or a timeout, plus both output streams kept apart so tests can
// check that messages go to standard error.
struct TRun
{
    int code = -1;
    QString out;
    QString err;
};

/// Runs the program in `workDir` with no display at all.
TRun runProgram(const QString& workDir, const QStringList& args)
{
    // All three display variables are removed, so neither an X11 nor a Wayland display nor a
    // forced Qt platform is left to the child.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.remove(u"QT_QPA_PLATFORM"_s);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(kProgram, QStringList {u"report"_s} + args);
    // After four minutes without an end the default `TRun` (code -1, empty text) is returned, so
    // any check on the code fails.
    if (!p.waitForFinished(240000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError())};
}

/// Makes the program's database in `workDir/data` as a first start of the program does.
bool prepareDatabase(const QString& workDir)
{
    // The probe run with no arguments creates the database in `workDir`/data. Success needs a
    // normal exit with code 0.
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(BRENVIK_BINARY_DIR "/bin/brenviks_dbprobe"), QStringList {});
    return p.waitForFinished(240000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

// The database fixture `f` is built once for all slots, and `dir` collects the PDFs that the
// in-process runs write.
class TestReportCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<TReportFixture> f;
    QTemporaryDir dir;

private slots:
    void initTestCase() { f = std::make_unique<TReportFixture>(); }
    // The fixture is destroyed here, at the end of the test case, instead of waiting for the test
    // object's own destruction.
    void cleanupTestCase() { f.reset(); }

    void parsesArguments()
    {
        // The kind is the first plain argument, and `--worker` takes every following plain
        // argument as an identifier, so `7 3` gives `{7, 3}`.
        const TReportCommand c = TReportCommand::Parse({u"1"_s, u"--from"_s, u"2026-06-03"_s, u"--to"_s,
            u"2026-06-04"_s, u"--worker"_s, u"7"_s, u"3"_s, u"--pdf"_s, u"r.pdf"_s});
        QCOMPARE(c.kind, 1);
        QCOMPARE(c.from, QDate(2026, 6, 3));
        QCOMPARE(c.to, QDate(2026, 6, 4));
        QCOMPARE(c.ids, QList<qlonglong>({7, 3}));
        QCOMPARE(c.pdf, u"r.pdf"_s);
        // Round trip: `Arguments()` must produce a list that `Parse` turns back into the same
        // arguments.
        QCOMPARE(TReportCommand::Parse(c.Arguments()).Arguments(), c.Arguments());
    }

    // Each row is an argument list and the exact `TError` message that `Parse` must throw for it.
    void refusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // A valid range reused by rows whose fault lies elsewhere.
        const QStringList june {u"--from"_s, u"2026-06-01"_s, u"--to"_s, u"2026-06-30"_s};
        QTest::newRow("no kind") << QStringList() << u"Nie podano rodzaju raportu."_s;
        QTest::newRow("unknown kind") << QStringList {u"8"_s} << u"Nieznany rodzaj raportu: „8” (dozwolone 1–7)."_s;
        QTest::newRow("end before start") << QStringList {u"2"_s, u"--from"_s, u"2026-06-30"_s, u"--to"_s,
            u"2026-06-01"_s, u"--worker"_s, u"1"_s, u"--pdf"_s,
            u"r.pdf"_s} << u"Data końcowa 2026-06-01 jest wcześniejsza niż data początkowa 2026-06-30."_s;
        QTest::newRow("no range") << QStringList {u"2"_s, u"--worker"_s, u"1"_s, u"--pdf"_s, u"r.pdf"_s}
                                  << u"Proszę podać datę początkową i końcową zakresu (--from, --to)."_s;
        // A day that does not exist in its month is refused, not rolled over into the next month.
        QTest::newRow("bad date") << QStringList {u"3"_s, u"--from"_s, u"2026-02-30"_s}
                                  << u"Niepoprawna data w --from: „2026-02-30” (oczekiwano RRRR-MM-DD)."_s;
        QTest::newRow("nobody ticked") << QStringList {u"2"_s} + june + QStringList {u"--pdf"_s, u"r.pdf"_s}
                                       << u"Proszę wybrać przynajmniej jednego pracownika."_s;
        QTest::newRow("no product") << QStringList {u"4"_s} + june + QStringList {u"--pdf"_s, u"r.pdf"_s}
                                    << u"Proszę wybrać przynajmniej jeden produkt."_s;
        // Kind 2 is a worker report, so `--product` is refused and the report is named by its
        // title.
        QTest::newRow("products for a worker report")
            << QStringList {u"2"_s} + june + QStringList {u"--product"_s, u"1"_s}
            << u"Raport „Raport miesięczny pracownika” nie przyjmuje opcji --product."_s;
        QTest::newRow("bad identifier") << QStringList {u"4"_s, u"--product"_s, u"1"_s, u"x"_s}
                                        << u"Niepoprawny identyfikator w --product: „x”."_s;
        QTest::newRow("no pdf") << QStringList {u"3"_s} + june << u"Nie podano pliku PDF (--pdf PLIK)."_s;
        QTest::newRow("option without value") << QStringList {u"3"_s, u"--pdf"_s} << u"Brak wartości po --pdf."_s;
        QTest::newRow("unknown option") << QStringList {u"3"_s, u"--landscape"_s}
                                        << u"Nieznana opcja: „--landscape”."_s;
        // `--month` accepts only the year-month form: a month number out of range and a full date
        // are both refused.
        QTest::newRow("month out of range") << QStringList {u"2"_s, u"--month"_s, u"2026-13"_s}
                                            << u"Niepoprawny miesiąc w --month: „2026-13” (oczekiwano RRRR-MM)."_s;
        QTest::newRow("month as a date") << QStringList {u"2"_s, u"--month"_s, u"2026-06-01"_s}
                                         << u"Niepoprawny miesiąc w --month: „2026-06-01” (oczekiwano RRRR-MM)."_s;
        // `--all` and explicit identifiers are mutually exclusive.
        QTest::newRow("all and identifiers") << QStringList {u"2"_s, u"--month"_s, u"2026-06"_s, u"--all"_s,
            u"--worker"_s, u"1"_s, u"--pdf"_s, u"r.pdf"_s}
                                             << u"Proszę podać albo identyfikatory, albo --all."_s;
        QTest::newRow("all for the collective report")
            << QStringList {u"3"_s, u"--all"_s} << u"Raport „Raport dzienny zbiorczy” nie przyjmuje opcji --all."_s;
    }

    // A monthly job names the month, or the last one, and every active worker.
    void monthAndAllNeedNoList_data()
    {
        QTest::addColumn<QStringList>("range");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // The range runs from the month's first day to its last, here the 28th because the year is
        // not a leap year.
        QTest::newRow("a month") << QStringList {u"--month"_s, u"2026-02"_s} << QDate(2026, 2, 1) << QDate(2026, 2, 28);
        QTest::newRow("the last month, in January")
            << QStringList {u"--last-month"_s} << QDate(2025, 12, 1) << QDate(2025, 12, 31);
    }
    void monthAndAllNeedNoList()
    {
        QFETCH(QStringList, range);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // The clock is fixed in mid-January so that `--last-month` has to cross into December of
        // the previous year. The scope guard restores the real clock even when a check ends the
        // slot early.
        TClock::setFixed(QDateTime(QDate(2026, 1, 15), QTime(3, 0)));
        const auto clock = qScopeGuard([] { TClock::reset(); });
        const TReportCommand c
            = TReportCommand::Parse(QStringList {u"2"_s} + range + QStringList {u"--all"_s, u"--pdf"_s, u"m.pdf"_s});
        QCOMPARE(c.from, from);
        QCOMPARE(c.to, to);
        QVERIFY(c.all);
        QCOMPARE(TReportCommand::Parse(c.Arguments()).Arguments(), c.Arguments());
    }

    // --all prints one report for each active worker, as ticking them all would.
    void allPrintsEveryActiveWorker()
    {
        TReportCommand c = TReportCommand::Parse(
            {u"2"_s, u"--month"_s, u"2026-06"_s, u"--all"_s, u"--pdf"_s, dir.filePath(u"all.pdf"_s)});
        // At least two active workers are needed for "every" to mean more than one.
        const int active = f->my().Query(u"SELECT COUNT(*) FROM Worker WHERE Active"_s).toInt();
        QVERIFY(active >= 2);
        // With `--all`, `Run` returns one report for each active worker; the two surnames show
        // that pages for different workers landed in the one PDF.
        QCOMPARE(c.Run(*f->dm), active);
        const QString pages = PdfText::Pages(dir.filePath(u"all.pdf"_s)).join(u'\n');
        QVERIFY(pages.contains(u"Kowalski"_s));
        QVERIFY(pages.contains(u"Łęcka"_s));
    }
    // Any `Parse` that returns instead of throwing is a failure; the thrown message must match the
    // row exactly.
    void refusesBadArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        try {
            TReportCommand::Parse(args);
            QFAIL("no error");
        } catch (const TError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    // The command's PDF reads back the same, character for character, as the
    // PDF of the same reports made the way the report window makes them.
    void commandPrintsWhatTheWindowPrints()
    {
        TReportCommand c;
        c.kind = 1;
        c.from = {2026, 6, 3};
        c.to = {2026, 6, 4};
        c.ids = {f->jan, f->zaneta};
        c.pdf = dir.filePath(u"command.pdf"_s);
        // For kind 1 with two workers over a two-day range, `Run` is expected to return 4.
        QCOMPARE(c.Run(*f->dm), 4);

        // The window's path: `Jobs` splits the request, `Build` makes one document per job, and
        // `WritePdf` writes them all to one file.
        TFixedReports reports(*f->dm);
        const QString window = dir.filePath(u"window.pdf"_s);
        QList<TReportDocument> docs;
        for (const auto& job : reports.Jobs(c.kind, c.ids, c.from, c.to))
            docs.append(reports.Build(c.kind, job, c.from, c.to));
        TReportRenderer::WritePdf(docs, window);
        const QString text = PdfText::Layout(c.pdf);
        // A known name with Polish letters must be present, so two equally empty or equally
        // garbled texts cannot pass the comparison below.
        QVERIFY(text.contains(u"Łęcka Żaneta"_s));
        QCOMPARE(text, PdfText::Layout(window));
    }

    // A worker or product the database does not know is an error naming it,
    // and no file is written (an empty report would pass for a real one).
    void unknownWorkerOrProductIsRefused_data()
    {
        // Kinds 2 and 1 take workers and kinds 4 and 6 take products, which decides what `known`
        // stands for.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("ids"); // beside the fixture's known ones, "known" stands for one
        QTest::addColumn<QString>("message");
        QTest::newRow("monthly, unknown worker") << 2 << u"999"_s << u"Nie ma pracownika o identyfikatorze 999."_s;
        QTest::newRow("daily, one known, two unknown")
            << 1 << u"known 998 999"_s << u"Nie ma pracowników o identyfikatorach 998, 999."_s;
        QTest::newRow("execution, unknown product") << 4 << u"999"_s << u"Nie ma produktu o identyfikatorze 999."_s;
        QTest::newRow("product card, unknown product")
            << 6 << u"known 997"_s << u"Nie ma produktu o identyfikatorze 997."_s;
    }
    void unknownWorkerOrProductIsRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, ids);
        QFETCH(QString, message);
        TReportCommand c;
        c.kind = kind;
        c.from = {2026, 6, 1};
        c.to = {2026, 6, 30};
        // The report kind's `workers` flag chooses whether `known` becomes the fixture's worker
        // `jan` or its product `table`.
        const bool workers = TFixedReports::Kind(kind).workers;
        // `known 998 999` gives `{jan, 998, 999}`; the expected message lists only the unknown
        // identifiers.
        for (const QString& id : ids.split(u' '))
            c.ids.append(id == u"known"_s ? (workers ? f->jan : f->table) : id.toLongLong());
        // A separate file name for each kind, so a file left by one row cannot hide another row's
        // result.
        c.pdf = dir.filePath(u"nieznany%1.pdf"_s.arg(kind));
        try {
            c.Run(*f->dm);
            QFAIL("no error");
        } catch (const TError& e) {
            QCOMPARE(e.message(), message);
        }
        QVERIFY(!QFile::exists(c.pdf));
    }

    void unwritablePdfIsAnErrorAndNoFile()
    {
        TReportCommand c;
        c.kind = 3;
        c.from = {2026, 6, 1};
        c.to = {2026, 6, 30};
        // The `brak` subfolder does not exist, so the PDF cannot be written there.
        c.pdf = dir.filePath(u"brak/zbiorczy.pdf"_s);
        QVERIFY_THROWS_EXCEPTION(TError, c.Run(*f->dm));
        QVERIFY(!QFile::exists(c.pdf));
    }

    // The program itself: bad input ends with a message on standard error and
    // a non-zero code before any database is touched.
    void programRefusesBadInput()
    {
        QTemporaryDir work;
        const TRun run = runProgram(work.path(),
            {u"2"_s, u"--from"_s, u"2026-06-30"_s, u"--to"_s, u"2026-06-01"_s, u"--worker"_s, u"1"_s, u"--pdf"_s,
                u"r.pdf"_s});
        // Argument errors end with code 2, while errors found while running end with 1 (see the
        // tests below).
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(u"Data końcowa 2026-06-01 jest wcześniejsza niż data początkowa 2026-06-30."_s),
            qPrintable(run.err));
        QVERIFY(run.err.contains(u"Użycie: brenviks report"_s));
        QVERIFY(!QFile::exists(QDir(work.path()).filePath(u"r.pdf"_s)));
        // No `data` folder appears, so the program stopped before opening or creating any
        // database.
        QVERIFY(!QDir(work.path()).exists(u"data"_s));
    }

    // The program with an unknown worker: exit code 1, the message on standard
    // error, no PDF.
    void programRefusesUnknownWorker()
    {
        // The remaining program runs use the program's own embedded database, so they are skipped
        // when the suite runs against a server.
        if (TestDatabase::isServerBackend())
            QSKIP("the program's own embedded database is tested on the embedded run");
        QTemporaryDir work;
        // The database exists, so the only error left is the unknown worker.
        QVERIFY(prepareDatabase(work.path()));
        const TRun run = runProgram(work.path(),
            {u"2"_s, u"--from"_s, u"2026-06-01"_s, u"--to"_s, u"2026-06-30"_s, u"--worker"_s, u"999"_s, u"--pdf"_s,
                u"r.pdf"_s});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(u"Nie ma pracownika o identyfikatorze 999."_s), qPrintable(run.err));
        QVERIFY(!QFile::exists(QDir(work.path()).filePath(u"r.pdf"_s)));
    }

    // With the program running on the data folder, the command has that
    // program print (the database is open there), and opens nothing itself.
    void runningProgramPrintsForTheCommand()
    {
        QTemporaryDir work;
        QVERIFY(QDir(work.path()).mkdir(u"data"_s));
        // A command server listening on the `data` folder stands in for a running program;
        // registering the report command gives it the fixture's data to print from.
        TCommandServer server(QDir(work.path()).filePath(u"data"_s));
        QVERIFY(server.Listen());
        RegisterReportCommand(server, *f->dm);

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.remove(u"QT_QPA_PLATFORM"_s);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work.path());
        QSignalSpy finished(&p, &QProcess::finished);
        p.start(kProgram,
            {u"report"_s, u"2"_s, u"--from"_s, u"2026-06-01"_s, u"--to"_s, u"2026-06-30"_s, u"--worker"_s,
                QString::number(f->jan), u"--pdf"_s, u"miesieczny.pdf"_s});
        // The server answers from this thread's event loop, so wait by spinning it.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 120000);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Standard error is the failure message, since it carries the program's explanation.
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
        // The program must say that the report was printed in the running program.
        QVERIFY2(err.contains(u"w uruchomionym programie"_s), qPrintable(err));
        const QStringList pages = PdfText::Pages(QDir(work.path()).filePath(u"miesieczny.pdf"_s));
        QCOMPARE(pages.size(), 1);
        // Whitespace is simplified before matching, so only the order of the figures matters, not
        // the layout spacing.
        QVERIFY(PdfText::Simplified(pages.first()).contains(u"21 162:00:00 1 030 5 052,50 zł"_s));
        QVERIFY(pages.first().contains(u"Wykonał: kierownik"_s));
        // Nothing but `data` exists in the work folder, and there is no `ibdata1` in it, so the
        // command opened no database of its own.
        QCOMPARE(QDir(work.path()).entryList({u"*"_s}, QDir::Dirs | QDir::NoDotAndDotDot), QStringList {u"data"_s});
        QVERIFY(!QFile::exists(QDir(work.path()).filePath(u"data/ibdata1"_s)));
    }

    // A run from another folder, with no display, on the database that --data
    // names: the (empty) collective report is written where the caller is.
    void programWritesPdfWithoutDisplay()
    {
        if (TestDatabase::isServerBackend())
            QSKIP("the program's own embedded database is tested on the embedded run");
        QTemporaryDir plant;
        // The database lives in one folder and the program is run from another; `--data` points it
        // at the plant's `data`.
        QVERIFY(prepareDatabase(plant.path()));
        QTemporaryDir caller;
        const TRun run = runProgram(caller.path(),
            {u"3"_s, u"--from"_s, u"2026-06-01"_s, u"--to"_s, u"2026-06-30"_s, u"--pdf"_s, u"zbiorczy.pdf"_s,
                u"--data"_s, QDir(plant.path()).filePath(u"data"_s)});
        // The report on an empty database still has one page, with the title, page numbering and
        // range.
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QStringList pages = PdfText::Pages(QDir(caller.path()).filePath(u"zbiorczy.pdf"_s));
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.first().contains(u"Raport dzienny (wielodniowy) zbiorczy"_s));
        QVERIFY(pages.first().contains(u"str. 1 z 1"_s));
        QVERIFY(pages.first().contains(u"2026-06-01 do 2026-06-30"_s));
        // The caller's folder gets the PDF but no `data` folder of its own.
        QVERIFY(!QDir(caller.path()).exists(u"data"_s));
    }

    // A folder without the program's database: an error, and no new database
    // that would print an empty report as if the plant had done nothing.
    void programNeedsAnExistingDatabase()
    {
        if (TestDatabase::isServerBackend())
            QSKIP("the program's own embedded database is tested on the embedded run");
        // The work folder is empty, with no `data` inside it.
        QTemporaryDir work;
        const TRun run = runProgram(work.path(),
            {u"3"_s, u"--from"_s, u"2026-06-01"_s, u"--to"_s, u"2026-06-30"_s, u"--pdf"_s, u"zbiorczy.pdf"_s});
        QCOMPARE(run.code, 1);
        // The message must also point to `--data`.
        QVERIFY2(run.err.contains(u"Brak bazy danych programu w folderze"_s), qPrintable(run.err));
        QVERIFY(run.err.contains(u"--data"_s));
        QVERIFY(!QFile::exists(QDir(work.path()).filePath(u"zbiorczy.pdf"_s)));
        // No PDF is written and no `ibdata1` appears, so no new empty database was created.
        QVERIFY(!QFile::exists(QDir(work.path()).filePath(u"data/ibdata1"_s)));
    }
};

QTEST_MAIN(TestReportCommand)
#include "TestReportCommand.moc"
