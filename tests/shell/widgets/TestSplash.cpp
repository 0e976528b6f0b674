/*
 * Checks TSplash, the start-up log window, with TClock fixed so that each line's [hh:mm:ss] stamp
 * is predictable. A splash starts hidden, showing the text proszę czekać.... Log appends a stamped
 * line on a new line, or plain text on the current line when asked to continue. Logging text shows
 * the window, while empty text or Escape hides it until the next line. LogFN hands out a function
 * that may still be called after the splash is destroyed.
 */
#include "common/TClock.h"
#include "shell/widgets/TSplash.h"

#include <QPlainTextEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestSplash : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shape();
    void log_data();
    void log();
    void emptyTextHidesAndLogsNothing();
    void escapeHidesAndNextLineShows();
    void escapeReachesTheWindowThroughTheMemo();
    void logFnOutlivesTheSplash();
    void title();

private:
    // The day is fixed, and only the time of day appears in the stamps.
    QDateTime at(int h, int m, int s) const { return QDateTime(QDate(2024, 3, 5), QTime(h, m, s)); }
};

void TestSplash::init()
{
    // Every case's stamps read 14:05:09 unless the case moves the clock.
    TClock::setFixed(at(14, 5, 9));
}

void TestSplash::cleanup()
{
    // Restores the real clock so the fixed time does not leak past this case.
    TClock::reset();
}

void TestSplash::shape()
{
    TSplash splash;
    QCOMPARE(splash.objectName(), u"Splash"_s);
    QCOMPARE(splash.windowTitle(), u"Uruchamianie programu"_s);
    QCOMPARE(splash.size(), QSize(562, 128));
    // Fixed size: the minimum equals the maximum.
    QCOMPARE(splash.minimumSize(), splash.maximumSize());
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(splash.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(splash.Text(), u"proszę czekać..."_s);

    auto* memo = splash.findChild<QPlainTextEdit*>(u"Memo"_s);
    QVERIFY(memo);
    QVERIFY(memo->isReadOnly());
    QVERIFY(memo->font().bold());
    QCOMPARE(memo->font().pixelSize(), 13);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // The memo fills the window with a 3-pixel border on each side, giving 556 × 122.
    QCOMPARE(memo->geometry(), QRect(3, 3, 562 - 6, 128 - 6));
    // The console colours hold whatever the application's look says.
    const QImage image = memo->grab().toImage();
    // A pixel near the memo's corner, away from the text, shows the black background.
    QCOMPARE(image.pixelColor(image.width() - 5, image.height() - 5), QColor(Qt::black));
}

void TestSplash::log_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("continues");
    QTest::addColumn<QString>("memo");

    QTest::newRow("one line") << QStringList {u"Łączenie z bazą danych."_s} << QList<bool> {false}
                              << u"proszę czekać...\n[14:05:09] Łączenie z bazą danych."_s;
    QTest::newRow("continued line has no stamp")
        << QStringList {u"Podłączanie"_s, u" tabel"_s, u" do bazy."_s} << QList<bool> {false, true, true}
        << u"proszę czekać...\n[14:05:09] Podłączanie tabel do bazy."_s;
    // Continuing with no earlier Log line appends to the placeholder text itself.
    QTest::newRow("continue on the first line")
        << QStringList {u" OK"_s} << QList<bool> {true} << u"proszę czekać... OK"_s;
    QTest::newRow("two lines") << QStringList {u"A"_s, u"B"_s} << QList<bool> {false, false}
                               << u"proszę czekać...\n[14:05:09] A\n[14:05:09] B"_s;
}

void TestSplash::log()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, continues);
    QFETCH(QString, memo);

    TSplash splash;
    QVERIFY(splash.isHidden());
    for (qsizetype i = 0; i < texts.size(); ++i)
        splash.Log(texts.at(i), continues.at(i));
    QCOMPARE(splash.Text(), memo);
    // Any non-empty line shows the window.
    QVERIFY(splash.isVisible());
}

void TestSplash::emptyTextHidesAndLogsNothing()
{
    TSplash splash;
    splash.Log(u"Jeden"_s);
    QVERIFY(splash.isVisible());
    // Empty text hides the window and adds nothing, not even a stamp.
    splash.Log(QString());
    QVERIFY(splash.isHidden());
    QCOMPARE(splash.Text(), u"proszę czekać...\n[14:05:09] Jeden"_s);
    // Continuing with empty text also hides the window.
    splash.Log(QString(), true);
    QVERIFY(splash.isHidden());
}

void TestSplash::escapeHidesAndNextLineShows()
{
    TSplash splash;
    splash.Log(u"Łączenie z bazą danych."_s);
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QTest::keyClick(&splash, Qt::Key_Escape);
    QVERIFY(splash.isHidden());

    TClock::setFixed(at(14, 5, 10));
    splash.LogSimple(u"Tworzenie formularza głównego."_s);
    QVERIFY(splash.isVisible());
    // The line logged after Escape carries the moved clock, 14:05:10.
    QCOMPARE(splash.Text().split(u'\n').constLast(), u"[14:05:10] Tworzenie formularza głównego."_s);
}

void TestSplash::escapeReachesTheWindowThroughTheMemo()
{
    TSplash splash;
    splash.Log(u"x"_s);
    auto* memo = splash.findChild<QPlainTextEdit*>(u"Memo"_s);
    // Escape on the focused memo reaches the window too.
    QTest::keyClick(memo, Qt::Key_Escape);
    QVERIFY(splash.isHidden());
}

void TestSplash::logFnOutlivesTheSplash()
{
    TLogFN log;
    {
        TSplash splash;
        // The function is taken while the splash exists and called again after it is destroyed;
        // the case passes if that later call does not crash.
        log = splash.LogFN();
        log(u"Łączenie z : mtParam"_s);
        QCOMPARE(splash.Text(), u"proszę czekać...\n[14:05:09] Łączenie z : mtParam"_s);
    }
    log(u"po zamknięciu"_s); // a freed splash takes no more lines
}

void TestSplash::title()
{
    TSplash splash;
    splash.Title(u"Uruchamianie programu..."_s);
    QCOMPARE(splash.windowTitle(), u"Uruchamianie programu..."_s);
}

QTEST_MAIN(TestSplash)
#include "TestSplash.moc"
