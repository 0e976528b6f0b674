/*
 * Tests TFrameDateRangeSel, a date range picker driven here through clicks, typing and setters on
 * its first and last dates, its unit group gbUnit and its range group gbRange. TClock is fixed at
 * 2013-05-15 10:30 in init and reset in cleanup, so every "today" in the expected dates is that
 * day. Each test builds a THost, calls Run, then checks D1, D2, the day count label lCnt and the
 * ranges posted through Feedback. The asserts show that unit item 0 steps by days, item 1 by weeks
 * and item 2 by months, and that range item 0 is the previous period, 1 the current one, 2 the
 * next one and -1 none of them.
 */
#include "common/TClock.h"
#include "common/TIniFile.h"
#include "common/widgets/TFrameDateRangeSel.h"
#include "common/widgets/TRadioGroup.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

/// The frame in a host, with every publication recorded.
struct THost
{
    // Parent and owner of the frame; its object name is the INI section the frame writes to, as
    // iniRoundTrip reads back.
    QWidget window;
    // Owned by window through the Qt parent, so it is deleted with the host.
    TFrameDateRangeSel* frame;
    // Every range handed to Feedback, in order; tests count it to see whether a change was
    // published.
    QList<TDateRange> posted;

    THost()
        : frame(new TFrameDateRangeSel(&window))
    {
        window.setObjectName(u"FormMultiday"_s);
        window.resize(620, 120);
        window.show();
        // Set before any test calls Run, so the first publication, made by Run, is recorded.
        frame->Feedback = [this](const TDateRange& r) { posted.append(r); };
    }
    // The helpers find controls by object name among the frame's descendants, so they depend on
    // those names.
    QString text(const char* name) const { return frame->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    void click(const char* name)
    {
        QTest::mouseClick(frame->findChild<QToolButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    void clickItem(TRadioGroup* group, int index) { QTest::mouseClick(group->item(index), Qt::LeftButton); }
    QDateEdit* edit(const char* name) const { return frame->findChild<QDateEdit*>(QString::fromLatin1(name)); }
    /// Types the date's digits from the year section on, then Enter.
    void type(const char* name, const QString& date)
    {
        QDateEdit* e = edit(name);
        e->setFocus();
        e->setSelectedSection(QDateTimeEdit::YearSection);
        // With the dashes removed, 2013-05-20 is typed as the digits 20130520; Return commits the
        // edit.
        QTest::keyClicks(e, QString(date).remove(u'-'));
        QTest::keyClick(e, Qt::Key_Return);
    }
};

} // namespace

class TestFrameDateRangeSel : public QObject
{
    Q_OBJECT

private slots:
    // 2013-05-15 is a Wednesday, so the day, week and month tests work from the middle of a week
    // and of a month.
    void init() { TClock::setFixed(QDateTime(QDate(2013, 5, 15), QTime(10, 30))); }
    void cleanup() { TClock::reset(); }
    void shape();
    void runWithEmptyDatePublishesToday();
    void previousMonth();
    void weekIsMondayToSunday_data();
    void weekIsMondayToSunday();
    void stepButtonsAndNow();
    void unitChangeShiftsFromFirstDate();
    void typedDatesMoveTheOther();
    void synchroKeepsOneDay();
    void sundayIsRed();
    void samePublicationOnlyOnce();
    void datesOutsideTheAllowedRange();
    void dx();
    void iniRoundTrip();
};

// Before Run, unit item 0 and range item 1 are chosen, no date is set (the weekday label shows its
// placeholder and the count is 0), and ImmediatePost is off.
void TestFrameDateRangeSel::shape()
{
    THost host;
    QCOMPARE(host.text("cxLabel1"), u"data początkowa:"_s);
    QCOMPARE(host.text("cxLabel2"), u"data końcowa:"_s);
    QCOMPARE(host.text("cxLabel3"), u"dni:"_s);
    QCOMPARE(host.text("lWD1"), u"??"_s);
    QCOMPARE(host.text("lCnt"), u"0"_s);
    QCOMPARE(host.frame->findChild<QCheckBox*>(u"cbSynchro"_s)->toolTip(), u"Synchronizuj obie daty"_s);
    QCOMPARE(host.frame->findChild<QToolButton*>(u"bDec"_s)->toolTip(), u"wcześniej"_s);
    QCOMPARE(host.frame->findChild<QToolButton*>(u"bZero"_s)->toolTip(), u"obecnie"_s);
    QCOMPARE(host.frame->findChild<QToolButton*>(u"bInc"_s)->toolTip(), u"później"_s);
    QCOMPARE(host.frame->findChild<QToolButton*>(u"bGo"_s)->toolTip(), u"Zapisz"_s);
    QCOMPARE(host.frame->gbUnit()->title(), u"Zakres"_s);
    QCOMPARE(host.frame->gbUnit()->item(3)->text(), u"Rok"_s);
    QCOMPARE(host.frame->gbUnit()->ItemIndex(), 0);
    QCOMPARE(host.frame->gbRange()->title(), u"Czas"_s);
    QCOMPARE(host.frame->gbRange()->item(2)->text(), u"Następny"_s);
    QCOMPARE(host.frame->gbRange()->ItemIndex(), 1);
    QVERIFY(!host.frame->ImmediatePost);
    QVERIFY(!host.frame->D1().isValid());
}

void TestFrameDateRangeSel::runWithEmptyDatePublishesToday()
{
    THost host;
    // Run fills the empty dates with today, publishes once and turns ImmediatePost on, after which
    // each change is published.
    host.frame->Run();
    QCOMPARE(host.frame->D1(), QDate(2013, 5, 15));
    QCOMPARE(host.frame->D2(), QDate(2013, 5, 15));
    QCOMPARE(host.text("lCnt"), u"1"_s);
    QCOMPARE(host.posted.size(), 1);
    QVERIFY(host.frame->ImmediatePost);
}

void TestFrameDateRangeSel::previousMonth()
{
    THost host;
    host.frame->Run();
    // The month unit, then the previous range, give April 2013: 30 days, with d1 posted at
    // midnight.
    host.clickItem(host.frame->gbUnit(), 2);
    host.clickItem(host.frame->gbRange(), 0);
    QCOMPARE(host.frame->D1(), QDate(2013, 4, 1));
    QCOMPARE(host.frame->D2(), QDate(2013, 4, 30));
    QCOMPARE(host.frame->gbRange()->ItemIndex(), 0);
    QCOMPARE(host.text("lCnt"), u"30"_s);
    QCOMPARE(host.posted.last().d1, QDateTime(QDate(2013, 4, 1), QTime(0, 0)));
}

void TestFrameDateRangeSel::weekIsMondayToSunday_data()
{
    QTest::addColumn<QDate>("first");
    QTest::newRow("Monday") << QDate(2013, 5, 13);
    QTest::newRow("Thursday") << QDate(2013, 5, 16);
    QTest::newRow("Sunday") << QDate(2013, 5, 19);
    QTest::newRow("over a year end") << QDate(2014, 1, 1);
}

void TestFrameDateRangeSel::weekIsMondayToSunday()
{
    QFETCH(QDate, first);
    THost host;
    host.frame->Run();
    // 2014-01-01 is a Wednesday, so its week runs from 2013-12-30 to 2014-01-05, across the year
    // end.
    host.frame->setD1(first);
    host.clickItem(host.frame->gbUnit(), 1);
    QCOMPARE(host.frame->D1().dayOfWeek(), int(Qt::Monday));
    QCOMPARE(host.frame->D2().dayOfWeek(), int(Qt::Sunday));
    QCOMPARE(host.frame->D1().daysTo(host.frame->D2()), 6);
    QVERIFY(host.frame->D1() <= first && first <= host.frame->D2());
    // bInc moves a whole week, keeping Monday as the start and 7 days.
    host.click("bInc");
    QCOMPARE(host.frame->D1().dayOfWeek(), int(Qt::Monday));
    QCOMPARE(host.text("lCnt"), u"7"_s);
}

void TestFrameDateRangeSel::stepButtonsAndNow()
{
    THost host;
    host.frame->Run();
    // Switching to months from today gives May 2013.
    host.clickItem(host.frame->gbUnit(), 2);
    QCOMPARE(host.frame->D1(), QDate(2013, 5, 1));
    host.click("bDec");
    QCOMPARE(host.frame->D1(), QDate(2013, 4, 1));
    QCOMPARE(host.frame->D2(), QDate(2013, 4, 30));
    QCOMPARE(host.frame->gbRange()->ItemIndex(), 0);
    // Two months back is neither previous, current nor next, so the range group shows no choice
    // (-1).
    host.click("bDec");
    QCOMPARE(host.frame->D1(), QDate(2013, 3, 1));
    QCOMPARE(host.frame->D2(), QDate(2013, 3, 31));
    QCOMPARE(host.frame->gbRange()->ItemIndex(), -1);
    // bZero returns to the period that holds today and selects the current range again.
    host.click("bZero");
    QCOMPARE(host.frame->D1(), QDate(2013, 5, 1));
    QCOMPARE(host.frame->D2(), QDate(2013, 5, 31));
    QCOMPARE(host.frame->gbRange()->ItemIndex(), 1);
    host.click("bInc");
    QCOMPARE(host.frame->D1(), QDate(2013, 6, 1));
    QCOMPARE(host.frame->gbRange()->ItemIndex(), 2);
    // The posted range ends at 23:59:59 on its last day, so the whole of 30 June is covered.
    QCOMPARE(host.posted.last().d2, QDateTime(QDate(2013, 6, 30), QTime(23, 59, 59)));
}

void TestFrameDateRangeSel::unitChangeShiftsFromFirstDate()
{
    THost host;
    host.frame->Run();
    // With the day unit, previous means yesterday, 2013-05-14.
    host.clickItem(host.frame->gbRange(), 0);
    QCOMPARE(host.frame->D1(), QDate(2013, 5, 14));
    // The previous range stays chosen and is applied in months, giving April 1 to 30.
    host.clickItem(host.frame->gbUnit(), 2);
    QCOMPARE(host.frame->D1(), QDate(2013, 4, 1));
    QCOMPARE(host.frame->D2(), QDate(2013, 4, 30));
    QCOMPARE(host.frame->gbRange()->ItemIndex(), 0);
}

void TestFrameDateRangeSel::typedDatesMoveTheOther()
{
    THost host;
    host.frame->Run();
    // A first date later than the last date pushes the last date to the same day.
    host.type("de1", u"2013-05-20"_s);
    QCOMPARE(host.frame->D1(), QDate(2013, 5, 20));
    QCOMPARE(host.frame->D2(), QDate(2013, 5, 20));
    // 20 to 25 May inclusive is 6 days.
    host.type("de2", u"2013-05-25"_s);
    QCOMPARE(host.text("lCnt"), u"6"_s);
    // A last date before the first date pulls the first date back, leaving a single day, which is
    // published.
    host.type("de2", u"2013-05-10"_s);
    QCOMPARE(host.frame->D1(), QDate(2013, 5, 10));
    QCOMPARE(host.frame->D2(), QDate(2013, 5, 10));
    QCOMPARE(host.text("lCnt"), u"1"_s);
    QCOMPARE(host.posted.last().d1.date(), QDate(2013, 5, 10));
}

void TestFrameDateRangeSel::synchroKeepsOneDay()
{
    THost host;
    host.frame->Run();
    // 15 to 31 May inclusive is 17 days.
    host.frame->setD2(QDate(2013, 5, 31));
    QCOMPARE(host.text("lCnt"), u"17"_s);
    auto* synchro = host.frame->findChild<QCheckBox*>(u"cbSynchro"_s);
    synchro->setFocus();
    QTest::keyClick(synchro, Qt::Key_Space);
    QVERIFY(synchro->isChecked());
    // With cbSynchro checked, setting either date sets the other to the same day.
    host.frame->setD1(QDate(2013, 5, 3));
    QCOMPARE(host.frame->D2(), QDate(2013, 5, 3));
    QCOMPARE(host.text("lCnt"), u"1"_s);
    host.frame->setD2(QDate(2013, 6, 9));
    QCOMPARE(host.frame->D1(), QDate(2013, 6, 9));
    QCOMPARE(host.text("lCnt"), u"1"_s);
}

void TestFrameDateRangeSel::sundayIsRed()
{
    THost host;
    host.frame->Run();
    const auto* lWD1 = host.frame->findChild<QLabel*>(u"lWD1"_s);
    const auto* lWD2 = host.frame->findChild<QLabel*>(u"lWD2"_s);
    // 2013-05-19 is a Sunday, so its weekday label turns pure red and shows the Polish short day
    // name.
    host.frame->setD2(QDate(2013, 5, 19));
    QCOMPARE(lWD2->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(lWD2->text(), QLocale(QLocale::Polish).toString(QDate(2013, 5, 19), u"ddd"_s));
    QVERIFY(lWD1->palette().color(QPalette::WindowText) != QColor(255, 0, 0));
    host.frame->setD1(QDate(2013, 5, 19));
    QCOMPARE(lWD1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    host.frame->setD2(QDate(2013, 5, 20));
    // A weekday other than Sunday takes the frame's own text colour again.
    QCOMPARE(lWD2->palette().color(QPalette::WindowText), host.frame->palette().color(QPalette::WindowText));
}

void TestFrameDateRangeSel::samePublicationOnlyOnce()
{
    THost host;
    host.frame->Run();
    QCOMPARE(host.posted.size(), 1);
    // bGo, bZero and range item 1 each give today's range, which was already published, so nothing
    // new is posted.
    host.click("bGo");
    host.click("bZero");
    host.clickItem(host.frame->gbRange(), 1);
    QCOMPARE(host.posted.size(), 1);
    // A new first date changes the range and is published at once, since Run turned ImmediatePost
    // on; bGo afterwards finds nothing new to post.
    host.frame->setD1(QDate(2013, 5, 1));
    QCOMPARE(host.posted.size(), 2);
    host.click("bGo");
    QCOMPARE(host.posted.size(), 2);
}

void TestFrameDateRangeSel::datesOutsideTheAllowedRange()
{
    THost host;
    host.frame->Run();
    // The default allowed span is 1900-01-01 to 2100-12-31, and dates outside it are clamped to
    // its ends.
    host.frame->setD1(QDate(1850, 3, 3));
    QCOMPARE(host.frame->D1(), QDate(1900, 1, 1));
    host.frame->setD2(QDate(2222, 3, 3));
    QCOMPARE(host.frame->D2(), QDate(2100, 12, 31));
    // Typed input is also held within the span.
    host.type("de1", u"1899-12-31"_s);
    QVERIFY(host.frame->D1() >= QDate(1900, 1, 1));

    THost narrow;
    // AllowedRng is set before Run here, and the later date is then clamped to 2013-12-31.
    narrow.frame->AllowedRng = {QDateTime(QDate(2013, 1, 1), QTime(0, 0)), QDateTime(QDate(2013, 12, 31), QTime(0, 0))};
    narrow.frame->Run();
    narrow.frame->setD2(QDate(2014, 6, 1));
    QCOMPARE(narrow.frame->D2(), QDate(2013, 12, 31));
}

void TestFrameDateRangeSel::dx()
{
    THost host;
    host.frame->Run();
    host.frame->setD2(QDate(2013, 6, 5));
    host.frame->setD1(QDate(2013, 6, 3));
    // DX runs from 00:00:00 on the first date to 23:59:59 on the last, and equals both the last
    // publication and LastPosted.
    const TDateRange dx = host.frame->DX();
    QCOMPARE(dx.d1, QDateTime(QDate(2013, 6, 3), QTime(0, 0, 0)));
    QCOMPARE(dx.d2, QDateTime(QDate(2013, 6, 5), QTime(23, 59, 59)));
    QCOMPARE(host.posted.last(), dx);
    QCOMPARE(host.frame->LastPosted.d1.date(), QDate(2013, 6, 3));
}

void TestFrameDateRangeSel::iniRoundTrip()
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(u"t.ini"_s));
    {
        THost host;
        host.frame->Run();
        host.clickItem(host.frame->gbUnit(), 2);
        host.click("bDec");
        host.click("bDec");
        // Written inside the block so the first host is destroyed before a second frame reads the
        // file.
        host.frame->WriteINI(ini);
    }
    // Dates are stored as ISO strings, and unit and range as item indexes, under the host window's
    // name.
    QCOMPARE(ini.ReadString(u"FormMultiday"_s, u"d1"_s), u"2013-03-01"_s);
    QCOMPARE(ini.ReadString(u"FormMultiday"_s, u"d2"_s), u"2013-03-31"_s);
    QCOMPARE(ini.ReadInteger(u"FormMultiday"_s, u"unit"_s), 2);
    // The default of 5 differs from -1, so the check proves that -1 was written rather than
    // defaulted.
    QCOMPARE(ini.ReadInteger(u"FormMultiday"_s, u"range"_s, 5), -1);
    THost other;
    other.frame->Run();
    // ReadINI after Run replaces today's range with the stored one, including the empty range
    // choice.
    other.frame->ReadINI(ini);
    QCOMPARE(other.frame->D1(), QDate(2013, 3, 1));
    QCOMPARE(other.frame->D2(), QDate(2013, 3, 31));
    QCOMPARE(other.frame->gbUnit()->ItemIndex(), 2);
    QCOMPARE(other.frame->gbRange()->ItemIndex(), -1);
}

QTEST_MAIN(TestFrameDateRangeSel)
#include "TestFrameDateRangeSel.moc"
