/*
 * Checks the pure helpers of TReportParams without a database. Parse turns a procedure's parameter
 * text into names and types, and CallStatement builds a CALL with one named placeholder per parsed
 * parameter. The From/Text pairs convert stored last values of dates, booleans and integers. Each
 * data-driven slot pairs a _data method that fills rows with a slot that fetches them by column
 * name, so the column names and types in both must match.
 */
#include "reports/browser/TReportParams.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registers TReportParamType with the metatype system so QTest::addColumn can hold a QList of it
// in a data row.
Q_DECLARE_METATYPE(TReportParamType)

class TestReportParams : public QObject
{
    Q_OBJECT

private slots:
    void types_data();
    void types();
    void statement_data();
    void statement();
    void problemsAreNamed_data();
    void problemsAreNamed();
    void lastValues();
};

void TestReportParams::types_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<TReportParamType>>("types");
    using T = TReportParamType;
    // Two DATE parameters map to Date and the INT to Int, in the order written.
    QTest::newRow("dates and worker") << u"d1 DATE, d2 DATE, wr INT"_s << QStringList {u"d1"_s, u"d2"_s, u"wr"_s}
                                      << QList<T> {T::Date, T::Date, T::Int};
    QTest::newRow("varchar(20)") << u"s varchar(20)"_s << QStringList {u"s"_s} << QList<T> {T::Varchar};
    // Blanks around names and commas are ignored, and a display width as in int(11) still parses
    // as Int.
    QTest::newRow("INTEGER and int(11)") << u" a INTEGER ,b int(11) "_s << QStringList {u"a"_s, u"b"_s}
                                         << QList<T> {T::Int, T::Int};
    QTest::newRow("BOOLEAN and bool") << u"x BOOLEAN,akt bool"_s << QStringList {u"x"_s, u"akt"_s}
                                      << QList<T> {T::Bool, T::Bool};
    // The IN direction keyword is skipped, and the type matches in lower case too.
    QTest::newRow("IN is passed over") << u"IN d date"_s << QStringList {u"d"_s} << QList<T> {T::Date};
    // DATETIME must not be taken as DATE by a prefix match; it falls to Other.
    QTest::newRow("DATETIME is no DATE") << u"t DATETIME"_s << QStringList {u"t"_s} << QList<T> {T::Other};
    // Text of blanks only yields no parameters at all.
    QTest::newRow("none") << u"  "_s << QStringList {} << QList<T> {};
}

void TestReportParams::types()
{
    QFETCH(QString, params);
    QFETCH(QStringList, names);
    QFETCH(QList<TReportParamType>, types);
    const QList<TReportParam> parsed = TReportParams::Parse(params);
    // Sizes are compared first so the loop below cannot index past names or types.
    QCOMPARE(parsed.size(), names.size());
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        QCOMPARE(parsed.at(i).name, names.at(i));
        QCOMPARE(parsed.at(i).type, types.at(i));
        // A parameter has a problem text exactly when its type is Other, so every supported type
        // comes with an empty problem.
        QCOMPARE(parsed.at(i).problem.isEmpty(), types.at(i) != TReportParamType::Other);
    }
}

void TestReportParams::statement_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("statement");
    QTest::newRow("three") << u"d1 DATE, d2 DATE, wr INT"_s << u"CALL Raport22(:d1,:d2,:wr)"_s;
    // A null parameter text still yields an empty bracket pair.
    QTest::newRow("none") << QString() << u"CALL Raport22()"_s;
}

void TestReportParams::statement()
{
    QFETCH(QString, params);
    QFETCH(QString, statement);
    QCOMPARE(TReportParams::CallStatement(u"Raport22"_s, TReportParams::Parse(params)), statement);
}

void TestReportParams::problemsAreNamed_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("problem");
    // The problem names the unsupported type as written, precision included.
    QTest::newRow("decimal") << u"kw DECIMAL(10,2)"_s << u"nieobsługiwany typ DECIMAL(10,2)"_s;
    QTest::newRow("no type") << u"kw"_s << u"brak typu parametru"_s;
    // An OUT parameter is reported although INT is supported, because it takes no input value.
    QTest::newRow("out") << u"OUT n INT"_s << u"parametr wyjściowy (OUT) nie przyjmuje wartości"_s;
}

void TestReportParams::problemsAreNamed()
{
    QFETCH(QString, params);
    QFETCH(QString, problem);
    const QList<TReportParam> parsed = TReportParams::Parse(params);
    // Guards first(), which needs a non-empty list.
    QVERIFY(!parsed.isEmpty());
    QCOMPARE(parsed.first().type, TReportParamType::Other);
    QCOMPARE(parsed.first().problem, problem);
}

void TestReportParams::lastValues()
{
    // A fixed today makes the fallback dates checkable.
    const QDate today(2024, 6, 1);
    QCOMPARE(TReportParams::DateFrom(u"2013-05-15"_s, today), QDate(2013, 5, 15));
    // February 30 is no valid date, so the fallback today is returned.
    QCOMPARE(TReportParams::DateFrom(u"2013-02-30"_s, today), today);
    QCOMPARE(TReportParams::DateFrom(QString(), today), today);
    QCOMPARE(TReportParams::DateText(QDate(2013, 5, 15)), u"2013-05-15"_s);
    // A boolean never run starts checked; "0" is the only unchecked text.
    QVERIFY(TReportParams::BoolFrom(QString()));
    QVERIFY(TReportParams::BoolFrom(u"-1"_s));
    QVERIFY(!TReportParams::BoolFrom(u"0"_s));
    QCOMPARE(TReportParams::BoolText(true), u"-1"_s);
    QCOMPARE(TReportParams::BoolText(false), u"0"_s);
    QCOMPARE(TReportParams::IntFrom(u" 42 "_s), 42);
    // A stored text that is no number does not stop the window.
    QCOMPARE(TReportParams::IntFrom(u"abc"_s, 7), 7);
}

QTEST_GUILESS_MAIN(TestReportParams)
#include "TestReportParams.moc"
