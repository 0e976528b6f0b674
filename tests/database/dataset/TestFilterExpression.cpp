/*
 * These tests check TFilterExpression::toSql, which turns a typed filter into a SQL condition over
 * columns named through a callback. Every literal is bound as a named parameter (:f1, :f2, … in
 * text order) rather than written into the SQL. The column helper maps a name to the qualified
 * column text and a field kind, and throws for names it does not know. The tests cover the shape
 * of the output, binding of hostile literals, conversion by field kind, refusal messages, floats
 * with exponents and the limit on nesting. ErrorOf yields the message of what the call threw, or
 * an empty string.
 */
#include "ErrorOf.h"

#include "common/Errors.h"
#include "database/dataset/TFilterExpression.h"

#include <QDate>
#include <QTest>
#include <QTime>

namespace {

// Matches ID without regard to case and gives back the canonical name, e.g. "id" → "q.`ID`" as
// Int64; other names must match exactly. Name keeps TFieldDef's default kind, which binds its
// values as text.
TFilterExpression::TColumn column(const QString& name)
{
    TFieldDef field;
    field.name = name;
    if (name.compare(u"ID"_qs, Qt::CaseInsensitive) == 0) {
        field.name = u"ID"_qs; // names are matched without regard to case
        field.kind = TFieldKind::Int64;
    } else if (name == u"Date"_qs)
        field.kind = TFieldKind::Date;
    else if (name == u"Time"_qs)
        field.kind = TFieldKind::Time;
    else if (name == u"Rate"_qs)
        field.kind = TFieldKind::Float;
    else if (name == u"Active"_qs)
        field.kind = TFieldKind::Boolean;
    else if (name != u"Name"_qs)
        throw TError(u"Brak pola „%1” w zbiorze danych T."_qs.arg(name));
    return {u"q.`"_qs + field.name + u'`', field};
}

QString sqlOf(const QString& filter, TSqlParams& params)
{
    // The prefix "f" makes the parameter names f1, f2, …; params receives their values.
    return TFilterExpression::toSql(filter, column, params, u"f"_qs);
}

} // namespace

class TestFilterExpression : public QObject
{
    Q_OBJECT

private slots:
    void translates_data();
    void translates();
    void literalsAreBoundNotSpliced_data();
    void literalsAreBoundNotSpliced();
    void convertsLiteralsToFieldKinds();
    void refuses_data();
    void refuses();
    void floatsWithExponents_data();
    void floatsWithExponents();
    void nestingIsBounded_data();
    void nestingIsBounded();
};

void TestFilterExpression::translates_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("sql");
    // A blank filter gives a null QString, not an empty condition.
    QTest::newRow("empty") << u"  "_qs << QString();
    QTest::newRow("compare") << u"ID > 3"_qs << u"(q.`ID` > :f1)"_qs;
    // Each comparison gets its own brackets and the user's brackets are kept, so "(ID=3)" becomes
    // "((q.`ID` = :f1))".
    QTest::newRow("no blanks, brackets, OR") << u"(ID=3) OR (ID=7)"_qs << u"(((q.`ID` = :f1)) OR ((q.`ID` = :f2)))"_qs;
    QTest::newRow("IN list") << u"ID IN (1, 2,3)"_qs << u"(q.`ID` IN (:f1, :f2, :f3))"_qs;
    QTest::newRow("NOT IN") << u"id not in (4)"_qs << u"(q.`ID` NOT IN (:f1))"_qs;
    QTest::newRow("LIKE") << u"Name LIKE 'Ko%'"_qs << u"(q.`Name` LIKE :f1)"_qs;
    QTest::newRow("IS NOT NULL") << u"Name IS NOT NULL"_qs << u"(q.`Name` IS NOT NULL)"_qs;
    // = NULL becomes IS NULL and binds no parameter.
    QTest::newRow("= NULL means IS NULL") << u"Name = NULL"_qs << u"(q.`Name` IS NULL)"_qs;
    QTest::newRow("!= becomes <>") << u"ID != 2"_qs << u"(q.`ID` <> :f1)"_qs;
    QTest::newRow("AND binds before OR") << u"ID = 1 OR ID = 2 AND Name = 'a'"_qs
                                         << u"((q.`ID` = :f1) OR ((q.`ID` = :f2) AND (q.`Name` = :f3)))"_qs;
    QTest::newRow("NOT") << u"NOT Active = TRUE"_qs << u"(NOT (q.`Active` = :f1))"_qs;
    QTest::newRow("BETWEEN") << u"Date BETWEEN \"2026-01-01\" AND \"2026-01-31\""_qs
                             << u"(q.`Date` BETWEEN :f1 AND :f2)"_qs;
    QTest::newRow("bracketed name") << u"[Name] = 'x'"_qs << u"(q.`Name` = :f1)"_qs;
    QTest::newRow("negative number") << u"Rate >= -1.5"_qs << u"(q.`Rate` >= :f1)"_qs;
}

void TestFilterExpression::translates()
{
    QFETCH(QString, filter);
    QFETCH(QString, sql);
    TSqlParams params;
    QCOMPARE(sqlOf(filter, params), sql);
}

void TestFilterExpression::literalsAreBoundNotSpliced_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("literal");
    QTest::newRow("escaped double quote") << u"Name = \"x\\\" OR 1=1 --\""_qs << u"x\" OR 1=1 --"_qs;
    QTest::newRow("doubled single quote") << u"Name = 'O''Brien'' OR ''1''=''1'"_qs << u"O'Brien' OR '1'='1"_qs;
    // The filter text is 'a\\' after C++ unescaping: the escaped backslash is kept as one
    // backslash and the closing quote still ends the literal.
    QTest::newRow("backslash at end stays inside") << u"Name = 'a\\\\'"_qs << u"a\\"_qs;
    QTest::newRow("comment and semicolon") << u"Name = '; DROP TABLE Work; /*'"_qs << u"; DROP TABLE Work; /*"_qs;
}

void TestFilterExpression::literalsAreBoundNotSpliced()
{
    QFETCH(QString, filter);
    QFETCH(QString, literal);
    TSqlParams params;
    QCOMPARE(sqlOf(filter, params), u"(q.`Name` = :f1)"_qs);
    QCOMPARE(params.values().size(), 1);
    QCOMPARE(params.value(u"f1"_qs).toString(), literal);
}

void TestFilterExpression::convertsLiteralsToFieldKinds()
{
    TSqlParams params;
    // Each value is converted by its field's kind: a dd.MM.yyyy date, a time without a leading
    // zero, the quoted '12' as qlonglong, FALSE as bool, and the bare 5 as the text "5" for Name.
    sqlOf(u"Date > \"28.02.2026\" AND Time < '8:05' AND ID = '12' AND Active = FALSE AND Name = 5"_qs, params);
    QCOMPARE(params.value(u"f1"_qs), QVariant(QDate(2026, 2, 28)));
    QCOMPARE(params.value(u"f2"_qs), QVariant(QTime(8, 5)));
    QCOMPARE(params.value(u"f3"_qs), QVariant(qlonglong(12)));
    QCOMPARE(params.value(u"f4"_qs), QVariant(false));
    QCOMPARE(params.value(u"f5"_qs), QVariant(u"5"_qs));
}

void TestFilterExpression::refuses_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown field") << u"Nope = 1"_qs << u"Brak pola „Nope” w zbiorze danych T."_qs;
    QTest::newRow("open quote") << u"Name = 'abc"_qs << u"Niepoprawny filtr „Name = 'abc”: niezamknięty cudzysłów."_qs;
    QTest::newRow("trailing SQL") << u"ID = 1; DELETE FROM Work"_qs
                                  << u"Niepoprawny filtr „ID = 1; DELETE FROM Work”: nieznany znak „;”."_qs;
    // The right side of a comparison must be a value, so a column on both sides is refused; the
    // subquery case fails the same way at SELECT.
    QTest::newRow("field to field") << u"ID = Name"_qs
                                    << u"Niepoprawny filtr „ID = Name”: oczekiwano wartości zamiast „Name”."_qs;
    QTest::newRow("missing bracket") << u"(ID = 1"_qs << u"Niepoprawny filtr „(ID = 1”: brak nawiasu zamykającego."_qs;
    QTest::newRow("bad date") << u"Date = '2026-02-30'"_qs << u"„2026-02-30” nie jest poprawną datą (pole „Date”)."_qs;
    QTest::newRow("subquery attempt")
        << u"ID IN (SELECT ID FROM Operator)"_qs
        << u"Niepoprawny filtr „ID IN (SELECT ID FROM Operator)”: oczekiwano wartości zamiast „SELECT”."_qs;
}

void TestFilterExpression::refuses()
{
    QFETCH(QString, filter);
    QFETCH(QString, message);
    TSqlParams params;
    QCOMPARE(ErrorOf([&] { sqlOf(filter, params); }), message);
}

void TestFilterExpression::floatsWithExponents_data()
{
    QTest::addColumn<QString>("written"); // as a column filter writes a float cell's value
    QTest::addColumn<double>("value");
    // Seventeen significant digits reproduce each double exactly, and the same text names the row.
    for (const double v : {1e-05, 1e+20, -2.5e-7, 123.0, 0.1})
        QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << QString::number(v, 'g', 17) << v;
    QTest::newRow("upper-case E") << u"1.5E+3"_qs << 1500.0;
    QTest::newRow("no sign") << u"2e3"_qs << 2000.0;
}

void TestFilterExpression::floatsWithExponents()
{
    QFETCH(QString, written);
    QFETCH(double, value);
    TSqlParams params;
    QCOMPARE(sqlOf(u"Rate = "_qs + written, params), u"(q.`Rate` = :f1)"_qs);
    QCOMPARE(params.value(u"f1"_qs).toDouble(), value);
    // The same params object is reused, yet the numbering starts again at f1 for each call.
    QCOMPARE(sqlOf(u"Rate IN ("_qs + written + u", 1)"_qs, params), u"(q.`Rate` IN (:f1, :f2))"_qs);
}

void TestFilterExpression::nestingIsBounded_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("accepted");
    const QString leaf = u"ID = 1"_qs;
    // The accepted and refused rows place the nesting limit somewhere between 99 and 10 000
    // levels; brackets and NOTs count together, as the mixed row shows.
    QTest::newRow("99 NOTs") << u"NOT "_qs.repeated(99) + leaf << true;
    QTest::newRow("99 brackets") << u"("_qs.repeated(99) + leaf + u")"_qs.repeated(99) << true;
    QTest::newRow("10 000 NOTs") << u"NOT "_qs.repeated(10000) + leaf << false;
    QTest::newRow("10 000 brackets") << u"("_qs.repeated(10000) + leaf + u")"_qs.repeated(10000) << false;
    QTest::newRow("10 000 open brackets only") << u"("_qs.repeated(10000) << false;
    QTest::newRow("mixed") << u"(NOT "_qs.repeated(5000) + leaf + u")"_qs.repeated(5000) << false;
}

// An accepted filter must produce no error; a refused one must give the nesting message, and on
// failure only its last 80 characters are printed.
void TestFilterExpression::nestingIsBounded()
{
    QFETCH(QString, filter);
    QFETCH(bool, accepted);
    TSqlParams params;
    const QString error = ErrorOf([&] { sqlOf(filter, params); });
    if (accepted) {
        QCOMPARE(error, QString());
    } else {
        QVERIFY(error.startsWith(u"Niepoprawny filtr „"_qs));
        QVERIFY2(error.endsWith(u"zbyt wiele zagnieżdżonych nawiasów lub słów NOT."_qs), qPrintable(error.right(80)));
    }
}

QTEST_GUILESS_MAIN(TestFilterExpression)
#include "TestFilterExpression.moc"
