// An operator without the write right changes nothing by any path: the helper's
// gate refuses before anything starts, and the read-only session refuses what
// reaches the server another way.

#include "DataModuleFixture.h"
#include "ErrorOf.h"
#include "SqlTricks.h"
#include "TestDatabase.h"

#include "database/TDbError.h"
#include "database/TOperatorLogin.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The exact text the helper's gate and the read-only session must both raise; every refusal check
// compares against it, so a change to that wording has to be made here as well.
const QString kRefused = u"Brak uprawnień do zmiany danych."_s;

} // namespace

class TestWriteGate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readOnlyOperatorChangesNothing_data();
    void readOnlyOperatorChangesNothing();
    void readOnlyOperatorStillReads();
    void writerStillWrites();
    void readOnlyModeSurvivesReconnection();
    void statementKinds_data();
    void statementKinds();
    void tricksCountAsChanges_data();
    void tricksCountAsChanges();
    void sessionStaysReadOnlyAfterATrick_data();
    void sessionStaysReadOnlyAfterATrick();

private:
    /// Every row of the program's tables as text, read on the test's own connection.
    QString snapshot();
    // Stores the user with the given rights on the data module, then applies them with
    // ExecuteRights; the assignment must come first because ExecuteRights reads the logged user.
    // The tests use "R" and an empty string as read-only logins and "U" as a writer.
    void logIn(const QString& rights);

    // Built once in initTestCase and shared by every test, so init and cleanup must put back
    // whatever a test changed.
    std::unique_ptr<TDataModuleFixture> f;
    // Holds the restore script and any file a trick might write; the test object owns it, so those
    // files go away when the object is destroyed.
    QTemporaryDir m_tmp;
    qlonglong m_product = 0;
    qlonglong m_worker = 0;
};

void TestWriteGate::initTestCase()
{
    f = std::make_unique<TDataModuleFixture>();
}

void TestWriteGate::init()
{
    // A writing operator is restored before reset, because reset and the add calls below write and
    // the previous test may have left a read-only login.
    f->dm->My->SetOperator({0, u"admin"_s, u"AU"_s});
    f->reset();
    m_worker = f->addWorker(u"Jan"_s, u"Kowalski"_s, 5);
    m_product = f->addProduct(u"Stół"_s, u"ST-1"_s);
    const qlonglong operation = f->addOperation(m_product, u"Cięcie"_s, u"00:01:00"_s, 2.0);
    const qlonglong work = f->addWork(QDate(2026, 1, 5), m_worker, u"P"_s, operation);
    // Gives the single Work row fixed values so snapshots and reports see known data; other tests
    // rely on Work holding exactly one row.
    f->my().Exec(u"UPDATE Work SET Rate = 2, DefTime = '00:01:00', Quantity = 10, Value = 1 WHERE ID = :id"_s,
        {{u"id"_s, work}});
    // This parameter value is read back in readOnlyOperatorStillReads.
    f->my().SetParamS(u"Firma"_s, u"Brenvik"_s);
}

void TestWriteGate::cleanup()
{
    // Every dataset's read-only flag is cleared as well as the operator being reset, so the next
    // test starts writable whatever the last login left behind.
    f->dm->My->SetOperator({0, u"admin"_s, u"AU"_s});
    for (TDataSet* dataSet : f->dm->DataSets())
        dataSet->setReadOnly(false);
}

void TestWriteGate::logIn(const QString& rights)
{
    f->dm->LoggedUser = {1, u"gosc"_s, rights};
    TOperatorLogin::ExecuteRights(*f->dm);
}

QString TestWriteGate::snapshot()
{
    QString text;
    // Operator is included so that a change to operator records also shows up as a difference.
    for (const QString& table : {u"Param"_s, u"Worker"_s, u"Product"_s, u"Operation"_s, u"Operator"_s, u"Work"_s}) {
        // ORDER BY 1 keeps row order stable, so two snapshots of unchanged data compare equal.
        const TExecResult r = f->my().Exec(u"SELECT * FROM %1 ORDER BY 1"_s.arg(table));
        text += table + u":"_s;
        for (const auto& row : r.first().rows) {
            for (const QVariant& value : row)
                text += value.toString() + u'|';
            text += u'\n';
        }
    }
    return text;
}

void TestWriteGate::readOnlyOperatorChangesNothing_data()
{
    QTest::addColumn<QString>("path");

    for (const char* path :
        {"SetParamS", "SetParamF", "SetParam", "FileToParam", "Query UPDATE", "Exec INSERT", "QueryList DELETE",
            "QueryFields REPLACE", "Call CopyProduct", "Call RandomWork", "Recalc", "SetCMod", "RenumWorkers",
            "RestoreFromFile", "connection INSERT", "connection CMod", "connection CALL", "dataset append"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestWriteGate::readOnlyOperatorChangesNothing()
{
    QFETCH(QString, path);
    TDM& dm = *f->dm;
    TMyHelper& my = *dm.My;
    // The script is written before logging in, so writing it is not blocked. Its DELETE would
    // empty Worker if FileToParam or RestoreFromFile let it through.
    const QString script = m_tmp.filePath(u"restore.sql"_s);
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("DELETE FROM Worker;\n");
    }
    // Taken while still a writer, then compared with the state after the refused call.
    const QString before = snapshot();
    logIn(u"R"_s);

    // ErrorOf yields the failure text of the lambda, which is empty when the call went through, as
    // the check below relies on.
    const QString error = ErrorOf([&] {
        // The helper paths meet the gate first. The paths labelled connection go straight to the
        // session, and dataset append goes through a shared dataset.
        if (path == u"SetParamS")
            my.SetParamS(u"Firma"_s, u"Inna"_s);
        else if (path == u"SetParamF")
            my.SetParamF(u"FiltM"_s, 3);
        else if (path == u"SetParam")
            my.SetParam(u"Firma"_s, {u"Inna"_s, 1});
        else if (path == u"FileToParam")
            my.FileToParam(script);
        else if (path == u"Query UPDATE")
            my.Query(u"UPDATE Worker SET FirstName = 'Adam'"_s);
        else if (path == u"Exec INSERT")
            my.Exec(u"INSERT INTO Worker (FirstName, LastName, Active) VALUES ('A', 'B', 1)"_s);
        else if (path == u"QueryList DELETE")
            my.QueryList(u"  /* komentarz */ DELETE FROM Work"_s);
        else if (path == u"QueryFields REPLACE")
            my.QueryFields(u"REPLACE INTO Param (Symbol, Str) VALUES ('X', 'Y')"_s);
        else if (path == u"Call CopyProduct")
            my.Call(u"CopyProduct"_s, {m_product});
        else if (path == u"Call RandomWork")
            my.Call(u"RandomWork"_s, {5});
        else if (path == u"Recalc")
            dm.Recalc(QDate(2026, 1, 1), QDate(2026, 1, 31));
        else if (path == u"SetCMod")
            dm.SetCMod(u"O"_s);
        else if (path == u"RenumWorkers")
            dm.RenumWorkers();
        else if (path == u"RestoreFromFile")
            my.RestoreFromFile(script);
        // Past the helper: the session itself refuses.
        else if (path == u"connection INSERT")
            dm.mc.execute(u"INSERT INTO Worker (FirstName, LastName, Active) VALUES ('A', 'B', 1)"_s);
        else if (path == u"connection CMod")
            dm.mc.execute(u"SELECT CMod('O')"_s);
        else if (path == u"connection CALL")
            dm.mc.execute(u"CALL CopyProduct(%1)"_s.arg(m_product));
        else if (path == u"dataset append")
            dm.mtWorker->Append();
    });
    QVERIFY2(!error.isEmpty(), "the write was not refused");
    // Only the dataset path may fail with another message, so for it a non-empty error is enough.
    if (path != u"dataset append")
        QCOMPARE(error, kRefused);
    QCOMPARE(snapshot(), before);
}

void TestWriteGate::readOnlyOperatorStillReads()
{
    // Empty rights still have to allow reading parameters, counts, reports and datasets.
    logIn(u""_s);
    TMyHelper& my = *f->dm->My;
    QCOMPARE(my.GetParamS(u"Firma"_s), u"Brenvik"_s);
    // 1 is the single Work row added by init.
    QCOMPARE(my.Query(u"SELECT COUNT(*) FROM Work"_s).toInt(), 1);
    QCOMPARE(f->dm->CMod(), u"M"_s);
    // Reports only read.
    const TResultSet report = my.CallResult(u"Raport24"_s, {QDate(2026, 1, 1), QDate(2026, 1, 31), m_worker});
    // Report procedures called through CallResult count as reads, matching the report-call rows in
    // statementKinds.
    QVERIFY(report.rowCount() >= 1);
    QVERIFY(my.CallResult(u"Raport03"_s, {QDate(2026, 1, 1), QDate(2026, 1, 31)}).rowCount() >= 1);
    // The shared datasets still read.
    f->dm->mtWork->Refresh();
    QVERIFY(!f->dm->mtWork->IsEmpty());
}

void TestWriteGate::writerStillWrites()
{
    logIn(u"R"_s);
    // Logging in read-only and then as a writer checks that new rights replace the earlier
    // read-only state rather than sticking.
    logIn(u"U"_s);
    TMyHelper& my = *f->dm->My;
    my.SetParamS(u"Firma"_s, u"Inna"_s);
    QCOMPARE(my.GetParamS(u"Firma"_s), u"Inna"_s);
    my.Call(u"CopyProduct"_s, {m_product});
    // The product from init plus the copy gives 2.
    QCOMPARE(f->count(u"Product"_s), 2);
    f->dm->SetCMod(u"O"_s);
    QCOMPARE(f->dm->CMod(), u"O"_s);
}

void TestWriteGate::readOnlyModeSurvivesReconnection()
{
    logIn(u"R"_s);
    // Closing and reopening gives a new server session, and that session must be read-only again.
    f->dm->mc.close();
    f->dm->mc.open();
    const QString error = ErrorOf([&] { f->dm->mc.execute(u"DELETE FROM Work"_s); });
    QCOMPARE(error, kRefused);
    // The Work row from init is still there.
    QCOMPARE(f->count(u"Work"_s), 1);
}

void TestWriteGate::statementKinds_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("changes");

    QTest::newRow("select") << u"SELECT * FROM Work"_s << false;
    // Leading line and block comments are skipped before the statement kind is judged, so this is
    // still a SELECT.
    QTest::newRow("select after comments") << u"-- a\n# b\n /* c */ (SELECT 1)"_s << false;
    QTest::newRow("show") << u"show tables"_s << false;
    QTest::newRow("report call") << u"CALL Raport15(:p0,:p1,:p2)"_s << false;
    // Report calls are recognised case-insensitively and inside backquotes.
    QTest::newRow("report call quoted") << u"call `raport24`(1)"_s << false;
    QTest::newRow("other call") << u"CALL CopyProduct(:p0)"_s << true;
    QTest::newRow("insert") << u"insert into Work values ()"_s << true;
    QTest::newRow("update after comment") << u"/* x */ UPDATE Work SET Value = 0"_s << true;
    QTest::newRow("delete") << u"\n\tDELETE FROM Work"_s << true;
    QTest::newRow("replace") << u"REPLACE INTO Param VALUES ()"_s << true;
    QTest::newRow("drop") << u"DROP TABLE Work"_s << true;
    QTest::newRow("truncate") << u"TRUNCATE Work"_s << true;
    // The server runs the body of an executable comment, so it counts as a change.
    QTest::newRow("executable comment") << u"/*! DELETE FROM Work */"_s << true;
    // An empty statement is expected to count as a change.
    QTest::newRow("empty") << QString() << true;
    // Two dashes followed by a blank start a comment, so the OUTFILE after them is never run.
    QTest::newRow("dashes with a blank start a comment") << u"SELECT 1 -- INTO OUTFILE '/tmp/x'"_s << false;
    QTest::newRow("dashes at the end") << u"SELECT 1 --"_s << false;
    // Comment markers inside quoted text are only text and must not hide or reveal anything.
    QTest::newRow("comment markers in a text") << u"SELECT '/*!', '--1', \"#\" FROM Work"_s << false;
    QTest::newRow("outfile in a text") << u"SELECT 'INTO OUTFILE x' FROM Work"_s << false;
    // A doubled quote stays inside the string, so the executable-comment marker after it is still
    // text.
    QTest::newRow("doubled quote") << u"SELECT 'it''s /*! SET x=1 */'"_s << false;
    QTest::newRow("report call in brackets") << u"CALL `Raport03`(1, 2)"_s << false;
    // INTO OUTFILE writes a file on the server, so this SELECT counts as a change.
    QTest::newRow("select into a file") << u"SELECT 1 INTO OUTFILE '/tmp/x'"_s << true;
}

void TestWriteGate::tricksCountAsChanges_data()
{
    // Both trick tests share the rows from AddReadOnlyTricks, each with a statement column that
    // may hold a %1 for a file path.
    AddReadOnlyTricks();
}

// What the server would run as a write (or may run, under another mode) the
// gate counts as a write, whatever it looks like.
void TestWriteGate::tricksCountAsChanges()
{
    QFETCH(QString, statement);
    // The path is put in for %1 and points into the temporary directory.
    QVERIFY(TMyHelper::ChangesData(statement.arg(m_tmp.filePath(u"plik.txt"_s))));
}

void TestWriteGate::sessionStaysReadOnlyAfterATrick_data()
{
    AddReadOnlyTricks();
}

// Every trick sent through the helper by a read-only operator: refused, no
// file written, and the session still refuses writes afterwards.
void TestWriteGate::sessionStaysReadOnlyAfterATrick()
{
    QFETCH(QString, statement);
    const QString file = m_tmp.filePath(u"wynik.txt"_s);
    // Removed first, so the existence check below sees only a file written during this run.
    QFile::remove(file);
    const QString before = snapshot();
    logIn(u"R"_s);
    TMyHelper& my = *f->dm->My;
    const QString sql = statement.arg(file);
    // Each of the three helper entry points must refuse on its own.
    QCOMPARE(ErrorOf([&] { my.Query(sql); }), kRefused);
    QCOMPARE(ErrorOf([&] { my.Exec(sql); }), kRefused);
    QCOMPARE(ErrorOf([&] { my.QueryList(sql); }), kRefused);
    QVERIFY(!QFile::exists(file));
    // A trick that switched the session to read-write would show 0 here.
    QCOMPARE(f->dm->mc.execute(u"SELECT @@SESSION.tx_read_only"_s).first().value(0, 0).toInt(), 1);
    QCOMPARE(ErrorOf([&] { f->dm->mc.execute(u"DELETE FROM Work"_s); }), kRefused);
    QCOMPARE(snapshot(), before);
}

void TestWriteGate::statementKinds()
{
    QFETCH(QString, statement);
    QFETCH(bool, changes);
    QCOMPARE(TMyHelper::ChangesData(statement), changes);
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestWriteGate)
#include "TestWriteGate.moc"
