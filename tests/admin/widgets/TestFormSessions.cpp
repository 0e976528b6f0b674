// "Kto pracuje" on the test database, and again on the server (@server): the
// running programs' sessions, this one marked, F5 reading them again.
#include "ModalSteps.h"
#include "TestDatabase.h"
#include "admin/widgets/TFormSessions.h"
#include "database/TSession.h"

#include <QLabel>
#include <QTableWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestFormSessions : public QObject
{
    Q_OBJECT

private slots:
    void listShowsWhoWorks();
};

// Session is emptied first so only the two sessions made here are listed. The other operator's
// session sits in a unique_ptr so it can be destroyed mid-test. The current program's own row
// carries the workstation mark, and F5 must reread the list without the ended session.
void TestFormSessions::listShowsWhoWorks()
{
    TestDatabase db;
    // Clears sessions left over from earlier runs.
    db.connection().execute(u"DELETE FROM Session"_s);
    auto other = db.connect();
    auto jan = std::make_unique<TSession>(*other, u"jan"_s, u"KOMPUTER-B"_s);
    const TSession me(db.connection(), u"kierownik"_s, u"KOMPUTER-A"_s);
    TFormSessions window(db.connection());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto rows = [&window] {
        QStringList list;
        for (int r = 0; r < window.List()->rowCount(); ++r)
            list.append(window.List()->item(r, 0)->text() + u'@' + window.List()->item(r, 1)->text());
        return list;
    };
    QCOMPARE(rows(), (QStringList {u"jan@KOMPUTER-B"_s, u"kierownik (to stanowisko)@KOMPUTER-A"_s}));
    QCOMPARE(window.findChild<QLabel*>(u"lSummary"_s)->text(), u"Pracujących stanowisk: 2. F5 odświeża listę."_s);
    // Destroying the session object ends that session before the reread.
    jan.reset(); // that program ended
    PressKey(&window, Qt::Key_F5);
    QCOMPARE(rows(), (QStringList {u"kierownik (to stanowisko)@KOMPUTER-A"_s}));
}

QTEST_MAIN(TestFormSessions)
#include "TestFormSessions.moc"
