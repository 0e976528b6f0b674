/*
 * Tests for TStrArr, a list of strings with a separator and a quote character, covering element
 * access, its error messages, four ways to split text into elements and one way to join them back.
 * Failures are caught through ErrorOf, which yields the message of a throwing call, so tests
 * either compare that text or only check that it is not empty. ArrayOf builds a filled array in
 * one step, and most split cases seed it with stale elements to show whether splitting replaces
 * them.
 */
#include "ErrorOf.h"
#include "common/Errors.h"
#include "common/TStrArr.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds an array with the given separator by adding each element in order; the comma default
// serves most cases.
TStrArr ArrayOf(const QStringList& elements, const QString& separator = u","_s)
{
    TStrArr a(separator);
    for (const QString& e : elements)
        a.Add(e);
    return a;
}

} // namespace

class TestStrArr : public QObject
{
    Q_OBJECT

private slots:
    void createdEmptyWithQuote();
    void addGetDelCount();
    void getPastEndNamesTheCount_data();
    void getPastEndNamesTheCount();
    void getNegativeIsRangeError();
    void sevGrowsTheArray();
    void elementsAreShortCp1250Strings_data();
    void elementsAreShortCp1250Strings();

    void explode_data();
    void explode();
    void explodeOfEmptyTextKeepsElements();

    void explodeCsv_data();
    void explodeCsv();

    void explodeByParenth_data();
    void explodeByParenth();
    void explodeByParenthOfEmptyTextKeepsElements();

    void implode_data();
    void implode();
    void implodeRangeLimits();
    void implodeOfEmptyArrayFails();
};

void TestStrArr::createdEmptyWithQuote()
{
    TStrArr a(u";"_s);
    QCOMPARE(a.Count(), 0);
    QCOMPARE(a.separator(), u";"_s);
    // The quote is a double quote from the start, without being set.
    QCOMPARE(a.quote(), u"\""_s);
    // SetSep changes the separator that later Explode calls split on.
    a.SetSep(u"|"_s);
    QCOMPARE(a.separator(), u"|"_s);
    a.Explode(u"a|b"_s);
    QCOMPARE(a.arr(), QStringList({u"a"_s, u"b"_s}));
}

void TestStrArr::addGetDelCount()
{
    TStrArr a(u","_s);
    a.Del(); // nothing to remove
    QCOMPARE(a.Count(), 0);
    a.Add(u"jeden"_s);
    // A null string is kept as an element of its own and counts toward Count.
    a.Add(QString());
    a.Add(u"trzy"_s);
    QCOMPARE(a.Count(), 3);
    QCOMPARE(a.Get(0), u"jeden"_s);
    QCOMPARE(a.Get(1), QString());
    QCOMPARE(a.Get(2), u"trzy"_s);
    // Del removes only the last element.
    a.Del();
    QCOMPARE(a.arr(), QStringList({u"jeden"_s, QString()}));
    a.Clear();
    QCOMPARE(a.Count(), 0);
}

void TestStrArr::getPastEndNamesTheCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("message");
    // The message names the element count, not the position asked for: positions 3 and 10 give the
    // same text.
    QTest::newRow("3 of 3") << 3 << 3 << u"Tablica ma tylko 3 elementów."_s;
    QTest::newRow("10 of 3") << 3 << 10 << u"Tablica ma tylko 3 elementów."_s;
    // Even an empty array reports its count, 0.
    QTest::newRow("0 of 0") << 0 << 0 << u"Tablica ma tylko 0 elementów."_s;
    QTest::newRow("1 of 1") << 1 << 1 << u"Tablica ma tylko 1 elementów."_s;
}

void TestStrArr::getPastEndNamesTheCount()
{
    QFETCH(int, count);
    QFETCH(int, position);
    QFETCH(QString, message);
    TStrArr a(u","_s);
    for (int i = 0; i < count; ++i)
        a.Add(QString::number(i));
    QCOMPARE(ErrorOf([&] { a.Get(position); }), message);
}

void TestStrArr::getNegativeIsRangeError()
{
    const TStrArr a = ArrayOf({u"a"_s});
    // A negative position also fails, but with a message that does not start like the count
    // message.
    const QString message = ErrorOf([&] { a.Get(-1); });
    QVERIFY(!message.isEmpty());
    QVERIFY(!message.startsWith(u"Tablica"_s));
    TStrArr b(u","_s);
    // Sev with a negative position fails and adds nothing.
    QVERIFY(!ErrorOf([&] { b.Sev(-1, u"x"_s); }).isEmpty());
    QCOMPARE(b.Count(), 0);
}

void TestStrArr::sevGrowsTheArray()
{
    TStrArr a = ArrayOf({u"a"_s, u"b"_s});
    // Sev past the end pads with null strings up to the position: setting position 5 on two
    // elements gives six, with three blanks between.
    a.Sev(5, u"f"_s);
    QCOMPARE(a.arr(), QStringList({u"a"_s, u"b"_s, QString(), QString(), QString(), u"f"_s}));
    a.Sev(1, u"B"_s);
    QCOMPARE(a.Count(), 6);
    QCOMPARE(a.Get(1), u"B"_s);
    // Setting the position just past the end appends, growing 6 elements to 7.
    a.Sev(6, u"g"_s);
    QCOMPARE(a.Count(), 7);
    QCOMPARE(a.Get(6), u"g"_s);
}

void TestStrArr::elementsAreShortCp1250Strings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("255 kept") << QString(255, u'x') << QString(255, u'x');
    // Elements are cut to 255 characters, so 256 loses its last one.
    QTest::newRow("256 cut") << QString(256, u'x') << QString(255, u'x');
    QTest::newRow("300 cut") << QString(300, u'y') << QString(255, u'y');
    // Polish letters are one byte each in cp1250.
    QTest::newRow("polish letters cut") << QString(300, u'ą') << QString(255, u'ą');
    QTest::newRow("polish kept") << u"Zażółć gęślą jaźń"_s << u"Zażółć gęślą jaźń"_s;
    // A character outside cp1250 becomes a question mark when stored.
    QTest::newRow("unrepresentable lost") << u"a\u4E2Db"_s << u"a?b"_s;
}

void TestStrArr::elementsAreShortCp1250Strings()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    TStrArr a(u","_s);
    a.Add(text);
    // Add, Sev and Explode all apply the same limit; Explode then leaves a single element, because
    // none of these texts holds a comma.
    a.Sev(3, text);
    a.Explode(text);
    QCOMPARE(a.Count(), 1);
    QCOMPARE(a.Get(0), stored);
    a.Sev(2, text);
    QCOMPARE(a.Get(2), stored);
}

void TestStrArr::explode_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const QString comma = u","_s;
    QTest::newRow("a,b") << comma << u"a,b"_s << QStringList {u"a"_s, u"b"_s};
    QTest::newRow("a,,b") << comma << u"a,,b"_s << QStringList {u"a"_s, QString(), u"b"_s};
    // A trailing separator gives a trailing empty element, unlike ExplodeCSV.
    QTest::newRow("a,b,") << comma << u"a,b,"_s << QStringList {u"a"_s, u"b"_s, QString()};
    QTest::newRow(",a") << comma << u",a"_s << QStringList {QString(), u"a"_s};
    // A text made only of the separator splits into two empty elements.
    QTest::newRow("only separator") << comma << u","_s << QStringList {QString(), QString()};
    QTest::newRow("abc") << comma << u"abc"_s << QStringList {u"abc"_s};
    QTest::newRow("report parameters") << comma << u"2024-01-01,2024-01-31,5"_s
                                       << QStringList {u"2024-01-01"_s, u"2024-01-31"_s, u"5"_s};
    // A longer separator still advances one character: the rest stays in the element.
    QTest::newRow("two-char separator") << u"::"_s << u"a::b"_s << QStringList {u"a"_s, u":b"_s};
    // With an empty separator the whole text stays one element.
    QTest::newRow("empty separator") << QString() << u"a,b"_s << QStringList {u"a,b"_s};
}

void TestStrArr::explode()
{
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // Four stale elements are seeded so each row also shows that Explode replaces them, whatever
    // the new count.
    TStrArr a = ArrayOf({u"old"_s, u"elements"_s, u"here"_s, u"x"_s}, separator);
    a.Explode(text);
    QCOMPARE(a.arr(), expected);
}

void TestStrArr::explodeOfEmptyTextKeepsElements()
{
    TStrArr a(u","_s);
    a.Explode(u"a,b"_s);
    // Empty text leaves the earlier elements as they were instead of clearing them.
    a.Explode(QString());
    QCOMPARE(a.arr(), QStringList({u"a"_s, u"b"_s}));
}

void TestStrArr::explodeCsv_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a,b") << u"a,b"_s << QStringList {u"a"_s, u"b"_s};
    // A single trailing separator only ends the last field; a second one adds an empty field.
    QTest::newRow("trailing separator closes") << u"a,b,"_s << QStringList {u"a"_s, u"b"_s};
    QTest::newRow("two trailing separators") << u"a,b,,"_s << QStringList {u"a"_s, u"b"_s, QString()};
    QTest::newRow("empty middle") << u"a,,b"_s << QStringList {u"a"_s, QString(), u"b"_s};
    QTest::newRow("quoted separator") << u"a,\"b,c\",d"_s << QStringList {u"a"_s, u"b,c"_s, u"d"_s};
    // Inside quotes, a doubled quote stands for one quote character.
    QTest::newRow("doubled quote") << u"\"x\"\"y\""_s << QStringList {u"x\"y"_s};
    QTest::newRow("quoted last field") << u"a,\"b\""_s << QStringList {u"a"_s, u"b"_s};
    QTest::newRow("quoted empty") << u"\"\",a"_s << QStringList {QString(), u"a"_s};
    // A lone quote opens a field that ends with the text, giving one empty element.
    QTest::newRow("single quote char") << u"\""_s << QStringList {QString()};
    QTest::newRow("single field") << u"abc"_s << QStringList {u"abc"_s};
    QTest::newRow("single char") << u"a"_s << QStringList {u"a"_s};
    QTest::newRow("leading separator") << u",a"_s << QStringList {QString(), u"a"_s};
    // Empty text clears the old element here, unlike Explode and ExplodeByParenth.
    QTest::newRow("empty") << QString() << QStringList();
}

void TestStrArr::explodeCsv()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TStrArr a = ArrayOf({u"old"_s});
    a.ExplodeCSV(text);
    QCOMPARE(a.arr(), expected);
}

void TestStrArr::explodeByParenth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Text after the last closing character, z here, is not kept.
    QTest::newRow("x(a)y(b)z") << u"x(a)y(b)z"_s << QStringList {u"x(a)"_s, u"y(b)"_s};
    // Every closing character restarts the group, so only the tail of a nested one is kept.
    QTest::newRow("nested") << u"f(a(b)c)g"_s << QStringList {u"c)"_s};
    QTest::newRow("nested at start") << u"(a(b))"_s << QStringList {u")"_s};
    // Without brackets the old element is still replaced, by an empty list.
    QTest::newRow("no brackets") << u"abc"_s << QStringList();
    // An opening bracket that is never closed yields no element, so (b is lost.
    QTest::newRow("unclosed") << u"(a)(b"_s << QStringList {u"(a)"_s};
    QTest::newRow("adjacent") << u"(1)(2)(3)"_s << QStringList {u"(1)"_s, u"(2)"_s, u"(3)"_s};
}

void TestStrArr::explodeByParenth()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TStrArr a = ArrayOf({u"old"_s});
    a.ExplodeByParenth(text, u'(', u')');
    QCOMPARE(a.arr(), expected);
}

void TestStrArr::explodeByParenthOfEmptyTextKeepsElements()
{
    TStrArr a = ArrayOf({u"old"_s});
    // Empty text keeps the old elements, as with Explode.
    a.ExplodeByParenth(QString(), u'[', u']');
    QCOMPARE(a.arr(), QStringList({u"old"_s}));
    // Any pair of characters can serve as brackets; the b between groups is kept at the front of
    // the next one.
    a.ExplodeByParenth(u"[a]b[c]"_s, u'[', u']');
    QCOMPARE(a.arr(), QStringList({u"[a]"_s, u"b[c]"_s}));
}

void TestStrArr::implode_data()
{
    QTest::addColumn<QStringList>("elements");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    const QStringList abc = {u"a"_s, u"b"_s, u"c"_s};
    // A null separator argument falls back to the array's own separator, a comma here.
    QTest::newRow("all, own separator") << abc << 0 << 2 << QString() << u"a,b,c"_s;
    QTest::newRow("all, given separator") << abc << 0 << 2 << u" | "_s << u"a | b | c"_s;
    QTest::newRow("middle part") << abc << 1 << 2 << u";"_s << u"b;c"_s;
    // When from is past to, only the element at from comes out.
    QTest::newRow("from after to") << abc << 2 << 0 << u";"_s << u"c"_s;
    // A single element is returned alone even when to lies past the end.
    QTest::newRow("single element ignores range") << QStringList {u"x"_s} << 0 << 5 << u";"_s << u"x"_s;
    // Two empty elements still get the separator between them.
    QTest::newRow("empty elements") << QStringList {QString(), QString()} << 0 << 1 << u"-"_s << u"-"_s;
}

void TestStrArr::implode()
{
    QFETCH(QStringList, elements);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    const TStrArr a = ArrayOf(elements);
    QCOMPARE(a.Implode(from, to, separator), expected);
    // The one-argument form joins the whole array, so it is checked only on rows whose range
    // covers every element.
    if (from == 0 && to == elements.size() - 1)
        QCOMPARE(a.Implode(separator), expected);
}

void TestStrArr::implodeRangeLimits()
{
    TStrArr a(u","_s);
    QStringList numbers;
    // 130 elements, more than the 128 positions the counter can reach.
    for (int i = 0; i < 130; ++i) {
        numbers.append(QString::number(i));
        a.Add(numbers.last());
    }
    // Positions 0..127 fit the counter; one more does not.
    QCOMPARE(a.Implode(0, 127, u","_s), numbers.mid(0, 128).join(u','));
    // Reaching position 128 fails, and so does the one-argument form on this 130-element array.
    QVERIFY(!ErrorOf([&] { a.Implode(0, 128, u","_s); }).isEmpty());
    QVERIFY(!ErrorOf([&] { a.Implode(u","_s); }).isEmpty());
    QVERIFY(!ErrorOf([&] { a.Implode(127, 127, u","_s); }).isEmpty()); // from + 1 = 128
    // Starting at 126 still works, since from + 1 is 127 and within range.
    QCOMPARE(a.Implode(126, 127, u"+"_s), u"126+127"_s);
    // Positions past the end fail as Get does.
    const TStrArr small = ArrayOf({u"a"_s, u"b"_s});
    QCOMPARE(ErrorOf([&] { small.Implode(0, 2, u","_s); }), u"Tablica ma tylko 2 elementów."_s);
}

void TestStrArr::implodeOfEmptyArrayFails()
{
    const TStrArr a(u","_s);
    // Joining an empty array fails with the count message, as Get at position 0 does.
    QCOMPARE(ErrorOf([&] { a.Implode(); }), u"Tablica ma tylko 0 elementów."_s);
}

QTEST_MAIN(TestStrArr)
#include "TestStrArr.moc"
