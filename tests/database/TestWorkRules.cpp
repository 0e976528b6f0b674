// The rules of the work register's dataset, exercised through the shared
// dataset on a real database and read back on an independent connection.
#include "DataModuleFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "common/TClock.h"
#include "database/TDbError.h"
#include "database/rules/TWorkRules.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Column names the tests both set on the work dataset and read back from the Work table, so the
// dataset side and the table side are spelled the same.
const QString kWorkerID = u"Worker_ID"_qs;
const QString kOperationID = u"Operation_ID"_qs;
const QString kQuantity = u"Quantity"_qs;
const QString kTime = u"Time"_qs;

// A NULL fails outright; any other value must lie within 1e-9 of the expected amount, so 7.5 read
// back as a double passes and a missing Value does not.
bool sameMoney(const QVariant& actual, double expected)
{
    return !actual.isNull() && std::abs(actual.toDouble() - expected) < 1e-9;
}

} // namespace

// QTest runs each private slot in turn, with init before it and cleanup after it; the fixture
// persists across all of them, and the two IDs hold what the last prepare created.
class TestWorkRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newEntryTakesTodayPieceWorkAndTheCurrentMode();
    void newEntryKeepsValuesAlreadyGiven();
    void pieceWorkIsComputed_data();
    void pieceWorkIsComputed();
    void savingAgainRecomputesUnderTheModeInForce();
    void refusals_data();
    void refusals();
    void expectedSecondsNeverWrap_data();
    void expectedSecondsNeverWrap();
    void refusalOfAnEditKeepsTheSavedRow();
    void dayStatesClearTheWorkFields_data();
    void dayStatesClearTheWorkFields();
    void otherStateIsSavedAsEntered();
    void databaseErrorHidesTheProgressWindow_data();
    void databaseErrorHidesTheProgressWindow();

private:
    /// A worker and an operation of a product with the given norm and rate; the datasets re-read.
    void prepare(const QVariant& norm, double rate);
    /// Appends an entry and fills the fields a user types; an invalid variant leaves a field empty.
    void appendEntry(const QVariant& quantity, const QVariant& time);
    // The ID of the dataset's current row. After a successful Post the dataset rests on the saved
    // row, so this is the ID that row received.
    qlonglong postedID() const { return fx->dm->mtWork->Value(u"ID"_qs).toLongLong(); }

    // Built once in initTestCase and reused by every test; the optional defers construction until
    // QTest runs that slot.
    std::optional<TDataModuleFixture> fx;
    // Zero until prepare runs. appendEntry writes whatever these hold, so tests that post an entry
    // call prepare first.
    qlonglong m_worker = 0;
    qlonglong m_operation = 0;
};

void TestWorkRules::initTestCase()
{
    fx.emplace();
}

void TestWorkRules::init()
{
    // The clock is pinned before the reset so a new entry's default Date is a known day; cleanup
    // puts the clock back.
    TClock::setFixed(QDateTime(QDate(2026, 5, 31), QTime(10, 15)));
    fx->reset();
}

void TestWorkRules::cleanup()
{
    TClock::reset();
    // Drops the trigger databaseErrorHidesTheProgressWindow creates. IF EXISTS covers a test that
    // never made it or already dropped it.
    fx->db().connection().execute(u"DROP TRIGGER IF EXISTS WorkRefused"_qs);
    // A refused Post leaves a dataset in Insert or Edit, so every active dataset is cancelled
    // before the next test resets the fixture.
    for (TDataSet* dataSet : fx->dm->DataSets())
        if (dataSet->Active())
            dataSet->Cancel();
}

void TestWorkRules::prepare(const QVariant& norm, double rate)
{
    m_worker = fx->addWorker(u"Jan"_qs, u"Kowalski"_qs);
    const qlonglong product = fx->addProduct(u"Stół"_qs, u"ST"_qs);
    m_operation = fx->addOperation(product, u"Szlifowanie"_qs, norm, rate);
    // Re-read so the lookups shown after a save can find the new worker and operation.
    fx->refreshAll();
}

void TestWorkRules::appendEntry(const QVariant& quantity, const QVariant& time)
{
    TDataSet& work = *fx->dm->mtWork;
    // Append enters Insert state and runs the new-record rule, so Date, State and CMod are
    // defaulted before the typed fields below.
    work.Append();
    work.SetValue(kWorkerID, m_worker);
    work.SetValue(kOperationID, m_operation);
    // An invalid QVariant leaves the field empty; the refusals and the "O without a time" row rely
    // on this.
    work.SetValue(kQuantity, quantity);
    work.SetValue(kTime, time);
}

void TestWorkRules::newEntryTakesTodayPieceWorkAndTheCurrentMode()
{
    // The mode is set before Append, and the new row copies the current mode into CMod.
    fx->dm->SetCMod(u"O"_qs);
    TDataSet& work = *fx->dm->mtWork;
    work.Append();
    QCOMPARE(work.State(), TDataSetState::Insert);
    // Date comes from the pinned clock and State defaults to P.
    QCOMPARE(work.Value(u"Date"_qs).toDate(), QDate(2026, 5, 31));
    QCOMPARE(work.Value(u"State"_qs).toString(), u"P"_qs);
    QCOMPARE(work.Value(u"CMod"_qs).toString(), u"O"_qs);
    work.Cancel();
}

void TestWorkRules::newEntryKeepsValuesAlreadyGiven()
{
    // A window that fills a field before the rule runs (a copied row) keeps it.
    TDataSet& work = *fx->dm->mtWork;
    // The installed handler is kept so the replacement can first fill Date and State, as a copied
    // row would, and then run the rule. The rule must leave those values alone.
    auto previous = work.OnNewRecord;
    work.OnNewRecord = [&](TDataSet& ds) {
        ds.SetValue(u"Date"_qs, QDate(2026, 1, 2));
        ds.SetValue(u"State"_qs, u"U"_qs);
        previous(ds);
    };
    work.Append();
    // Restored right after Append so the wrapper affects only this one new row.
    work.OnNewRecord = previous;
    QCOMPARE(work.Value(u"Date"_qs).toDate(), QDate(2026, 1, 2));
    QCOMPARE(work.Value(u"State"_qs).toString(), u"U"_qs);
    QCOMPARE(work.Value(u"CMod"_qs).toString(), u"M"_qs); // the database's default mode
    work.Cancel();
}

void TestWorkRules::pieceWorkIsComputed_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QTime>("norm");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QVariant>("time");
    QTest::addColumn<QTime>("expTime");
    QTest::addColumn<QVariant>("productivity");
    QTest::addColumn<double>("value");

    const QVariant noTime;
    // Worked example: a 90 s norm × 10 executions gives 900 s, so ExpTime is 00:15:00. Twenty
    // minutes worked is 1200 s, and 1200/900 gives 133. Value is 10 × 1.5 min × 0.50 = 7.50, so
    // Rate applies per minute of norm.
    QTest::newRow("O, slower than the norm")
        << u"O"_qs << QTime(0, 1, 30) << 0.50 << 10 << QVariant(QTime(0, 20)) << QTime(0, 15) << QVariant(133) << 7.50;
    // 600 s worked against 900 s expected gives 67; the value is the same, since it follows the
    // norm and not the time worked.
    QTest::newRow("O, faster than the norm")
        << u"O"_qs << QTime(0, 1, 30) << 0.50 << 10 << QVariant(QTime(0, 10)) << QTime(0, 15) << QVariant(67) << 7.50;
    QTest::newRow("M, same entry") << u"M"_qs << QTime(0, 1, 30) << 0.50 << 10 << QVariant(QTime(0, 20)) << QTime(0, 15)
                                   << QVariant(133) << 7.50;
    // 7 s at 0.20 is 0.0233 per execution. Mode O rounds that to 0.02 before multiplying by 3,
    // giving 0.06; M takes 21 s at 0.20 per minute as a whole, giving 0.07.
    QTest::newRow("O rounds one execution") << u"O"_qs << QTime(0, 0, 7) << 0.20 << 3 << QVariant(QTime(0, 0, 21))
                                            << QTime(0, 0, 21) << QVariant(100) << 0.06;
    QTest::newRow("M does not round") << u"M"_qs << QTime(0, 0, 7) << 0.20 << 3 << QVariant(QTime(0, 0, 21))
                                      << QTime(0, 0, 21) << QVariant(100) << 0.07;
    // 87 s at 0.50 is 0.725 per execution: the addend takes the binary 0.72499… up.
    QTest::newRow("O takes a printed half up")
        << u"O"_qs << QTime(0, 1, 27) << 0.50 << 2 << QVariant(QTime(0, 3)) << QTime(0, 2, 54) << QVariant(103) << 1.46;
    // Under M, 2 × 0.725 = 1.45. Under O each 0.725 becomes 0.73, giving 1.46 in the row above.
    // Productivity is 180 s against 174 s expected, or 103.
    QTest::newRow("M keeps the half") << u"M"_qs << QTime(0, 1, 27) << 0.50 << 2 << QVariant(QTime(0, 3))
                                      << QTime(0, 2, 54) << QVariant(103) << 1.45;
    // With no Time, Productivity is stored as 0 rather than NULL, and Value still follows the
    // norm.
    QTest::newRow("O without a time") << u"O"_qs << QTime(0, 1, 30) << 0.50 << 10 << noTime << QTime(0, 15)
                                      << QVariant(0) << 7.50;
    // 1 s against a 200 s norm is 0.5 and 3 s is 1.5; together the two rows pin ties going to the
    // even neighbour. Value is 200 s, or 3.33 min, × 0.30 = 1.0.
    QTest::newRow("productivity 0.5 goes to 0")
        << u"O"_qs << QTime(0, 3, 20) << 0.30 << 1 << QVariant(QTime(0, 0, 1)) << QTime(0, 3, 20) << QVariant(0) << 1.0;
    QTest::newRow("productivity 1.5 goes to 2")
        << u"O"_qs << QTime(0, 3, 20) << 0.30 << 1 << QVariant(QTime(0, 0, 3)) << QTime(0, 3, 20) << QVariant(2) << 1.0;
    // 86399 × 1 s is 23:59:59, the largest expected time that fits a day. 8 h is 28800 s, 33 of
    // that; Value is 86399/60 × 0.60 = 863.99.
    QTest::newRow("longest expected time") << u"M"_qs << QTime(0, 0, 1) << 0.60 << 86399 << QVariant(QTime(8, 0))
                                           << QTime(23, 59, 59) << QVariant(33) << 863.99;
    // A zero norm gives zero expected time and zero value, and a NULL productivity, since there is
    // nothing to divide by.
    QTest::newRow("norm of 00:00:00") << u"O"_qs << QTime(0, 0) << 0.50 << 5 << QVariant(QTime(0, 10)) << QTime(0, 0)
                                      << QVariant() << 0.0;
}

void TestWorkRules::pieceWorkIsComputed()
{
    QFETCH(QString, mode);
    QFETCH(QTime, norm);
    QFETCH(double, rate);
    QFETCH(int, quantity);
    QFETCH(QVariant, time);
    QFETCH(QTime, expTime);
    QFETCH(QVariant, productivity);
    QFETCH(double, value);

    prepare(norm, rate);
    fx->dm->SetCMod(mode);
    // The scripted dialogs and recording progress gather what the Post below shows, so the test
    // can assert that no dialog appeared and what progress text was shown.
    TScriptedDialogs dialogs;
    TRecordingProgress progress;
    appendEntry(quantity, time);
    fx->dm->mtWork->Post();

    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u" | ")));
    // A save shows one progress text and then clears it with an empty one, leaving the window
    // hidden.
    QCOMPARE(progress.texts(), QStringList({u"Zapis do bazy"_qs, QString()}));
    QVERIFY(!progress.isVisible());
    QCOMPARE(fx->dm->mtWork->State(), TDataSetState::Browse);
    const qlonglong id = postedID();
    QVERIFY(id > 0);
    // Columns are read by row ID from the table itself, not from the dataset's buffer.
    auto col = [&](const QString& name) { return fx->column(u"Work"_qs, id, name); };
    // Rate and DefTime are copied from the operation when the entry is saved.
    QCOMPARE(col(u"Rate"_qs).toDouble(), rate);
    QCOMPARE(col(u"DefTime"_qs).toTime(), norm);
    QCOMPARE(col(u"ExpTime"_qs).toTime(), expTime);
    QCOMPARE(col(u"Productivity"_qs).isNull(), productivity.isNull());
    if (!productivity.isNull())
        QCOMPARE(col(u"Productivity"_qs).toInt(), productivity.toInt());
    QVERIFY2(sameMoney(col(u"Value"_qs), value), qPrintable(col(u"Value"_qs).toString()));
    QCOMPARE(col(u"CMod"_qs).toString(), mode);
    QCOMPARE(col(u"Quantity"_qs).toLongLong(), qlonglong(quantity));
    QCOMPARE(col(u"Time"_qs).isNull(), time.isNull());
    // The dataset shows what was saved.
    QVERIFY(sameMoney(fx->dm->mtWork->Value(u"Value"_qs), value));
    // After the save the dataset's lookup fields show the worker as last name then first name, and
    // the operation as product code, colon, name.
    QCOMPARE(fx->dm->mtWork->Value(u"Worker"_qs).toString(), u"Kowalski Jan"_qs);
    QCOMPARE(fx->dm->mtWork->Value(u"Operation"_qs).toString(), u"ST: Szlifowanie"_qs);
}

void TestWorkRules::savingAgainRecomputesUnderTheModeInForce()
{
    prepare(QTime(0, 0, 7), 0.20);
    fx->dm->SetCMod(u"O"_qs);
    TScriptedDialogs dialogs;
    appendEntry(3, QTime(0, 0, 21));
    fx->dm->SetCMod(u"M"_qs); // the mode at the time of saving counts, not at the time of appending
    fx->dm->mtWork->Post();
    const qlonglong id = postedID();
    // Saved under M, so the value follows the unrounded 0.07 from the rounding example.
    QCOMPARE(fx->column(u"Work"_qs, id, u"CMod"_qs).toString(), u"M"_qs);
    QVERIFY(sameMoney(fx->column(u"Work"_qs, id, u"Value"_qs), 0.07));

    // Back in O, an edit touching only Info still recomputes Value to the rounded 0.06 and
    // rewrites CMod.
    fx->dm->SetCMod(u"O"_qs);
    fx->dm->mtWork->Edit();
    fx->dm->mtWork->SetValue(u"Info"_qs, u"poprawka"_qs);
    fx->dm->mtWork->Post();
    QCOMPARE(fx->column(u"Work"_qs, id, u"CMod"_qs).toString(), u"O"_qs);
    QVERIFY(sameMoney(fx->column(u"Work"_qs, id, u"Value"_qs), 0.06));
    QVERIFY(dialogs.isEmpty());
}

void TestWorkRules::refusals_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<bool>("withWorker");
    QTest::addColumn<QVariant>("operation"); // "own": the prepared operation
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<QVariant>("time");
    QTest::addColumn<QTime>("norm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("footer");

    // An empty QVariant stands for a field left unset, and "own" is replaced with the prepared
    // operation in refusals.
    const QVariant none;
    const QVariant own(u"own"_qs);
    const QVariant p(u"P"_qs);
    const QVariant t(QTime(1, 0));
    const QTime n(0, 1, 30);
    const QString noQuantity = u"Proszę podać liczbę wykonanych czynności."_qs;
    const QString belowOne = u"Liczba wykonanych czynności musi być większa od zera."_qs;
    const QString noOperation = u"Proszę wybrać czynność."_qs;
    const QString over24h = u"Czas oczekiwany czynności jest powyżej 24h."_qs;
    const QString fix = u"Proszę poprawić dane."_qs;

    // Each row names the first rule that fails. The "before" rows leave two fields wrong and pin
    // this order: worker before quantity, a missing or sub-one quantity before a missing time
    // under M, and the time before the operation.
    QTest::newRow("no state") << u"O"_qs << none << true << own << QVariant(1) << t << n
                              << u"Proszę uzupełnić pole statusu."_qs << QString();
    QTest::newRow("no worker") << u"O"_qs << p << false << own << QVariant(1) << t << n
                               << u"Proszę wybrać pracownika."_qs << QString();
    QTest::newRow("no worker before no quantity")
        << u"M"_qs << p << false << own << none << none << n << u"Proszę wybrać pracownika."_qs << QString();
    QTest::newRow("no quantity") << u"O"_qs << p << true << own << none << t << n << noQuantity << QString();
    QTest::newRow("no quantity before no time, M")
        << u"M"_qs << p << true << own << none << none << n << noQuantity << QString();
    QTest::newRow("quantity 0") << u"O"_qs << p << true << own << QVariant(0) << t << n << belowOne << QString();
    QTest::newRow("quantity -2") << u"O"_qs << p << true << own << QVariant(-2) << t << n << belowOne << QString();
    QTest::newRow("quantity 0 before no time, M")
        << u"M"_qs << p << true << own << QVariant(0) << none << n << belowOne << QString();
    QTest::newRow("no time, M") << u"M"_qs << p << true << own << QVariant(1) << none << n
                                << u"Proszę podać czas wykonania czynności."_qs << QString();
    QTest::newRow("no operation") << u"O"_qs << p << true << none << QVariant(1) << t << n << noOperation << QString();
    QTest::newRow("no operation, M, no time") << u"M"_qs << p << true << none << QVariant(1) << none << n
                                              << u"Proszę podać czas wykonania czynności."_qs << QString();
    // An ID with no matching operation gets the same message as no operation at all.
    QTest::newRow("operation that does not exist")
        << u"O"_qs << p << true << QVariant(qlonglong(987654)) << QVariant(1) << t << n << noOperation << QString();
    // 1000 × 87 s = 87 000 s. Only the over-24h refusals carry the second, footer line.
    QTest::newRow("87 000 s expected") << u"O"_qs << p << true << own << QVariant(1000) << t << QTime(0, 1, 27)
                                       << over24h << fix;
    // 960 × 90 s is exactly 86 400 s. A full day is refused already, since 23:59:59 is the longest
    // expected time stored.
    QTest::newRow("exactly 86 400 s expected")
        << u"M"_qs << p << true << own << QVariant(960) << t << n << over24h << fix;
    // 2147483647 × 86399 s exceeds any 32-bit result, and it is refused, not wrapped into a small
    // time.
    QTest::newRow("largest INT × 23:59:59")
        << u"O"_qs << p << true << own << QVariant(2147483647) << t << QTime(23, 59, 59) << over24h << fix;
}

void TestWorkRules::refusals()
{
    QFETCH(QString, mode);
    QFETCH(QVariant, state);
    QFETCH(bool, withWorker);
    QFETCH(QVariant, operation);
    QFETCH(QVariant, quantity);
    QFETCH(QVariant, time);
    QFETCH(QTime, norm);
    QFETCH(QString, message);
    QFETCH(QString, footer);

    prepare(norm, 0.5);
    fx->dm->SetCMod(mode);
    TDataSet& work = *fx->dm->mtWork;
    TScriptedDialogs dialogs;
    TRecordingProgress progress;
    work.Append();
    work.SetValue(u"State"_qs, state);
    if (withWorker)
        work.SetValue(kWorkerID, m_worker);
    // Any value other than "own", empty or a nonexistent ID, is set as given.
    work.SetValue(kOperationID, operation == QVariant(u"own"_qs) ? QVariant(m_operation) : operation);
    work.SetValue(kQuantity, quantity);
    work.SetValue(kTime, time);
    // No rule reads this field; it is checked afterwards to show the refused row keeps everything
    // typed.
    work.SetValue(u"Info"_qs, u"zmiana nocna"_qs);

    // A refusal shows exactly one error dialog and leaves Post by throwing TAbort.
    QVERIFY_THROWS_EXCEPTION(TAbort, work.Post());

    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QCOMPARE(dialogs.last().message, message);
    QCOMPARE(dialogs.last().footer, footer);
    // Even a refused save shows the progress text and clears it, so the window never stays up.
    QCOMPARE(progress.texts(), QStringList({u"Zapis do bazy"_qs, QString()}));
    QVERIFY(!progress.isVisible());
    // The row stays new, with what the user typed, and nothing reached the table.
    QCOMPARE(work.State(), TDataSetState::Insert);
    QCOMPARE(work.Value(kQuantity).isNull(), quantity.isNull());
    if (!quantity.isNull())
        QCOMPARE(work.Value(kQuantity).toLongLong(), quantity.toLongLong());
    QCOMPARE(work.Value(kTime).toTime(), time.toTime());
    QCOMPARE(work.Value(u"Info"_qs).toString(), u"zmiana nocna"_qs);
    // No computed Value is left in the buffer of a refused row.
    QVERIFY(work.IsNull(u"Value"_qs));
    QCOMPARE(fx->count(u"Work"_qs), 0);
    work.Cancel();
}

void TestWorkRules::expectedSecondsNeverWrap_data()
{
    QTest::addColumn<qlonglong>("quantity");
    QTest::addColumn<int>("norm");
    QTest::addColumn<qlonglong>("expected"); // -1: beyond a day
    constexpr qlonglong largest = std::numeric_limits<qlonglong>::max();
    // 959 × 90 = 86 310 s, the last multiple of the norm under a day; 960 reaches 86 400 and
    // yields no value.
    QTest::newRow("959 × 90 s") << 959LL << 90 << 86310LL;
    QTest::newRow("86 399 × 1 s") << 86399LL << 1 << 86399LL;
    QTest::newRow("one over a day less a second") << 1LL << 86399 << 86399LL;
    QTest::newRow("960 × 90 s, a full day") << 960LL << 90 << -1LL;
    QTest::newRow("86 400 × 1 s") << 86400LL << 1 << -1LL;
    // 204963823041217241 × 90 is 74 after wrapping at 2^64.
    QTest::newRow("wraps to 74 s in 64 bits") << 204963823041217241LL << 90 << -1LL;
    QTest::newRow("largest quantity × 1 s") << largest << 1 << -1LL;
    QTest::newRow("largest quantity × 23:59:59") << largest << 86399 << -1LL;
    QTest::newRow("largest INT × 90 s") << 2147483647LL << 90 << -1LL;
    // A zero factor gives 0 even at the largest quantity, rather than being treated as beyond a
    // day.
    QTest::newRow("norm 00:00:00") << largest << 0 << 0LL;
    QTest::newRow("quantity 0") << 0LL << 90 << 0LL;
    // A negative quantity yields no value, the same as a product beyond a day.
    QTest::newRow("negative quantity") << -2LL << 90 << -1LL;
}

void TestWorkRules::expectedSecondsNeverWrap()
{
    QFETCH(qlonglong, quantity);
    QFETCH(int, norm);
    QFETCH(qlonglong, expected);
    // An empty optional means beyond a day or not computable; otherwise it holds the exact
    // seconds. Both cases are checked against the expected column.
    const std::optional<qlonglong> seconds = TWorkRules::ExpectedSeconds(quantity, norm);
    QCOMPARE(seconds.has_value(), expected >= 0);
    if (seconds)
        QCOMPARE(*seconds, expected);
}

void TestWorkRules::refusalOfAnEditKeepsTheSavedRow()
{
    prepare(QTime(0, 1, 30), 0.50);
    fx->dm->SetCMod(u"O"_qs);
    TScriptedDialogs dialogs;
    appendEntry(10, QTime(0, 20));
    fx->dm->mtWork->Post();
    const qlonglong id = postedID();

    TDataSet& work = *fx->dm->mtWork;
    work.Edit();
    work.SetValue(kQuantity, 2000); // 50 hours of norm
    QVERIFY_THROWS_EXCEPTION(TAbort, work.Post());
    QCOMPARE(dialogs.last().message, u"Czas oczekiwany czynności jest powyżej 24h."_qs);
    // The refused edit stays in Edit with the typed 2000, while the table still holds 10 and 7.50
    // from the first save.
    QCOMPARE(work.State(), TDataSetState::Edit);
    QCOMPARE(work.Value(kQuantity).toLongLong(), qlonglong(2000));
    QCOMPARE(fx->column(u"Work"_qs, id, kQuantity).toLongLong(), qlonglong(10));
    QVERIFY(sameMoney(fx->column(u"Work"_qs, id, u"Value"_qs), 7.50));

    // Corrected, it saves.
    work.SetValue(kQuantity, 20);
    work.Post();
    // 20 × 90 s = 1800 s, or 00:30:00, and the value is 20 × 0.75 = 15.00.
    QVERIFY(sameMoney(fx->column(u"Work"_qs, id, u"Value"_qs), 15.00));
    QCOMPARE(fx->column(u"Work"_qs, id, u"ExpTime"_qs).toTime(), QTime(0, 30));
}

void TestWorkRules::dayStatesClearTheWorkFields_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<double>("dTime");
    QTest::addColumn<QVariant>("time");
    QTest::addColumn<QVariant>("value");

    // U and C clear Time and Value as well. D sets Time to the day length DTime, in minutes, and
    // Value to DRate.
    QTest::newRow("U") << u"U"_qs << 480.0 << QVariant() << QVariant();
    QTest::newRow("C") << u"C"_qs << 480.0 << QVariant() << QVariant();
    QTest::newRow("D") << u"D"_qs << 480.0 << QVariant(QTime(8, 0)) << QVariant(150.0);
    // 450.9 minutes is cut to 450, giving 07:30, not rounded up.
    QTest::newRow("D, minutes cut") << u"D"_qs << 450.9 << QVariant(QTime(7, 30)) << QVariant(150.0);
    // A zero day length stores 00:00:00, not NULL.
    QTest::newRow("D, no day length") << u"D"_qs << 0.0 << QVariant(QTime(0, 0)) << QVariant(150.0);
}

void TestWorkRules::dayStatesClearTheWorkFields()
{
    QFETCH(QString, state);
    QFETCH(double, dTime);
    QFETCH(QVariant, time);
    QFETCH(QVariant, value);

    prepare(QTime(0, 1, 30), 0.50);
    // The day length and day rate are written as parameters before the saves that read them.
    fx->my().SetParamF(u"DTime"_qs, dTime);
    fx->my().SetParamF(u"DRate"_qs, 150.0);
    fx->dm->SetCMod(u"O"_qs);
    TScriptedDialogs dialogs;
    TRecordingProgress progress;
    appendEntry(10, QTime(0, 20));
    fx->dm->mtWork->Post(); // a piece-work entry with every field filled
    const qlonglong id = postedID();
    QVERIFY(!fx->column(u"Work"_qs, id, u"Value"_qs).isNull());

    TDataSet& work = *fx->dm->mtWork;
    work.Edit();
    work.SetValue(u"State"_qs, state);
    work.SetValue(u"Info"_qs, u"uwaga"_qs);
    work.Post();

    QVERIFY(dialogs.isEmpty());
    // The first save's two progress texts are skipped; the edit's save shows its own pair.
    QCOMPARE(progress.texts().mid(2), QStringList({u"Zapis do bazy"_qs, QString()}));
    auto col = [&](const QString& name) { return fx->column(u"Work"_qs, id, name); };
    // Every piece-work field is cleared, although the first save filled them all.
    for (const QString& cleared :
        {u"Quantity"_qs, u"Rate"_qs, u"DefTime"_qs, u"ExpTime"_qs, u"Productivity"_qs, u"CMod"_qs})
        QVERIFY2(col(cleared).isNull(), qPrintable(cleared));
    QCOMPARE(col(u"Time"_qs).isNull(), time.isNull());
    QCOMPARE(col(u"Time"_qs).toTime(), time.toTime());
    QCOMPARE(col(u"Value"_qs).isNull(), value.isNull());
    QCOMPARE(col(u"Value"_qs).toDouble(), value.toDouble());
    // Who, which day, which operation and the comment stay.
    QCOMPARE(col(u"State"_qs).toString(), state);
    QCOMPARE(col(kWorkerID).toLongLong(), m_worker);
    QCOMPARE(col(kOperationID).toLongLong(), m_operation);
    QCOMPARE(col(u"Date"_qs).toDate(), QDate(2026, 5, 31));
    QCOMPARE(col(u"Info"_qs).toString(), u"uwaga"_qs);
}

void TestWorkRules::otherStateIsSavedAsEntered()
{
    prepare(QTime(0, 1, 30), 0.50);
    TScriptedDialogs dialogs;
    TDataSet& work = *fx->dm->mtWork;
    work.Append();
    work.SetValue(u"State"_qs, u"X"_qs);
    work.SetValue(kQuantity, 5000); // would be far over 24h as piece-work
    work.SetValue(u"Rate"_qs, 9.99);
    work.SetValue(u"Value"_qs, 12.34);
    work.SetValue(u"CMod"_qs, u"Q"_qs);
    // X is none of the states the rules handle. Quantity, Rate, Value and CMod are stored as
    // typed, and nothing is computed or demanded.
    work.Post();
    QVERIFY(dialogs.isEmpty());
    const qlonglong id = postedID();
    auto col = [&](const QString& name) { return fx->column(u"Work"_qs, id, name); };
    QCOMPARE(col(u"State"_qs).toString(), u"X"_qs);
    QCOMPARE(col(kQuantity).toLongLong(), qlonglong(5000));
    QCOMPARE(col(u"Rate"_qs).toDouble(), 9.99);
    QCOMPARE(col(u"Value"_qs).toDouble(), 12.34);
    QCOMPARE(col(u"CMod"_qs).toString(), u"Q"_qs);
    // No worker was set and none is demanded for X; ExpTime and Productivity stay NULL because
    // nothing computed them.
    QVERIFY(col(kWorkerID).isNull());
    QVERIFY(col(u"ExpTime"_qs).isNull());
    QVERIFY(col(u"Productivity"_qs).isNull());
}

void TestWorkRules::databaseErrorHidesTheProgressWindow_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("new entry") << false;
    QTest::newRow("changed entry") << true;
}

void TestWorkRules::databaseErrorHidesTheProgressWindow()
{
    QFETCH(bool, editing);
    prepare(QTime(0, 1, 30), 0.50);
    fx->dm->SetCMod(u"O"_qs);
    TScriptedDialogs dialogs;
    TDataSet& work = *fx->dm->mtWork;
    appendEntry(10, QTime(0, 20));
    // For an edit the entry is saved first, so the refused statement is an UPDATE of a stored row.
    if (editing) {
        work.Post();
        work.Edit();
        work.SetValue(kQuantity, 12);
    }
    // The server refuses the statement itself, after the rules have checked the entry.
    fx->db().connection().execute(
        u"CREATE TRIGGER WorkRefused BEFORE %1 ON Work FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Zapis wstrzymany'"_qs.arg(editing ? u"UPDATE"_qs : u"INSERT"_qs));
    // Created only now, so it records the texts of the refused save alone.
    TRecordingProgress progress;
    try {
        work.Post();
        QFAIL("the save went through");
    } catch (const TDbError& e) {
        QVERIFY2(e.message().contains(u"Zapis wstrzymany"_qs), qPrintable(e.message()));
    }
    QCOMPARE(progress.texts(), QStringList({u"Zapis do bazy"_qs, QString()}));
    QVERIFY(!progress.isVisible());
    QVERIFY(dialogs.isEmpty()); // the caller shows the database error
    // The row keeps its state and typed values; a refused edit leaves the stored row with its
    // earlier quantity.
    QCOMPARE(work.State(), editing ? TDataSetState::Edit : TDataSetState::Insert);
    QCOMPARE(work.Value(kQuantity).toLongLong(), editing ? 12 : 10);
    // A refused insert leaves no row; a refused edit leaves the one saved earlier.
    QCOMPARE(fx->count(u"Work"_qs), editing ? 1 : 0);

    // Once the server takes it, the same entry saves and the window is hidden again.
    fx->db().connection().execute(u"DROP TRIGGER WorkRefused"_qs);
    // Cleared so the retry's texts are checked on their own.
    progress.clear();
    work.Post();
    QCOMPARE(progress.texts(), QStringList({u"Zapis do bazy"_qs, QString()}));
    // The retry saves the entry to the row the dataset rests on, with the quantity typed before
    // the refusal.
    QCOMPARE(fx->column(u"Work"_qs, postedID(), kQuantity).toLongLong(), editing ? 12 : 10);
}

QTEST_GUILESS_MAIN(TestWorkRules)
#include "TestWorkRules.moc"
