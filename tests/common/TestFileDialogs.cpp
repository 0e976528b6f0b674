#include "ScriptedFileDialogs.h"
#include "common/FileDialogs.h"

#include <QTest>

using namespace Qt::StringLiterals;

using TFilters = QList<TFileFilter>;
Q_DECLARE_METATYPE(TFilters)

class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void scriptedHandlerIsInstalledAndRemoved();
    void withoutHandlerTheDialogIsCancelled();
};

void TestFileDialogs::parse_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<TFilters>("entries");
    QTest::addColumn<QStringList>("qtFilters");

    QTest::newRow("export types") << u"Strona www (*.html)|*.html|Plik xml (*.xml)|*.xml|Arkusz MS Excel (*.xls)|*.xls|"
                                     u"Plik tekstowy (*.txt)|*.txt|Arkusz MS Excel 2007 (*.xlsx)|*.xlsx"_s
                                  << TFilters {{u"Strona www (*.html)"_s, {u"*.html"_s}},
                                         {u"Plik xml (*.xml)"_s, {u"*.xml"_s}},
                                         {u"Arkusz MS Excel (*.xls)"_s, {u"*.xls"_s}},
                                         {u"Plik tekstowy (*.txt)"_s, {u"*.txt"_s}},
                                         {u"Arkusz MS Excel 2007 (*.xlsx)"_s, {u"*.xlsx"_s}}}
                                  << QStringList {u"Strona www (*.html)"_s, u"Plik xml (*.xml)"_s,
                                         u"Arkusz MS Excel (*.xls)"_s, u"Plik tekstowy (*.txt)"_s,
                                         u"Arkusz MS Excel 2007 (*.xlsx)"_s};
    QTest::newRow("name without patterns shown")
        << u"Kopia bazy|*.sql;*.sqe|Wszystkie pliki|*.*"_s
        << TFilters {{u"Kopia bazy"_s, {u"*.sql"_s, u"*.sqe"_s}}, {u"Wszystkie pliki"_s, {u"*.*"_s}}}
        << QStringList {u"Kopia bazy (*.sql *.sqe)"_s, u"Wszystkie pliki (*.*)"_s};
    QTest::newRow("patterns in the name separated by semicolons")
        << u"Kopie (*.sql;*.sqe)|*.sql;*.sqe"_s << TFilters {{u"Kopie (*.sql;*.sqe)"_s, {u"*.sql"_s, u"*.sqe"_s}}}
        << QStringList {u"Kopie (*.sql *.sqe)"_s};
    QTest::newRow("last name without its pair")
        << u"Skrypty SQL (*.sql)"_s << TFilters {{u"Skrypty SQL (*.sql)"_s, {u"*.sql"_s}}}
        << QStringList {u"Skrypty SQL (*.sql)"_s};
    QTest::newRow("empty") << QString() << TFilters {} << QStringList {};
}

void TestFileDialogs::parse()
{
    QFETCH(QString, filter);
    QFETCH(TFilters, entries);
    QFETCH(QStringList, qtFilters);
    QCOMPARE(ParseFileFilter(filter), entries);
    QCOMPARE(QtNameFilters(filter), qtFilters);
}

void TestFileDialogs::scriptedHandlerIsInstalledAndRemoved()
{
    QCOMPARE(InstalledFileDialogHandler(), nullptr);
    {
        TScriptedFileDialogs outer;
        {
            TScriptedFileDialogs inner;
            QCOMPARE(InstalledFileDialogHandler(), &inner);
            inner.acceptNext(u"/tmp/a.txt"_s, 2);
            TFileDialogRequest request;
            request.fileName = u"a"_s;
            request.filterIndex = 4;
            const TFileDialogAnswer answer = ExecuteFileDialog(request);
            QVERIFY(answer.accepted);
            QCOMPARE(answer.fileName, u"/tmp/a.txt"_s);
            QCOMPARE(answer.filterIndex, 2);
            QCOMPARE(inner.count(), 1);
            QCOMPARE(outer.count(), 0);
        }
        QCOMPARE(InstalledFileDialogHandler(), &outer);
    }
    QCOMPARE(InstalledFileDialogHandler(), nullptr);
}

void TestFileDialogs::withoutHandlerTheDialogIsCancelled()
{
    TFileDialogRequest request;
    request.fileName = u"Brenvik S_Praca_2013_05_15"_s;
    const TFileDialogAnswer answer = ExecuteFileDialog(request);
    QVERIFY(!answer.accepted);
    QVERIFY(answer.fileName.isEmpty());
}

QTEST_GUILESS_MAIN(TestFileDialogs)
#include "TestFileDialogs.moc"
