/*
 * Tests for TWindowRegistry, which keeps named window entries, each with a text to log and
 * optionally a factory, an opener or a window that already exists. CreateAll walks the entries in
 * the order they were added and logs each text; it calls a factory only for entries that have no
 * window yet. Open then shows a window or hands it to its opener. Windows the registry made are
 * destroyed with it, while windows given through SetExisting stay with their owner. All the tests
 * share one data module, made in initTestCase against a port where nothing listens.
 */
#include "common/Errors.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"
#include "shell/widgets/TWindowRegistry.h"

#include <QDialog>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

/// Reports its own destruction into a shared list.
class TTracked : public QWidget
{
public:
    // The list is held by reference, so it must outlive every TTracked that writes to it.
    TTracked(const QString& name, QStringList& gone)
        : m_gone(gone)
    {
        setObjectName(name);
    }
    // Appends on destruction, so the order of names in the list is the order in which the widgets
    // died.
    ~TTracked() override { m_gone.append(objectName()); }

private:
    QStringList& m_gone;
};

} // namespace

// The registry only hands the data module through to the factories, which
// here ignore it: a data module without a connection will do.
class TestWindowRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createsInOrderAndLogsEveryEntry();
    void missingWindowsAreSkipped();
    void existingWindowStaysItsOwners();
    void openUsesOpenerOrShows();
    void dialogOpensOverTheActiveWindow();
    void wrongObjectNameIsRefused();
    void unknownAndDuplicateNamesThrow();

private:
    // Made fresh for each call from the shared data module and the given registry; the registry
    // passes it to each factory.
    TWindowContext context(TWindowRegistry& r) { return {*m_dm, r}; }
    std::unique_ptr<TDM> m_dm;
};

void TestWindowRegistry::initTestCase()
{
    // Starts the client library before the data module below tries its connection.
    TEmbeddedServer::startClientOnly();
    TConnectionSettings nowhere;
    nowhere.kind = TConnectionSettings::Kind::Server;
    nowhere.host = u"127.0.0.1"_s;
    nowhere.port = 9; // discard: nothing listens
    m_dm = std::make_unique<TDM>(nowhere);
    // Port 9 has no listener, so the connection must fail; this proves the tests need no running
    // database.
    QVERIFY(m_dm->ErrorConnection);
}

void TestWindowRegistry::createsInOrderAndLogsEveryEntry()
{
    QStringList made;
    QStringList gone;
    QStringList lines;
    {
        TWindowRegistry r;
        for (const QString& name : {u"FormA"_s, u"FormB"_s, u"FormC"_s}) {
            // The name is captured by value because the loop variable refers to an element of a
            // temporary list that is gone once the loop ends.
            r.Add(name, u"Tworzenie "_s + name, [name, &made, &gone](TWindowContext&) {
                made.append(name);
                return std::make_unique<TTracked>(name, gone);
            });
        }
        auto c = context(r);
        r.CreateAll(c, [&lines](const QString& line) { lines.append(line); });
        QCOMPARE(made, (QStringList {u"FormA"_s, u"FormB"_s, u"FormC"_s}));
        QCOMPARE(lines, (QStringList {u"Tworzenie FormA"_s, u"Tworzenie FormB"_s, u"Tworzenie FormC"_s}));
        QCOMPARE(r.Window(u"FormB"_s)->objectName(), u"FormB"_s);

        // Made once: a second pass logs but makes nothing new.
        r.CreateAll(c, {});
        QCOMPARE(made.size(), 3);
    }
    // Leaving the block destroys the registry and its windows in reverse order of creation: C,
    // then B, then A.
    QCOMPARE(gone, (QStringList {u"FormC"_s, u"FormB"_s, u"FormA"_s}));
}

void TestWindowRegistry::missingWindowsAreSkipped()
{
    TWindowRegistry r;
    QStringList lines;
    // The entry has no factory: it is logged but gets no window, so it is unavailable, Window
    // returns null and Open returns false.
    r.Add(u"FormA"_s, u"a"_s);
    r.Add(u"FormB"_s, u"b"_s, [](TWindowContext&) {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(u"FormB"_s);
        return w;
    });
    auto c = context(r);
    r.CreateAll(c, [&lines](const QString& line) { lines.append(line); });
    QCOMPARE(lines, (QStringList {u"a"_s, u"b"_s}));
    QVERIFY(!r.IsAvailable(u"FormA"_s));
    QVERIFY(!r.Window(u"FormA"_s));
    QVERIFY(!r.Open(u"FormA"_s));
    QVERIFY(r.IsAvailable(u"FormB"_s));
    // A name that was never added just reads as unavailable, unlike SetFactory and SetExisting,
    // which throw for it.
    QVERIFY(!r.IsAvailable(u"FormZ"_s));
    // Lists the names in the order they were added, including entries without a window.
    QCOMPARE(r.Names(), (QStringList {u"FormA"_s, u"FormB"_s}));
}

void TestWindowRegistry::existingWindowStaysItsOwners()
{
    QStringList gone;
    // The test owns this widget; the registry only gets a raw pointer to it.
    auto progress = std::make_unique<TTracked>(u"FormProgress"_s, gone);
    {
        TWindowRegistry r;
        r.Add(u"FormProgress"_s, u"p"_s);
        r.SetExisting(u"FormProgress"_s, progress.get());
        QVERIFY(r.IsAvailable(u"FormProgress"_s));
        auto c = context(r);
        // CreateAll leaves an existing window in place and makes no new one.
        r.CreateAll(c, {});
        QCOMPARE(r.Window(u"FormProgress"_s), progress.get());
    }
    // Nothing was destroyed with the registry; the widget dies only when the unique_ptr leaves the
    // function.
    QVERIFY(gone.isEmpty());
}

void TestWindowRegistry::openUsesOpenerOrShows()
{
    TWindowRegistry r;
    QList<int> arguments;
    const auto factory = [](const QString& name) {
        return [name](TWindowContext&) {
            auto w = std::make_unique<QWidget>();
            w->setObjectName(name);
            return w;
        };
    };
    r.Add(u"FormShown"_s, u"s"_s, factory(u"FormShown"_s));
    // The fourth argument is an opener that receives the window and the argument passed to Open.
    r.Add(u"FormRun"_s, u"r"_s, factory(u"FormRun"_s), [&arguments](QWidget*, int a) { arguments.append(a); });
    auto c = context(r);
    r.CreateAll(c, {});

    QVERIFY(r.Open(u"FormShown"_s));
    QVERIFY(r.Window(u"FormShown"_s)->isVisible());
    QVERIFY(r.Open(u"FormRun"_s, 7));
    QCOMPARE(arguments, QList<int> {7});
    // With an opener, Open passes 7 to it and does not show the window itself.
    QVERIFY(!r.Window(u"FormRun"_s)->isVisible());
}

void TestWindowRegistry::wrongObjectNameIsRefused()
{
    TWindowRegistry r;
    r.Add(u"FormWorkers"_s, u"w"_s, [](TWindowContext&) {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(u"Pracownicy"_s);
        return w;
    });
    auto c = context(r);
    // The factory's window is named "Pracownicy", not the registered name, so CreateAll throws and
    // keeps no window.
    QVERIFY_THROWS_EXCEPTION(TError, r.CreateAll(c, {}));
    QVERIFY(!r.Window(u"FormWorkers"_s));
}

void TestWindowRegistry::unknownAndDuplicateNamesThrow()
{
    TWindowRegistry r;
    r.Add(u"FormA"_s, u"a"_s);
    QVERIFY_THROWS_EXCEPTION(TError, r.Add(u"FormA"_s, u"again"_s));
    QVERIFY_THROWS_EXCEPTION(TError, r.SetFactory(u"FormB"_s, {}));
    QVERIFY_THROWS_EXCEPTION(TError, r.SetExisting(u"FormB"_s, nullptr));
}

void TestWindowRegistry::dialogOpensOverTheActiveWindow()
{
    // The main window off the (800 × 600) test screen's centre.
    QWidget main;
    main.setObjectName(u"FormMain"_s);
    // The client area's centre is (220, 170), far from the 800 × 600 screen's centre at (400,
    // 300), so a dialog centred on the screen would fail the check below.
    main.setGeometry(20, 20, 400, 300);
    main.show();
    main.activateWindow();
    // The main window must be active, because the dialog is centred over the active window.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    TWindowRegistry r;
    r.Add(u"FormMain"_s, {});
    r.SetExisting(u"FormMain"_s, &main);
    r.Add(u"FormAbout"_s, {}, [](TWindowContext&) {
        auto dialog = std::make_unique<QDialog>();
        dialog->setObjectName(u"FormAbout"_s);
        dialog->resize(200, 100);
        // The factory has to return unique_ptr<QWidget>, so the dialog pointer is converted.
        return std::unique_ptr<QWidget>(std::move(dialog));
    });
    auto c = context(r);
    r.CreateAll(c, {});
    QVERIFY(r.Open(u"FormAbout"_s));
    QWidget* about = r.Window(u"FormAbout"_s);
    QVERIFY(about->isVisible());
    const QPoint offset = about->frameGeometry().center() - main.frameGeometry().center();
    // A tolerance of 2 pixels allows for rounding when the frame centres are compared.
    QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2, qPrintable(u"%1, %2"_s.arg(offset.x()).arg(offset.y())));
    about->hide();
}

QTEST_MAIN(TestWindowRegistry)
#include "TestWindowRegistry.moc"
