/*
 * Tests TMassDelete, which deletes work entries in a date range or empties the work, worker and
 * product tables. It covers range parsing and its messages, which tables and in-memory datasets
 * are emptied, progress texts, refusals for read-only rights and for workers still named by work,
 * and that a failure part-way leaves every table as it was. The same executable also serves as a
 * child process. main sees the environment variable and runs childMain instead of the tests, so
 * killedHalfWayLeavesAllOrNothing can kill a deletion at a chosen progress step and count the
 * tables from a fresh process. init resets the fixture, grants rights "A" and refills it before
 * every test.
 */
#include "../database/DataModuleFixture.h"
#include "ErrorOf.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "admin/TMassDelete.h"
#include "database/TEmbeddedServer.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The test program also runs as a second process that empties the tables and is
// killed at a chosen step: this variable names the database it works on (or
// says "embedded": the program's own data folder in the current folder).
namespace {

constexpr char kChildVariable[] = "BRENVIK_MASSDELETE_CHILD";
// The counts tableCounts prints after fillTables and after everything is emptied, compared as
// whole strings.
const QString kFull = u"Work=5 WorkDaySum=5 Worker=1 Product=1 Operation=2"_s;
const QString kEmpty = u"Work=0 WorkDaySum=0 Worker=0 Product=0 Operation=0"_s;

// Flushes at once: the parent reads the pipe while the child blocks in pause(), and an unflushed
// line would die with the killed process.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

/// One worker, one product with two operations, five entries on five days.
void fillTables(TMyHelper& my)
{
    my.Exec(u"INSERT INTO Worker (ID, FirstName, LastName) VALUES (1, 'Jan', 'Kowalski')"_s);
    my.Exec(u"INSERT INTO Product (ID, Name, Symbol) VALUES (1, 'Stół', 'ST')"_s);
    my.Exec(u"INSERT INTO Operation (ID, Product_ID, Numer, Name) VALUES (1, 1, 1, 'Cięcie'), (2, 1, 2, 'Szlif')"_s);
    // seq_1_to_5 is a MariaDB sequence table yielding 1 to 5, so the work dates run from
    // 2013-05-02 to 2013-05-06. kFull still expects five day sums, although nothing here writes
    // them.
    my.Exec(u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID)"
            " SELECT DATE '2013-05-01' + INTERVAL seq DAY, 1, 'P', 1 FROM seq_1_to_5"_s);
}

QString tableCounts(TMyHelper& my)
{
    QStringList parts;
    // Fixed table order and format, so the result compares directly with kFull and kEmpty.
    for (const QString& table : {u"Work"_s, u"WorkDaySum"_s, u"Worker"_s, u"Product"_s, u"Operation"_s})
        parts << table + u'=' + my.Query(u"SELECT COUNT(*) FROM %1"_s.arg(table)).toString();
    return parts.join(u' ');
}

/// Stops the deletion for good when it reports the step, so that the test can
/// kill the process there.
class TStopAtStep final : public TProgressHandler
{
public:
    explicit TStopAtStep(const QString& step)
        : m_step(step)
    { }
    // Reacts only to the chosen step text. It prints STEP and blocks in pause() forever, so the
    // parent can SIGKILL the process with the deletion stopped right where that step was
    // announced.
    void Go(const QString& text) override
    {
        if (text != m_step)
            return;
        say(u"STEP"_s);
        for (;;)
            ::pause();
    }
    void Go(int, int) override { }

private:
    QString m_step;
};

/// The second process: "fill", "delete <step>" or "count".
int childMain(const QStringList& args)
{
    // On the server backend it connects to the database named by the variable. Otherwise it opens
    // the data folder "brenviks" in the current folder, which runChild and the test set to the
    // temporary folder.
    const bool server = TestDatabase::isServerBackend();
    int code = 0;
    {
        // The inner block destroys the data module before TEmbeddedServer::stop runs.
        std::unique_ptr<TDM> dm;
        if (server) {
            TestDatabase::startServer();
            TConnectionSettings settings = TestDatabase::connectionSettings();
            settings.database = qEnvironmentVariable(kChildVariable);
            dm = std::make_unique<TDM>(settings);
        } else {
            dm = std::make_unique<TDM>(
                TDM::TOptions {QDir::current().filePath(u"brenviks"_s), QDir::currentPath(), {}});
        }
        try {
            if (dm->ErrorConnection)
                throw TError(dm->ConnectionError);
            dm->ReconnectTables();
            // The same rights init grants; rights "R" refuse deletion.
            dm->LoggedUser.Rights = u"A"_s;
            const QString mode = args.value(1);
            if (mode == u"fill"_s) {
                fillTables(*dm->My);
                say(u"FILLED"_s);
            } else if (mode == u"delete"_s) {
                TStopAtStep stop(args.value(2));
                InstallProgressHandler(&stop);
                // At the chosen step TStopAtStep never returns, so DONE appears only if that step
                // is never reported.
                TMassDelete(*dm).DeleteTables({true, true, true});
                say(u"DONE"_s);
            } else {
                // Any other mode, in practice "count", prints "COUNTS" followed by the table
                // counts.
                say(u"COUNTS "_s + tableCounts(*dm->My));
            }
        } catch (const TError& e) {
            // The parent sees this as the last line; exit code 1.
            say(u"ERROR "_s + e.message());
            code = 1;
        }
    }
    TEmbeddedServer::stop();
    return code;
}

} // namespace

class TestMassDelete : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void parseRange_data();
    void parseRange();
    void rangeIncludesBothEndDays();
    void deleteTables_data();
    void deleteTables();
    void workersStayWhileWorkNamesThem();
    void readOnlyOperatorDeletesNothing();
    void failureHalfWayLeavesEveryTable();
    void emptiedProductsTakeTheirOperationsAndNumberFromOne();
    void killedHalfWayLeavesAllOrNothing_data();
    void killedHalfWayLeavesAllOrNothing();

private:
    /// Runs the second process to its end in the folder; returns its last line.
    static QString runChild(const QString& dir, const QString& database, const QStringList& args);
    // Adds one work entry for the fixture's worker in state "U" and returns its ID.
    qlonglong workOn(const QDate& date);
    void fill();

    std::unique_ptr<TDataModuleFixture> f;
    qlonglong m_worker = 0;
    qlonglong m_operation = 0;
};

void TestMassDelete::initTestCase()
{
    f = std::make_unique<TDataModuleFixture>();
}

void TestMassDelete::init()
{
    f->reset();
    f->dm->LoggedUser.Rights = u"A"_s;
    fill();
}

qlonglong TestMassDelete::workOn(const QDate& date)
{
    return f->addWork(date, m_worker, u"U"_s);
}

void TestMassDelete::fill()
{
    m_worker = f->addWorker(u"Jan"_s, u"Kowalski"_s);
    const qlonglong product = f->addProduct(u"Stół"_s, u"ST"_s);
    m_operation = f->addOperation(product, u"Cięcie"_s, QTime(0, 1), 0.5);
    // Both ends of May, the middle of May, and the day on each side, so a May range deletes
    // exactly three.
    for (const QDate& d :
        {QDate(2013, 4, 30), QDate(2013, 5, 1), QDate(2013, 5, 15), QDate(2013, 5, 31), QDate(2013, 6, 1)})
        workOn(d);
    // Reloads the in-memory datasets so that their record counts start equal to the tables.
    f->refreshAll();
}

void TestMassDelete::parseRange_data()
{
    QTest::addColumn<QString>("d1");
    QTest::addColumn<QString>("d2");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::newRow("a month") << u"2013-05-01"_s << u"2013-05-31"_s << QString();
    // Spaces around a date are trimmed, and a range of one day is accepted.
    QTest::newRow("one day") << u"2013-05-01"_s << u" 2013-05-01 "_s << QString();
    QTest::newRow("start empty") << QString() << u"2013-05-31"_s << u"Proszę podać datę początkową."_s;
    QTest::newRow("end empty") << u"2013-05-01"_s << u"  "_s << u"Proszę podać datę końcową."_s;
    QTest::newRow("impossible day") << u"2013-02-30"_s << u"2013-05-31"_s
                                    << u"Niepoprawna data początkowa: 2013-02-30"_s;
    QTest::newRow("not a date") << u"2013-05-01"_s << u"jutro"_s << u"Niepoprawna data końcowa: jutro"_s;
    QTest::newRow("end before start") << u"2013-05-31"_s << u"2013-05-01"_s
                                      << u"Data końcowa zakresu jest wcześniejsza niż początkowa."_s;
}

void TestMassDelete::parseRange()
{
    QFETCH(QString, d1);
    QFETCH(QString, d2);
    QFETCH(QString, error);
    try {
        const TWorkDateRange range = TMassDelete::ParseRange(d1, d2);
        QVERIFY2(error.isEmpty(), "accepted a range it should refuse");
        // The range text is the trimmed dates joined by " - ".
        QCOMPARE(range.Text(), d1.trimmed() + u" - "_s + d2.trimmed());
    } catch (const TError& e) {
        QCOMPARE(e.message(), error);
    }
}

void TestMassDelete::rangeIncludesBothEndDays()
{
    TRecordingProgress progress;
    const TWorkDateRange range = TMassDelete::ParseRange(u"2013-05-01"_s, u"2013-05-31"_s);
    // Both end days are included: 1, 15 and 31 May go, and 30 April and 1 June stay, in the table
    // and in the mtWork dataset.
    QCOMPARE(TMassDelete(*f->dm).DeleteRange(range), 3);
    const TVarArr left = f->my().QueryList(u"SELECT Date FROM Work ORDER BY Date"_s);
    QCOMPARE(left, (TVarArr {QDate(2013, 4, 30), QDate(2013, 6, 1)}));
    QCOMPARE(f->dm->mtWork->RecordCount(), qsizetype(2));
    QCOMPARE(progress.texts(),
        (QStringList {u"Usuwanie danych z zakresu: 2013-05-01 - 2013-05-31"_s, u"Odświeżane tabel"_s, QString()}));
    QVERIFY(!progress.isVisible());
}

void TestMassDelete::deleteTables_data()
{
    QTest::addColumn<bool>("work");
    QTest::addColumn<bool>("workers");
    QTest::addColumn<bool>("products");
    QTest::newRow("all three") << true << true << true;
    QTest::newRow("work only") << true << false << false;
    QTest::newRow("work and products") << true << false << true;
}

void TestMassDelete::deleteTables()
{
    QFETCH(bool, work);
    QFETCH(bool, workers);
    QFETCH(bool, products);
    TRecordingProgress progress;
    TMassDelete(*f->dm).DeleteTables({work, workers, products});
    QCOMPARE(f->count(u"Work"_s), work ? 0 : 5LL);
    QCOMPARE(f->count(u"Worker"_s), workers ? 0 : 1LL);
    QCOMPARE(f->count(u"Product"_s), products ? 0 : 1LL);
    // fill adds one operation, so one remains when products are kept.
    QCOMPARE(f->count(u"Operation"_s), products ? 0 : 1LL); // the products' operations go with them
    QCOMPARE(f->dm->mtWork->RecordCount(), qsizetype(work ? 0 : 5));
    QCOMPARE(f->dm->mtWorker->RecordCount(), qsizetype(workers ? 0 : 1));
    QStringList expected;
    if (work)
        expected << u"Usuwanie tabeli pracy"_s;
    if (workers)
        expected << u"Usuwanie tabeli pracowników"_s;
    if (products)
        expected << u"Usuwanie tabeli produktów"_s;
    // Refreshing always comes last, then an empty text after which the progress is no longer
    // visible.
    expected << u"Odświeżanie tabel"_s << QString();
    QCOMPARE(progress.texts(), expected);
    QVERIFY(!progress.isVisible());
}

void TestMassDelete::workersStayWhileWorkNamesThem()
{
    TRecordingProgress progress;
    try {
        TMassDelete(*f->dm).DeleteTables({false, true, false});
        QFAIL("workers deleted under work entries");
    } catch (const TError& e) {
        QCOMPARE(
            e.message(), u"Nie można usunąć pracowników ani produktów, dopóki tabela pracy akordowej zawiera wpisy."_s);
    }
    // The refusal came before any deletion: workers and work are untouched.
    QCOMPARE(f->count(u"Worker"_s), 1LL);
    QCOMPARE(f->count(u"Work"_s), 5LL);
    QVERIFY(!progress.isVisible());

    // With the work table empty the workers alone may go.
    f->my().Exec(u"DELETE FROM Work"_s);
    TMassDelete(*f->dm).DeleteTables({false, true, false});
    QCOMPARE(f->count(u"Worker"_s), 0LL);
    QCOMPARE(f->count(u"Product"_s), 1LL);
}

void TestMassDelete::readOnlyOperatorDeletesNothing()
{
    f->dm->LoggedUser.Rights = u"R"_s;
    // Read-only rights refuse both the table deletion and the range deletion.
    QVERIFY_THROWS_EXCEPTION(TError, TMassDelete(*f->dm).DeleteTables({true, true, true}));
    QVERIFY_THROWS_EXCEPTION(
        TError, TMassDelete(*f->dm).DeleteRange(TMassDelete::ParseRange(u"2000-01-01"_s, u"2030-01-01"_s)));
    QCOMPARE(f->count(u"Work"_s), 5LL);
    QCOMPARE(f->count(u"Worker"_s), 1LL);
}

void TestMassDelete::failureHalfWayLeavesEveryTable()
{
    // The products cannot go: by then work entries and workers are deleted.
    f->my().Exec(u"CREATE TRIGGER TestFailProduct BEFORE DELETE ON Product FOR EACH ROW"
                 " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'test failure'"_s);
    // Drops the trigger when the test ends, even when a failed check returns early.
    const auto dropTrigger = qScopeGuard([this] { f->my().Exec(u"DROP TRIGGER IF EXISTS TestFailProduct"_s); });
    TRecordingProgress progress;
    QCOMPARE(ErrorOf([this] { TMassDelete(*f->dm).DeleteTables({true, true, true}); }), u"test failure"_s);
    // Every count as filled: the work and worker deletions before the failing step were undone as
    // well. Operation=1 is the fixture's one operation.
    QCOMPARE(tableCounts(f->my()), u"Work=5 WorkDaySum=5 Worker=1 Product=1 Operation=1"_s);
    QVERIFY(!progress.isVisible());
    // The day sums are counted again after the failed deletion, not switched off.
    workOn(QDate(2013, 7, 1));
    // A new day still gets its day sum after the failed run.
    QCOMPARE(f->count(u"WorkDaySum"_s), 6LL);
}

void TestMassDelete::emptiedProductsTakeTheirOperationsAndNumberFromOne()
{
    // An operation whose product is long gone, left by an older deletion.
    f->my().Exec(
        u"INSERT INTO Operation (Product_ID, Numer, Name) VALUES (77, 1, 'Sierota'), (NULL, 1, 'Bez produktu')"_s);
    TMassDelete(*f->dm).DeleteTables({true, true, true});
    QCOMPARE(f->count(u"Operation"_s), 0LL);

    // New master data numbers from 1 and finds no old operations under its IDs.
    QCOMPARE(f->addWorker(u"Anna"_s, u"Nowak"_s), 1LL);
    const qlonglong product = f->addProduct(u"Krzesło"_s, u"KR"_s);
    QCOMPARE(product, 1LL);
    QCOMPARE(f->addOperation(product, u"Cięcie"_s, QTime(0, 1), 0.5), 1LL);
    QCOMPARE(f->my().Query(u"SELECT COUNT(*) FROM Operation WHERE Product_ID = 1"_s).toInt(), 1);
    QCOMPARE(workOn(QDate(2013, 5, 1)), 1LL);
}

QString TestMassDelete::runChild(const QString& dir, const QString& database, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), database);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), args);
    // Waits up to five minutes, then kills the child. The last line of output is returned, for
    // example "FILLED" or "COUNTS ...".
    if (!p.waitForFinished(300000))
        p.kill();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().section(u'\n', -1);
}

void TestMassDelete::killedHalfWayLeavesAllOrNothing_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("after");
    // Killed at the worker or product step, nothing is left deleted; killed at refreshing, every
    // table is already empty.
    QTest::newRow("work entries gone, workers next") << u"Usuwanie tabeli pracowników"_s << kFull;
    QTest::newRow("workers gone, products next") << u"Usuwanie tabeli produktów"_s << kFull;
    QTest::newRow("all gone, datasets next") << u"Odświeżanie tabel"_s << kEmpty;
}

void TestMassDelete::killedHalfWayLeavesAllOrNothing()
{
    QFETCH(QString, step);
    QFETCH(QString, after);
    const bool server = TestDatabase::isServerBackend();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // On the server a database of its own; on the embedded server the program's
    // data folder in dir, opened by the second process only.
    std::unique_ptr<TestDatabase> db;
    QString database = u"embedded"_s;
    if (server) {
        db = std::make_unique<TestDatabase>();
        database = db->name();
        fillTables(db->my());
    } else {
        QCOMPARE(runChild(dir.path(), database, {u"fill"_s}), u"FILLED"_s);
    }

    QProcess p;
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), database);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {u"delete"_s, step});
    QByteArray out;
    QDeadlineTimer deadline(300000);
    // Polls every 100 ms until STEP arrives, the child exits, or five minutes pass.
    while (!out.contains("STEP") && p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
    }
    QVERIFY2(out.contains("STEP"), out.constData());
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    QVERIFY(p.waitForFinished(60000));

    // The next start (or any other session) finds every table as before or every one emptied.
    const QString counts
        = server ? tableCounts(db->my()) : runChild(dir.path(), database, {u"count"_s}).section(u' ', 1);
    QCOMPARE(counts, after);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The child checks for the variable before QTest starts, so the test slots never run in the
    // child.
    if (qEnvironmentVariableIsSet(kChildVariable))
        return childMain(QCoreApplication::arguments());
    TestMassDelete test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestMassDelete.moc"
