/*
 * Qt Test cases that pin down three things: how TNumberFormat turns doubles and variants into text
 * under a digit pattern, how TDecimal parses, rounds and prints exact decimals, and how TMoney
 * converts amounts to whole grosze. Each data slot fills a table of rows, and the slot of the same
 * name without _data fetches one row and compares a single call's result with the expected text,
 * so a new case needs only a new row. The expected texts show the output convention: a comma
 * before the decimals and a space between groups of three digits, whichever separator the pattern
 * itself uses. Halves round away from zero on the decimal text of a value, not on its binary form.
 */
#include "common/Errors.h"
#include "common/TDecimal.h"
#include "common/TMoney.h"
#include "common/TNumberFormat.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// Qt Test runs the private slots in declaration order, and each _data slot feeds the slot with the
// same name minus the suffix.
class TestNumberFormat : public QObject
{
    Q_OBJECT

private slots:
    void patternsByValues_data();
    void patternsByValues();
    void numberFormat_data();
    void numberFormat();
    void numberFormatRefusesTooManyDecimals();
    void wholeNumbersKeepEveryDigit_data();
    void wholeNumbersKeepEveryDigit();
    void decimalRoundsHalfAwayFromZero_data();
    void decimalRoundsHalfAwayFromZero();
    void decimalOfADoubleIsItsShortestText_data();
    void decimalOfADoubleIsItsShortestText();
    void decimalRefusesWhatIsNoNumber();
    void groszeAreTheShownAmount_data();
    void groszeAreTheShownAmount();
    void patternDecimals_data();
    void patternDecimals();
};

// Every pattern the grids, footers, exports and reports use, against values
// that tell the rules apart: zero, whole, below one, exact halves in decimal
// that a double holds below the half (2.245, 1.495), a negative half, and
// digits past the pattern's placeholders. One right answer each.
void TestNumberFormat::patternsByValues_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // The values line up by index with each pattern's list of eight expected texts, so both lists
    // must keep the same length and order; 2.245 is stored as a double just below the half yet is
    // expected as 2,25 under "0.00".
    const QList<double> values {0.0, 5.0, 0.5, 1.125, 2.245, -2.675, 1234567.891, 1.495};
    // Under "# ###" a zero prints as empty text, while "# ##0" prints 0, because only a 0
    // placeholder forces a digit. "# ##0.00##" shows two to four decimals, so 1.125 keeps 1,125
    // instead of rounding.
    const QList<QPair<QString, QStringList>> table {
        {u"# ##0.00"_s,
            {u"0,00"_s, u"5,00"_s, u"0,50"_s, u"1,13"_s, u"2,25"_s, u"-2,68"_s, u"1 234 567,89"_s, u"1,50"_s}},
        {u"# ##0.##"_s, {u"0"_s, u"5"_s, u"0,5"_s, u"1,13"_s, u"2,25"_s, u"-2,68"_s, u"1 234 567,89"_s, u"1,5"_s}},
        {u"0.00"_s, {u"0,00"_s, u"5,00"_s, u"0,50"_s, u"1,13"_s, u"2,25"_s, u"-2,68"_s, u"1234567,89"_s, u"1,50"_s}},
        {u"##0.00"_s, {u"0,00"_s, u"5,00"_s, u"0,50"_s, u"1,13"_s, u"2,25"_s, u"-2,68"_s, u"1234567,89"_s, u"1,50"_s}},
        {u"# ###"_s, {u""_s, u"5"_s, u"1"_s, u"1"_s, u"2"_s, u"-3"_s, u"1 234 568"_s, u"1"_s}},
        {u"# ### ##0.00"_s,
            {u"0,00"_s, u"5,00"_s, u"0,50"_s, u"1,13"_s, u"2,25"_s, u"-2,68"_s, u"1 234 567,89"_s, u"1,50"_s}},
        {u"#,##0.00"_s,
            {u"0,00"_s, u"5,00"_s, u"0,50"_s, u"1,13"_s, u"2,25"_s, u"-2,68"_s, u"1 234 567,89"_s, u"1,50"_s}},
        {u"0.##"_s, {u"0"_s, u"5"_s, u"0,5"_s, u"1,13"_s, u"2,25"_s, u"-2,68"_s, u"1234567,89"_s, u"1,5"_s}},
        {u"# ### ### ### ##0"_s, {u"0"_s, u"5"_s, u"1"_s, u"1"_s, u"2"_s, u"-3"_s, u"1 234 568"_s, u"1"_s}},
        {u"# ##0.00##"_s,
            {u"0,00"_s, u"5,00"_s, u"0,50"_s, u"1,125"_s, u"2,245"_s, u"-2,675"_s, u"1 234 567,891"_s, u"1,495"_s}},
    };
    // Adds one row per pattern and value, 10 patterns by 8 values; each row name carries both, so
    // a failure names its case.
    for (const auto& [pattern, expected] : table)
        for (qsizetype i = 0; i < values.size(); ++i)
            QTest::addRow("%s | %g", qPrintable(pattern), values.at(i)) << pattern << values.at(i) << expected.at(i);
}

void TestNumberFormat::patternsByValues()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    // Format is called here without a third argument, yet the expected text still has a comma
    // before the decimals.
    QCOMPARE(TNumberFormat::Format(value, pattern), expected);
    // A value that arrives in a variant (a cell, a footer's sum) reads the same.
    QCOMPARE(TNumberFormat::FormatValue(QVariant(value), pattern), expected);
}

void TestNumberFormat::numberFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("money small") << 5.54 << u"# ##0.00"_s << u"5,54"_s;
    QTest::newRow("money thousands") << 1234.5 << u"# ##0.00"_s << u"1 234,50"_s;
    // Digits to the left of the pattern's placeholders are not dropped: the integer part keeps
    // every digit and goes on being grouped in threes.
    QTest::newRow("money beyond placeholders") << 1234567.891 << u"# ##0.00"_s << u"1 234 567,89"_s;
    QTest::newRow("billions beyond placeholders") << 1234567890.0 << u"# ##0"_s << u"1 234 567 890"_s;
    // Even a pattern whose leftmost group is full of # goes on grouping past it instead of
    // stopping at six digits.
    QTest::newRow("full leftmost group overflows") << 1234567.0 << u"### ##0"_s << u"1 234 567"_s;
    QTest::newRow("negative beyond placeholders") << -12345678.0 << u"# ##0"_s << u"-12 345 678"_s;
    // Without a space or comma in the integer part there is no grouping at all, however long the
    // number.
    QTest::newRow("no separator to group by") << 1234567.0 << u"##0"_s << u"1234567"_s;
    QTest::newRow("footer millions") << 1234567.891 << u"# ### ##0.00"_s << u"1 234 567,89"_s;
    QTest::newRow("zero money") << 0.0 << u"# ##0.00"_s << u"0,00"_s;
    QTest::newRow("below one") << 0.5 << u"# ##0.00"_s << u"0,50"_s;
    QTest::newRow("negative") << -1234.5 << u"# ##0.00"_s << u"-1 234,50"_s;
    QTest::newRow("rounds up half") << 2.675 << u"0.00"_s << u"2,68"_s;
    QTest::newRow("rate") << 0.1 << u"##0.00"_s << u"0,10"_s;
    QTest::newRow("quantity sum") << 12345.0 << u"# ###"_s << u"12 345"_s;
    // With no 0 placeholder, a zero has no digit to show and comes out as empty text, unlike the
    // "# ##0.00" zero row.
    QTest::newRow("quantity zero is empty") << 0.0 << u"# ###"_s << u""_s;
    QTest::newRow("quantity small") << 7.0 << u"# ###"_s << u"7"_s;
    QTest::newRow("optional decimals") << 1.5 << u"0.##"_s << u"1,5"_s;
    QTest::newRow("optional decimals whole") << 2.0 << u"0.##"_s << u"2"_s;
    // -0.001 rounds to zero at two places, and the result carries no minus sign.
    QTest::newRow("negative rounding to zero") << -0.001 << u"0.00"_s << u"0,00"_s;
    // An empty pattern prints the value's own digits with a comma: 2.5 gives 2,5.
    QTest::newRow("no pattern") << 2.5 << u""_s << u"2,5"_s;
    QTest::newRow("leading zeros") << 7.0 << u"000"_s << u"007"_s;
    // As a double, 0.1 + 0.2 is 0.30000000000000004, which must still show as 0,30.
    QTest::newRow("sum of three tenths") << 0.1 + 0.2 << u"0.00"_s << u"0,30"_s;
    // Half of the last shown place rounds away from zero even below one: 0.005 becomes 0,01.
    QTest::newRow("half a grosz below one") << 0.005 << u"0.00"_s << u"0,01"_s;
    // Rounding 999.995 carries through every nine into a new leading digit and a new group, giving
    // 1 000,00.
    QTest::newRow("carry into a new digit") << 999.995 << u"# ##0.00"_s << u"1 000,00"_s;
}

void TestNumberFormat::numberFormat()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // Unlike patternsByValues, this passes "," as a third argument; every row here expects a comma
    // before the decimals.
    QCOMPARE(TNumberFormat::Format(value, pattern, u","_s), expected);
}

void TestNumberFormat::numberFormatRefusesTooManyDecimals()
{
    // Seven decimal places in a pattern make Format throw TError instead of printing, while the
    // four of "# ##0.00##" are accepted.
    QVERIFY_THROWS_EXCEPTION(TError, TNumberFormat::Format(1.0, u"0.0000000"_s, u","_s));
}

void TestNumberFormat::wholeNumbersKeepEveryDigit_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold, so the trailing 3
    // survives only if the variant is formatted from the integer itself.
    QTest::newRow("2^53 + 1") << QVariant(9007199254740993LL) << u"# ##0"_s << u"9 007 199 254 740 993"_s;
    QTest::newRow("2^53 + 1, report sum format")
        << QVariant(9007199254740993LL) << u"# ### ### ### ##0"_s << u"9 007 199 254 740 993"_s;
    QTest::newRow("2^53 + 1 with decimals") << QVariant(9007199254740993LL) << u"0.00"_s << u"9007199254740993,00"_s;
    // The smallest qlonglong and, below, the largest qulonglong test both ends of the 64-bit
    // range, with every digit kept and grouped.
    QTest::newRow("smallest qlonglong") << QVariant(std::numeric_limits<qlonglong>::min()) << u"0"_s
                                        << u"-9223372036854775808"_s;
    QTest::newRow("largest unsigned") << QVariant(std::numeric_limits<qulonglong>::max()) << u"# ##0"_s
                                      << u"18 446 744 073 709 551 615"_s;
    QTest::newRow("int") << QVariant(-1234) << u"# ##0"_s << u"-1 234"_s;
    // A string holding a decimal number is read as exact decimal text: all twenty integer digits
    // survive, and .125 rounds half up to ,13.
    QTest::newRow("decimal text beyond a double")
        << QVariant(u"12345678901234567890.125"_s) << u"# ##0.00"_s << u"12 345 678 901 234 567 890,13"_s;
    // A null variant formats as empty text even though the pattern ends in 0.
    QTest::newRow("null") << QVariant() << u"# ##0"_s << u""_s;
}

void TestNumberFormat::wholeNumbersKeepEveryDigit()
{
    QFETCH(QVariant, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(TNumberFormat::FormatValue(value, pattern), expected);
}

void TestNumberFormat::decimalRoundsHalfAwayFromZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half up") << u"1.125"_s << 2 << u"1.13"_s;
    QTest::newRow("negative half away") << u"-2.675"_s << 2 << u"-2.68"_s;
    // Only the first dropped digit decides: 1.12499999 drops a 4 first and stays 1.12.
    QTest::newRow("below half") << u"1.12499999"_s << 2 << u"1.12"_s;
    QTest::newRow("half a grosz") << u"0.005"_s << 2 << u"0.01"_s;
    // 0.0009 to two places splits as 0.00|09, so the first dropped digit is 0 and the result stays
    // 0.00.
    QTest::newRow("first dropped digit is an implied zero") << u"0.0009"_s << 2 << u"0.00"_s;
    QTest::newRow("carry through nines") << u"9.995"_s << 2 << u"10.00"_s;
    QTest::newRow("to whole") << u"99.5"_s << 0 << u"100"_s;
    // -0.004 rounds to zero and prints as 0.00 without a minus sign.
    QTest::newRow("negative to zero") << u"-0.004"_s << 2 << u"0.00"_s;
    // Rounded only shortens: 12.5 to two places stays 12.5 and is not padded to 12.50.
    QTest::newRow("fewer decimals stay") << u"12.5"_s << 2 << u"12.5"_s;
    // The exponent is applied before rounding: 1.2345e2 is 123.45, whose half rounds up to 123.5.
    QTest::newRow("exponent") << u"1.2345e2"_s << 1 << u"123.5"_s;
}

void TestNumberFormat::decimalRoundsHalfAwayFromZero()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    // FromText gives an empty optional for text that is no number, hence the has_value check
    // before dereferencing.
    const std::optional<TDecimal> number = TDecimal::FromText(text);
    QVERIFY(number.has_value());
    // ToString writes a point, not the comma that TNumberFormat prints.
    QCOMPARE(number->Rounded(decimals).ToString(), expected);
}

void TestNumberFormat::decimalOfADoubleIsItsShortestText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // The digits the database's CAST(x AS DECIMAL) takes from a DOUBLE too.
    QTest::newRow("binary below the half") << 2.245 << u"2.245"_s;
    // The text is the shortest one that reads back to the same double, so every digit of 0.1 + 0.2
    // appears.
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << u"0.30000000000000004"_s;
    QTest::newRow("third") << 1.0 / 3 << u"0.3333333333333333"_s;
    // Tiny and huge values are written out in plain positional digits, with no exponent.
    QTest::newRow("tiny") << 1e-20 << u"0.00000000000000000001"_s;
    QTest::newRow("large") << 1e20 << u"100000000000000000000"_s;
    QTest::newRow("negative") << -0.5 << u"-0.5"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
}

void TestNumberFormat::decimalOfADoubleIsItsShortestText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    const TDecimal number = TDecimal::FromDouble(value);
    QCOMPARE(number.ToString(), expected);
    // Reading the text back must give the exact same double, so no digit the double needs may be
    // dropped.
    QCOMPARE(number.ToDouble(), value);
}

void TestNumberFormat::decimalRefusesWhatIsNoNumber()
{
    // None of these is a number to FromText: empty text, a lone sign, a decimal comma, two points,
    // letters, a dangling exponent and a grouping space all give no value.
    for (const QString& text : {u""_s, u"-"_s, u"1,5"_s, u"1.2.3"_s, u"abc"_s, u"1e"_s, u"12 345"_s})
        QVERIFY2(!TDecimal::FromText(text).has_value(), qPrintable(text));
    // NaN and infinity have no decimal form, so FromDouble and Grosze throw TError instead of
    // returning a value.
    QVERIFY_THROWS_EXCEPTION(TError, TDecimal::FromDouble(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY_THROWS_EXCEPTION(TError, TMoney::Grosze(std::numeric_limits<double>::infinity()));
}

void TestNumberFormat::groszeAreTheShownAmount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<qlonglong>("grosze");
    QTest::newRow("exact half") << 1.125 << 113LL;
    // As a double, 2.245 is below the half, yet it gives 225 grosze: Grosze rounds the decimal
    // text, as Format does.
    QTest::newRow("double below the half") << 2.245 << 225LL;
    QTest::newRow("another below the half") << 1.495 << 150LL;
    QTest::newRow("0.285") << 0.285 << 29LL;
    QTest::newRow("negative half") << -2.675 << -268LL;
    // 10/3 is 3.333..., whose third decimal is 3, so it rounds down to 333.
    QTest::newRow("a third") << 10.0 / 3 << 333LL;
    QTest::newRow("tiny") << 1e-9 << 0LL;
    // 1234567.891 becomes 123456789 grosze; the 1 in the third decimal is dropped.
    QTest::newRow("millions") << 1234567.891 << 123456789LL;
}

void TestNumberFormat::groszeAreTheShownAmount()
{
    QFETCH(double, amount);
    QFETCH(qlonglong, grosze);
    QCOMPARE(TMoney::Grosze(amount), grosze);
    // The grosze are what the cell shows, and back in złoty they show the same.
    QCOMPARE(TNumberFormat::Format(TMoney::Amount(grosze), u"0.00"_s), TNumberFormat::Format(amount, u"0.00"_s));
}

void TestNumberFormat::patternDecimals_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("decimals");
    QTest::newRow("money") << u"# ##0.00"_s << 2;
    // Optional # places count like 0 places: "0.##" has 2.
    QTest::newRow("optional") << u"0.##"_s << 2;
    QTest::newRow("whole") << u"# ###"_s << 0;
    QTest::newRow("rate") << u"# ##0.00##"_s << 4;
    // A pattern with no point, or an empty one, has zero decimals.
    QTest::newRow("none") << u""_s << 0;
}

void TestNumberFormat::patternDecimals()
{
    QFETCH(QString, pattern);
    QFETCH(int, decimals);
    QCOMPARE(TNumberFormat::Decimals(pattern), decimals);
}

// QTEST_GUILESS_MAIN creates only a QCoreApplication, which is enough since nothing here opens a
// window; the .moc include supplies meta-object code for the class declared in this .cpp.
QTEST_GUILESS_MAIN(TestNumberFormat)
#include "TestNumberFormat.moc"
