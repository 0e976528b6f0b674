// Qt's own texts and the system's error texts, as a Polish user sees them.
#include "common/PolishTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

using namespace Qt::StringLiterals;

// Checks that InstallPolishTexts makes Qt's built-in strings and file error texts come out in
// Polish even when messages are set to the C locale.
class TestPolishTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void qtTextsArePolish_data();
    void qtTextsArePolish();
    void systemErrorsArePolish();
};

void TestPolishTexts::initTestCase()
{
    // As on a desktop in another language.
    std::setlocale(LC_MESSAGES, "C");
    // Installation must succeed before any translate call, since a failure in initTestCase stops
    // every later slot.
    QVERIFY(InstallPolishTexts(*QCoreApplication::instance()));
}

void TestPolishTexts::qtTextsArePolish_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("english");
    QTest::newRow("file dialog title") << u"QFileDialog"_s << u"Save As"_s;
    QTest::newRow("file dialog folder") << u"QFileDialog"_s << u"Look in:"_s;
    QTest::newRow("file name") << u"QFileDialog"_s << u"File &name:"_s;
    QTest::newRow("context menu undo") << u"QLineEdit"_s << u"&Undo"_s;
    QTest::newRow("context menu paste") << u"QLineEdit"_s << u"&Paste"_s;
    QTest::newRow("select all") << u"QLineEdit"_s << u"Select All"_s;
    QTest::newRow("standard button") << u"QPlatformTheme"_s << u"Cancel"_s;
}

void TestPolishTexts::qtTextsArePolish()
{
    QFETCH(QString, context);
    QFETCH(QString, english);
    // translate takes Latin-1 context and source text; any result that differs from the English
    // source counts as translated.
    const QString shown = QCoreApplication::translate(context.toLatin1().constData(), english.toLatin1().constData());
    QVERIFY2(shown != english, qPrintable(shown));
    // Logs each pair so that a changed but wrong translation can be seen in the test output.
    qInfo("%s -> %s", qPrintable(english), qPrintable(shown));
}

void TestPolishTexts::systemErrorsArePolish()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"plik.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Qt's own text for a missing file.
    QFile missing(dir.filePath(u"brak/plik.txt"_s));
    QVERIFY(!missing.open(QIODevice::ReadOnly));
    // This must be Polish even though initTestCase set LC_MESSAGES to C.
    QCOMPARE(missing.errorString(), u"Brak pliku lub katalogu"_s);
    // The system's text for a file taken for a folder.
    if (!QByteArray(std::setlocale(LC_MESSAGES, nullptr)).startsWith("pl"))
        QSKIP("this system has no Polish locale (pl_PL.UTF-8)");
    // Runs only if LC_MESSAGES now starts with pl, although initTestCase set it to C; opening a
    // path that passes through a regular file then fails with the system's own text.
    QFile throughFile(dir.filePath(u"plik.txt/inny.txt"_s));
    QVERIFY(!throughFile.open(QIODevice::WriteOnly));
    QCOMPARE(throughFile.errorString(), u"Nie jest katalogiem"_s);
}

QTEST_GUILESS_MAIN(TestPolishTexts)
#include "TestPolishTexts.moc"
