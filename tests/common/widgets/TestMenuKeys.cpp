// The Alt letter a menu caption gets: word starts first, then any letter,
// never one its neighbours have taken, never a letter no keyboard types plainly.

#include "common/widgets/MenuKeys.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each row gives a caption and the letters already taken. WithAccelerator must return the caption
// with its Alt letter marked and add that letter, lower-cased, to the set.
class TestMenuKeys : public QObject
{
    Q_OBJECT

private slots:
    void lettersAreFreeAndTypable_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("takenAfter");
        QTest::newRow("first letter") << u"Akord"_s << u""_s << u"&Akord"_s << u"a"_s;
        QTest::newRow("taken in another case") << u"Administracja"_s << u"a"_s << u"A&dministracja"_s << u"ad"_s;
        // "u" is taken, so the start of the next word, "p", wins over any other letter of "Usuń".
        QTest::newRow("next word first") << u"Usuń produkt"_s << u"u"_s << u"Usuń &produkt"_s << u"pu"_s;
        QTest::newRow("letter in brackets")
            << u"Koloruj wpisy (C)horoba"_s << u"kw"_s << u"Koloruj wpisy (&C)horoba"_s << u"ckw"_s;
        // Ż, ó and ł are passed over, so the first letter that is plainly typable, "w", is marked.
        QTest::newRow("Polish letters skipped") << u"Żółw"_s << u""_s << u"Żół&w"_s << u"w"_s;
        // With every letter taken, the caption comes back unmarked and the set is unchanged.
        QTest::newRow("no free letter") << u"Ab"_s << u"ab"_s << u"Ab"_s << u"ab"_s;
        // A caption that already has an ampersand is returned unchanged and adds nothing to the
        // set.
        QTest::newRow("own letter kept") << u"&Plik"_s << u""_s << u"&Plik"_s << u""_s;
        QTest::newRow("digit") << u"Raport 2"_s << u"ar"_s << u"Raport &2"_s << u"2ar"_s;
    }
    void lettersAreFreeAndTypable()
    {
        QFETCH(QString, caption);
        QFETCH(QString, taken);
        QFETCH(QString, shown);
        QFETCH(QString, takenAfter);
        // The set is updated in place, so one set can be carried through the captions of a single
        // menu.
        QSet<QChar> used(taken.cbegin(), taken.cend());
        QCOMPARE(WithAccelerator(caption, used), shown);
        QCOMPARE(used, QSet<QChar>(takenAfter.cbegin(), takenAfter.cend()));
    }
};

QTEST_GUILESS_MAIN(TestMenuKeys)
#include "TestMenuKeys.moc"
