// Runs on the embedded database and again on the MariaDB server (@server).
#include "../../database/DataModuleFixture.h"
#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "admin/widgets/TFormSettings.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

/// Clicks a button where its indicator is: a stretched button's centre may lie past its text.
void clickIndicator(QWidget* button)
{
    // Clicks 8 pixels from the left at mid-height: a button 20 pixels high is clicked at (8, 10).
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

} // namespace

// All cases share one data module fixture and one form, so anything the form keeps between
// showings carries from case to case.
class TestFormSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void openingAndClosingWritesNothing();
    void fieldsShowTheStoredValues();
    void changedDailyTimeIsStoredInMinutes();
    void timeTypedAfterClickIsTheWholeTime_data();
    void timeTypedAfterClickIsTheWholeTime();
    void wholeTableSetsMonthsToZero();
    void lastMonthsWithZeroStoresZero();
    void clickInMonthsChoosesLastMonths();
    void negativeMonthsCheckNeither();
    void modeIsWrittenOnClick();
    void otherStoredModeChecksNeither();
    void enterInRateStoresAndCloses();
    void pageOfRun_data();
    void pageOfRun();
    void readOnlyOperatorChangesNothing();

private:
    /// Runs the window on page, does steps inside it, and fails unless they ran.
    void run(int page, const std::function<void()>& steps);
    // Snapshot of Param as "Symbol=Flo/Str" pairs, sorted by Symbol, for comparing before and
    // after.
    QString params();
    template<typename T> T* child(const char* name) { return m_form->findChild<T*>(QString::fromLatin1(name)); }

    std::unique_ptr<TDataModuleFixture> f;
    std::unique_ptr<TFormSettings> m_form;
};

void TestFormSettings::initTestCase()
{
    f = std::make_unique<TDataModuleFixture>();
    m_form = std::make_unique<TFormSettings>(*f->dm);
}

void TestFormSettings::init()
{
    // Param is emptied and given known values before every case. Rights "A" allow writing, and
    // readOnlyOperatorChangesNothing clears them.
    f->my().Exec(u"DELETE FROM Param"_s);
    f->my().SetParamS(u"CMod"_s, u"M"_s);
    f->my().SetParamF(u"Rate"_s, 0.333); // shown as 0,33: untouched it must stay 0.333
    f->my().SetParamF(u"DRate"_s, 180);
    // 480.7 minutes shows as 08:00 because the fraction of a minute is dropped.
    f->my().SetParamF(u"DTime"_s, 480.7);
    f->my().SetParamF(u"FiltM"_s, 3);
    f->dm->LoggedUser.Rights = u"A"_s;
}

void TestFormSettings::run(int page, const std::function<void()>& steps)
{
    TScriptedDialogs dialogs;
    bool ran = false;
    // The steps are handed over before Run(page), and Run returns only once the form has closed,
    // so the steps have to close it themselves.
    RunInModalLoop(m_form.get(), steps, ran);
    m_form->Run(page);
    QVERIFY(ran);
    QVERIFY(!m_form->isVisible());
    // Any message box counts as a failure, which is why the no-rights case does not use run().
    QCOMPARE(dialogs.messages(), QStringList());
}

QString TestFormSettings::params()
{
    QStringList rows;
    // first() takes the first result set of the query.
    const TExecResult r = f->my().Exec(u"SELECT Symbol, Flo, Str FROM Param ORDER BY Symbol"_s);
    for (const auto& row : r.first().rows)
        rows << row.value(0).toString() + u"="_s + row.value(1).toString() + u"/"_s + row.value(2).toString();
    return rows.join(u"; "_s);
}

void TestFormSettings::openingAndClosingWritesNothing()
{
    const QString before = params();
    // Escape on page 0 and the close button on page 1 must both leave Param as stored, including
    // Rate 0.333, which is shown rounded.
    run(0, [this] { PressKey(m_form.get(), Qt::Key_Escape); });
    QCOMPARE(params(), before);
    run(1, [this] { QTest::mouseClick(child<QWidget>("bClose"), Qt::LeftButton); });
    QCOMPARE(params(), before);
}

void TestFormSettings::fieldsShowTheStoredValues()
{
    run(0, [this] {
        QVERIFY(child<QRadioButton>("rbM")->isChecked());
        QVERIFY(!child<QRadioButton>("rbO")->isChecked());
        // The two-decimal box holds the rounded 0.33.
        QCOMPARE(child<QDoubleSpinBox>("eRate")->value(), 0.33);
        QCOMPARE(child<QDoubleSpinBox>("eDRate")->value(), 180.0);
        QCOMPARE(child<QTimeEdit>("eDTime")->time(), QTime(8, 0));
        QCOMPARE(child<QSpinBox>("eRunFilterMonths")->value(), 3);
        QVERIFY(child<QRadioButton>("rbRunFilterYes")->isChecked());
        QVERIFY(!child<QRadioButton>("rbRunFilterNo")->isChecked());
        // Polish number format: a decimal comma and a currency suffix.
        QCOMPARE(child<QDoubleSpinBox>("eRate")->text(), u"0,33 zł"_s);
        // Pictures of the three pages, to look at, when a folder is named.
        const QString folder = qEnvironmentVariable("BRENVIK_SCREENSHOTS");
        // Loops only when a folder is named.
        for (int page = 0; page < 3 && !folder.isEmpty(); ++page) {
            child<QTabWidget>("pc1")->setCurrentIndex(page);
            m_form->grab().save(u"%1/FormSettings%2.png"_s.arg(folder).arg(page));
        }
    });
}

void TestFormSettings::changedDailyTimeIsStoredInMinutes()
{
    run(1, [this] {
        auto* time = child<QTimeEdit>("eDTime");
        time->setFocus();
        time->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(time, u"07"_s);
        time->setSelectedSection(QDateTimeEdit::MinuteSection);
        QTest::keyClicks(time, u"30"_s);
        QCOMPARE(time->time(), QTime(7, 30));
        PressKey(m_form.get(), Qt::Key_Escape);
    });
    // 07:30 is stored as 7 × 60 + 30 = 450 minutes. The untouched parameters keep their values, so
    // Rate stays 0.333 although the box showed 0.33.
    QCOMPARE(f->my().GetParamF(u"DTime"_s), 450.0);
    QCOMPARE(f->my().GetParamF(u"Rate"_s), 0.333);
    QCOMPARE(f->my().GetParamF(u"DRate"_s), 180.0);
    QCOMPARE(f->my().GetParamF(u"FiltM"_s), 3.0);
}

void TestFormSettings::timeTypedAfterClickIsTheWholeTime_data()
{
    QTest::addColumn<double>("where"); // share of the text's width
    QTest::addColumn<QString>("typed");
    QTest::newRow("click on the hours") << 0.1 << u"07:30"_s;
    QTest::newRow("click on the minutes") << 0.95 << u"07:30"_s;
    QTest::newRow("click on the colon") << 0.5 << u"07:30"_s;
    QTest::newRow("digits alone") << 0.95 << u"0730"_s;
}

void TestFormSettings::timeTypedAfterClickIsTheWholeTime()
{
    QFETCH(double, where);
    QFETCH(QString, typed);
    run(1, [&] {
        auto* time = child<QTimeEdit>("eDTime");
        auto* edit = time->findChild<QLineEdit*>();
        // Focus starts elsewhere so the click is what brings focus into the time field.
        child<QDoubleSpinBox>("eDRate")->setFocus();
        // The text sits at the right edge; its width decides where the hours are.
        const int textWidth = edit->fontMetrics().horizontalAdvance(edit->text());
        const QRect area = edit->contentsRect();
        // The time text sits at the right edge. With the right edge at 100 and a 40-pixel text,
        // where = 0.1 clicks at 100 − 40 + 4 = 64.
        const int x = area.right() - textWidth + int(where * textWidth);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, area.center().y()));
        QVERIFY(time->hasFocus());
        // Keys go to whatever holds focus after the click. Whichever section was clicked, typing
        // replaces the whole time, with or without the colon.
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QCOMPARE(time->time(), QTime(7, 30));
        PressKey(m_form.get(), Qt::Key_Escape);
    });
    QCOMPARE(f->my().GetParamF(u"DTime"_s), 450.0);
}

void TestFormSettings::wholeTableSetsMonthsToZero()
{
    run(2, [this] {
        auto* wholeTable = child<QRadioButton>("rbRunFilterNo");
        wholeTable->setFocus();
        QTest::keyClick(wholeTable, Qt::Key_Space);
        QVERIFY(wholeTable->isChecked());
        // Choosing the whole table resets the months field to 0, and 0 is what gets stored.
        QCOMPARE(child<QSpinBox>("eRunFilterMonths")->value(), 0);
        PressKey(m_form.get(), Qt::Key_Escape);
    });
    QCOMPARE(f->my().GetParamF(u"FiltM"_s), 0.0);
}

void TestFormSettings::lastMonthsWithZeroStoresZero()
{
    f->my().SetParamF(u"FiltM"_s, 0);
    run(2, [this] {
        QVERIFY(child<QRadioButton>("rbRunFilterNo")->isChecked());
        clickIndicator(child<QRadioButton>("rbRunFilterYes"));
        QVERIFY(child<QRadioButton>("rbRunFilterYes")->isChecked());
        // Choosing last months while the field holds 0 keeps 0, and 0 is stored.
        QCOMPARE(child<QSpinBox>("eRunFilterMonths")->value(), 0);
        PressKey(m_form.get(), Qt::Key_Escape);
    });
    QCOMPARE(f->my().GetParamF(u"FiltM"_s), 0.0);
}

void TestFormSettings::clickInMonthsChoosesLastMonths()
{
    f->my().SetParamF(u"FiltM"_s, 0);
    run(2, [this] {
        auto* months = child<QSpinBox>("eRunFilterMonths");
        auto* edit = months->findChild<QLineEdit*>();
        // Typing alone does not choose the option...
        months->setFocus();
        months->selectAll();
        QTest::keyClicks(edit, u"6"_s);
        QVERIFY(child<QRadioButton>("rbRunFilterNo")->isChecked());
        // ...a click in the field does.
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(child<QRadioButton>("rbRunFilterYes")->isChecked());
        PressKey(m_form.get(), Qt::Key_Escape);
    });
    // The 6 typed earlier is stored once the option is chosen.
    QCOMPARE(f->my().GetParamF(u"FiltM"_s), 6.0);
}

void TestFormSettings::negativeMonthsCheckNeither()
{
    f->my().SetParamF(u"FiltM"_s, -2.9);
    run(2, [this] {
        QVERIFY(!child<QRadioButton>("rbRunFilterNo")->isChecked());
        QVERIFY(!child<QRadioButton>("rbRunFilterYes")->isChecked());
        // -2.9 shows as -2 in the whole-number field, and neither option is checked.
        QCOMPARE(child<QSpinBox>("eRunFilterMonths")->value(), -2);
    });
    QCOMPARE(f->my().GetParamF(u"FiltM"_s), -2.9); // unchanged: the field showed the stored whole months
}

void TestFormSettings::modeIsWrittenOnClick()
{
    run(0, [this] {
        clickIndicator(child<QRadioButton>("rbO"));
        // Written at once, before the window closes.
        QCOMPARE(f->dm->CMod(), u"O"_s);
        PressKey(m_form.get(), Qt::Key_Escape);
    });
    QCOMPARE(f->dm->CMod(), u"O"_s);
}

void TestFormSettings::otherStoredModeChecksNeither()
{
    // The form keeps no value of its own: make the last showing's check go away first.
    m_form = std::make_unique<TFormSettings>(*f->dm);
    // X is neither M nor O.
    f->my().SetParamS(u"CMod"_s, u"X"_s);
    run(0, [this] {
        QVERIFY(!child<QRadioButton>("rbM")->isChecked());
        QVERIFY(!child<QRadioButton>("rbO")->isChecked());
    });
    QCOMPARE(f->my().GetParamS(u"CMod"_s), u"X"_s);
}

void TestFormSettings::enterInRateStoresAndCloses()
{
    run(0, [this] {
        auto* rate = child<QDoubleSpinBox>("eRate");
        rate->setFocus();
        rate->selectAll();
        // Typed with a decimal comma. Return must store the rate and close the window.
        QTest::keyClicks(rate, u"12,5"_s);
        QTest::keyClick(rate, Qt::Key_Return);
        QVERIFY(!m_form->isVisible());
    });
    QCOMPARE(f->my().GetParamF(u"Rate"_s), 12.5);
}

void TestFormSettings::pageOfRun_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("shown");
    // -1 keeps whichever page the previous Run showed. Other values pick the tab by index. The
    // shared form is what carries the page from the first run to the second.
    QTest::newRow("-1 keeps the last page") << 1 << -1 << u"Dniówka"_s;
    QTest::newRow("2 shows Uruchamianie") << 0 << 2 << u"Uruchamianie"_s;
    QTest::newRow("0 shows Stawka") << 2 << 0 << u"Stawka"_s;
}

void TestFormSettings::pageOfRun()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, shown);
    run(first, [] {});
    run(second, [this, shown] {
        auto* pages = child<QTabWidget>("pc1");
        QCOMPARE(pages->tabText(pages->currentIndex()), shown);
    });
}

void TestFormSettings::readOnlyOperatorChangesNothing()
{
    // Empty rights: both the mode click and the months change meet the no-rights message, so there
    // are two messages and Param stays as it was. run() is not used because it demands no
    // messages.
    f->dm->LoggedUser.Rights = QString();
    const QString before = params();
    TScriptedDialogs dialogs;
    bool ran = false;
    RunInModalLoop(
        m_form.get(),
        [this] {
            clickIndicator(child<QRadioButton>("rbO"));
            child<QSpinBox>("eRunFilterMonths")->setValue(9);
            PressKey(m_form.get(), Qt::Key_Escape);
        },
        ran);
    m_form->Run(0);
    QVERIFY(ran);
    QCOMPARE(params(), before);
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.last().message, u"Brak uprawnień do zmiany danych."_s);
}

QTEST_MAIN(TestFormSettings)
#include "TestFormSettings.moc"
