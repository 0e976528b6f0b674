/*
 * Tests TFormStatesINI, which saves the rectangle and maximised state of the program's named
 * top-level windows into INI sections and puts them back. Each test makes its windows with
 * makeWindow and fixes the screen areas through statesFor or SetScreenAreas, so the expected
 * geometry does not depend on the real monitor. It then calls Read or Write on a file in the fresh
 * temporary folder made by init. Both act on the names in FormNames, which AssignFormNames fills
 * or which are taken from the open top-level windows when none are given. Expected file bytes are
 * built with section, so the key order and the CRLF line ends are checked exactly.
 */
#include "common/Cp1250.h"
#include "common/Errors.h"
#include "common/ObjectTag.h"
#include "common/TIniFile.h"
#include "common/widgets/TFormStatesINI.h"

#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The single screen area most tests use; the centring and clamping numbers below are worked
// against its 1920x1080 size.
const QRect kScreen(0, 0, 1920, 1080);

// Returns an empty array when the file cannot be opened, so a file that was never written compares
// equal to an empty expectation.
QByteArray contentOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stores the text in the Cp1250 encoding. A failing QVERIFY only returns from this helper; it does
// not stop the calling test.
void putContent(const QString& fileName, const QString& text)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Cp1250::encode(text));
}

// Builds one section as Write is expected to emit it: keys in the order Left, Top, Width, Height,
// State, each line ended by CRLF. Write separates sections by one more CRLF, which the tests add
// between two calls.
QString section(const QString& name, const QRect& r, int state)
{
    return u"[%1]\r\nLeft=%2\r\nTop=%3\r\nWidth=%4\r\nHeight=%5\r\nState=%6\r\n"_s.arg(name)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(state);
}

// The widget has no parent, so it is a top-level window, and it is not shown; unique_ptr ownership
// destroys it at the end of the test, which cleanup relies on.
std::unique_ptr<QWidget> makeWindow(const QString& name, QSize size = {400, 300})
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(name);
    w->resize(size);
    return w;
}

} // namespace

// Qt Test runs init before and cleanup after each private slot, and each _data slot feeds rows to
// the slot of the same name.
class TestFormStatesINI : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileNameRule_data();
    void fileNameRule();

    void autoFormNamesTakesNamedWindowsOnly();
    void assignFormNamesCutsLongNames();

    void firstStartCentresThenStoresPlacedWindows();
    void readRestoresTheStoredRectangle();
    void fixedSizeWindowKeepsItsDesignedSize_data();
    void fixedSizeWindowKeepsItsDesignedSize();
    void missingKeysKeepCurrentValues();
    void keptOnScreen_data();
    void keptOnScreen();
    void firstSizeFitsTheScreen_data();
    void firstSizeFitsTheScreen();
    void taggedWindowIsLeftAlone();

    void writeFormat();
    void writeSkipsUnplacedAndNeverShownWindows();
    void maximisedWindowKeepsItsNormalRectangle();
    void writeStoresTheWindowsReadHandled();
    void unwritableFileThrows();

private:
    TFormStatesINI statesFor() const;

    // Replaced in init for every test, so each test starts without an INI file, and the old folder
    // is removed with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void TestFormStatesINI::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Only the path is set; tests that need stored values write the file with putContent first.
    m_file = m_dir->filePath(u"brenviks.ini"_s);
}

void TestFormStatesINI::cleanup()
{
    // Every test makes its own windows; none may leak into the next test's names.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// Pins the screens to kScreen alone; unlike keptOnScreen and firstSizeFitsTheScreen, no frame
// allowance is set.
TFormStatesINI TestFormStatesINI::statesFor() const
{
    TFormStatesINI states;
    states.SetScreenAreas({kScreen});
    return states;
}

// An empty name becomes the program's base name plus .ini beside the executable. A leading
// backslash anchors the path at the program folder, with backslashes turned into slashes. Any
// other name is returned unchanged.
void TestFormStatesINI::fileNameRule_data()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty: beside the program") << QString() << dir + u'/' + base + u".ini"_s;
    QTest::newRow("backslash: in the program folder") << u"\\okna.ini"_s << dir + u"/okna.ini"_s;
    QTest::newRow("backslash with a subfolder") << u"\\conf\\okna.ini"_s << dir + u"/conf/okna.ini"_s;
    QTest::newRow("absolute unchanged") << u"/tmp/okna.ini"_s << u"/tmp/okna.ini"_s;
    QTest::newRow("relative unchanged") << u"okna.ini"_s << u"okna.ini"_s;
}

void TestFormStatesINI::fileNameRule()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QCOMPARE(TFormStatesINI::FileNameFor(given), expected);
}

// Of these widgets only named, untagged windows count: the tagged FormClock, the unnamed window,
// the child panel and the popup menu are left out, while a QDialog with a parent still counts. The
// expected list is alphabetical, not in creation order.
void TestFormStatesINI::autoFormNamesTakesNamedWindowsOnly()
{
    auto main = makeWindow(u"FormMain"_s);
    auto work = makeWindow(u"FormWork"_s);
    auto clock = makeWindow(u"FormClock"_s);
    SetObjectTag(clock.get(), kTagLeaveAlone);
    auto unnamed = makeWindow(QString());
    auto* dialog = new QDialog(main.get()); // a window although it has a parent
    dialog->setObjectName(u"FormAbout"_s);
    auto* child = new QWidget(main.get()); // not a window
    child->setObjectName(u"pnlChild"_s);
    auto* menu = new QMenu(main.get()); // a popup, not a window of the program
    menu->setObjectName(u"pmMenu"_s);

    TFormStatesINI states = statesFor();
    states.AutoFormNames();
    QCOMPARE(states.FormNames, QStringList({u"FormAbout"_s, u"FormMain"_s, u"FormWork"_s}));
    // FindForm applies the same rule, so a tagged widget or one that is not a window is not found
    // even by its exact name.
    QCOMPARE(TFormStatesINI::FindForm(u"FormAbout"_s), dialog);
    QCOMPARE(TFormStatesINI::FindForm(u"FormClock"_s), nullptr);
    QCOMPARE(TFormStatesINI::FindForm(u"pnlChild"_s), nullptr);
}

void TestFormStatesINI::assignFormNamesCutsLongNames()
{
    TFormStatesINI states;
    // 300 characters, above the 255 that AssignFormNames keeps.
    const QString longName(300, u'x');
    states.AssignFormNames({u"FormMain"_s, longName});
    QCOMPARE(states.FormNames, QStringList({u"FormMain"_s, longName.left(255)}));
}

void TestFormStatesINI::firstStartCentresThenStoresPlacedWindows()
{
    auto main = makeWindow(u"FormMain"_s, {400, 300});
    auto work = makeWindow(u"FormWork"_s, {1000, 600});
    auto hidden = makeWindow(u"FormHidden"_s);
    TFormStatesINI states = statesFor();
    // With no file, Read takes the names from the open windows and centres each on kScreen:
    // (1920-400)/2 = 760 and (1080-300)/2 = 390 for FormMain, (1920-1000)/2 = 460 and (1080-600)/2
    // = 240 for FormWork. Read does not create the file.
    states.Read(m_file);
    QCOMPARE(states.FormNames, QStringList({u"FormHidden"_s, u"FormMain"_s, u"FormWork"_s}));
    QCOMPARE(main->geometry(), QRect(760, 390, 400, 300));
    QCOMPARE(work->geometry(), QRect(460, 240, 1000, 600));
    QVERIFY(!QFile::exists(m_file));

    main->show();
    work->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QVERIFY(QTest::qWaitForWindowExposed(work.get()));
    // Write stores the shown windows and then hides them; the sections come in name order,
    // separated by an empty line.
    states.Write(m_file);
    QVERIFY(!main->isVisible());
    QVERIFY(!work->isVisible());
    // FormHidden never had a native window: no section.
    QCOMPARE(contentOf(m_file),
        (section(u"FormMain"_s, main->geometry(), 0) + u"\r\n"_s + section(u"FormWork"_s, work->geometry(), 0))
            .toLatin1());
}

void TestFormStatesINI::readRestoresTheStoredRectangle()
{
    // The section name is lower case while the window is FormMain, so sections are matched without
    // regard to case. FormGone has no window and is passed over without error.
    putContent(m_file, section(u"formmain"_s, {120, 80, 900, 700}, 0));
    auto main = makeWindow(u"FormMain"_s);
    TFormStatesINI states = statesFor();
    states.AssignFormNames({u"FormMain"_s, u"FormGone"_s});
    states.Read(m_file);
    QCOMPARE(main->geometry(), QRect(120, 80, 900, 700));
    // Showing the window must not move it again, and a State of 0 leaves no window state.
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QCOMPARE(main->geometry(), QRect(120, 80, 900, 700));
    QCOMPARE(main->windowState(), Qt::WindowNoState);
}

void TestFormStatesINI::fixedSizeWindowKeepsItsDesignedSize_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("setFixedSize") << 0;
    QTest::newRow("layout with fixed size") << 1;
    QTest::newRow("fixed-size dialog hint") << 2;
}

// Each kind makes the dialog non-resizable in a different way. Read takes Left and Top from the
// file but not the stored 999x888 size: the first two kinds keep the size from the size hint and
// minimum size, and the hint-only dialog keeps the 320x240 it was given.
void TestFormStatesINI::fixedSizeWindowKeepsItsDesignedSize()
{
    QFETCH(int, kind);
    QDialog dialog;
    dialog.setObjectName(u"FormSettings"_s);
    switch (kind) {
    case 0:
        dialog.setFixedSize(320, 240);
        break;
    case 1: {
        auto* layout = new QVBoxLayout(&dialog);
        auto* inner = new QWidget;
        inner->setFixedSize(300, 200);
        layout->addWidget(inner);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        break;
    }
    default:
        dialog.resize(320, 240);
        dialog.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
        break;
    }
    QVERIFY(!TFormStatesINI::IsResizable(&dialog));
    const QSize designed = dialog.sizeHint().expandedTo(dialog.minimumSize());
    putContent(m_file, section(u"FormSettings"_s, {50, 60, 999, 888}, 0));
    TFormStatesINI states = statesFor();
    states.Read(m_file);
    QCOMPARE(dialog.pos(), QPoint(50, 60));
    QVERIFY(dialog.size() != QSize(999, 888));
    if (kind != 2)
        QCOMPARE(dialog.size(), designed);
    else
        QCOMPARE(dialog.size(), QSize(320, 240));
}

void TestFormStatesINI::missingKeysKeepCurrentValues()
{
    // Left, Height and State are absent and Width is not a number, so only Top applies: (30, 40,
    // 500, 400) becomes (30, 200, 500, 400).
    putContent(m_file, u"[FormMain]\r\nTop=200\r\nWidth=abc\r\n"_s);
    auto main = makeWindow(u"FormMain"_s, {500, 400});
    main->move(30, 40);
    TFormStatesINI states = statesFor();
    states.Read(m_file);
    QCOMPARE(main->geometry(), QRect(30, 200, 500, 400));
    QCOMPARE(main->windowState(), Qt::WindowNoState);
}

// Where the numbers are simple: a window past the bottom of the second screen moves up to 1440 -
// 1300 = 140. On 1366x768 the corner window moves to 1366 - 376 = 990 and 768 - 373 = 395. A
// window taller than the space gets top 30 and height 1080 - 30 = 1050.
void TestFormStatesINI::keptOnScreen_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("restored");
    const QList<QRect> one {kScreen};
    const QList<QRect> two {kScreen, QRect(1920, 0, 2560, 1440)};
    const QList<QRect> small {QRect(0, 0, 1366, 768)};
    // A title bar of 30 px is kept above every window.
    QTest::newRow("on screen") << one << QRect(100, 100, 800, 600) << QRect(100, 100, 800, 600);
    QTest::newRow("top 2500 on 1080") << one << QRect(100, 2500, 800, 600) << QRect(100, 340, 800, 600);
    QTest::newRow("left 4000 on 1920") << one << QRect(4000, 100, 800, 600) << QRect(160, 100, 800, 600);
    QTest::newRow("taller than the screen") << one << QRect(0, 0, 800, 1500) << QRect(0, 30, 800, 1050);
    QTest::newRow("wider and off") << one << QRect(2000, 10, 3000, 600) << QRect(0, 30, 1920, 600);
    QTest::newRow("above and left of the screen") << one << QRect(-5000, -700, 800, 600) << QRect(0, 30, 800, 600);
    QTest::newRow("partly off to the left") << one << QRect(-300, 100, 800, 600) << QRect(0, 100, 800, 600);
    QTest::newRow("title bar above the screen") << one << QRect(100, 10, 800, 600) << QRect(100, 30, 800, 600);
    QTest::newRow("on the second screen") << two << QRect(2500, 200, 1800, 1200) << QRect(2500, 200, 1800, 1200);
    QTest::newRow("below the second screen's edge")
        << two << QRect(2500, 800, 1800, 1300) << QRect(2500, 140, 1800, 1300);
    QTest::newRow("above both screens, most of it over the second")
        << two << QRect(1800, -100, 800, 600) << QRect(1920, 30, 800, 600);
    // The second screen is gone, so the 1800-wide window is placed on the first, ending at its
    // right edge at 1920 - 1800 = 120. Its 1300 height is cut to 1050 below the 30 px allowance.
    QTest::newRow("second screen gone") << one << QRect(2500, 800, 1800, 1300) << QRect(120, 30, 1800, 1050);
    QTest::newRow("primary with a panel")
        << QList<QRect> {QRect(0, 40, 1920, 1040)} << QRect(10, 1200, 800, 600) << QRect(10, 160, 800, 600);
    // Stored on 1920x1080, restored on a laptop: wholly visible, not 66x68 px of it.
    QTest::newRow("corner of a smaller screen") << small << QRect(1300, 700, 376, 373) << QRect(990, 395, 376, 373);
    // Both sizes are cut, width to 1366 and height to 768 - 30 = 738, and the window is placed at
    // the top left below the allowance.
    QTest::newRow("larger than a smaller screen") << small << QRect(100, 100, 1600, 900) << QRect(0, 30, 1366, 738);
}

void TestFormStatesINI::keptOnScreen()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, stored);
    QFETCH(QRect, restored);
    putContent(m_file, section(u"FormMain"_s, stored, 0));
    auto main = makeWindow(u"FormMain"_s);
    main->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    TFormStatesINI states;
    states.SetScreenAreas(screens);
    // Reserves the 30 px above each window that the rows assume.
    states.SetFrameAllowance(QMargins(0, 30, 0, 0));
    states.Read(m_file);
    QCOMPARE(main->geometry(), restored);
}

// A window opened for the first time asks for room (a register wide enough
// for all its columns) and gets what the screen has, centred.
void TestFormStatesINI::firstSizeFitsTheScreen_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("opened");
    // Worked: (1920-1500)/2 = 210 and (1080-900)/2 = 90. On 1366x768 the 1500x900 request is cut
    // to 1366 by 768 - 30 = 738, with top 30. Without SetFirstSize the designed 700x330 is
    // centred: (1366-700)/2 = 333 and (768-330)/2 = 219.
    QTest::newRow("room on 1920x1080") << kScreen << QSize(1500, 900) << QRect(210, 90, 1500, 900);
    QTest::newRow("1366x768 too small") << QRect(0, 0, 1366, 768) << QSize(1500, 900) << QRect(0, 30, 1366, 738);
    QTest::newRow("no first size: designed") << QRect(0, 0, 1366, 768) << QSize() << QRect(333, 219, 700, 330);
}
void TestFormStatesINI::firstSizeFitsTheScreen()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, wanted);
    QFETCH(QRect, opened);
    // No file is written, so every row takes the first-start path.
    auto work = makeWindow(u"FormWork"_s, {700, 330});
    // In the row with an invalid QSize, SetFirstSize is not called at all.
    if (wanted.isValid())
        SetFirstSize(work.get(), wanted);
    TFormStatesINI states;
    states.SetScreenAreas({screen});
    states.SetFrameAllowance(QMargins(0, 30, 0, 0));
    states.Read(m_file);
    QCOMPARE(work->geometry(), opened);
}

void TestFormStatesINI::taggedWindowIsLeftAlone()
{
    // The file holds different geometry and State 2, so any change made to the window would show.
    putContent(m_file, section(u"FormClock"_s, {10, 20, 300, 200}, 2));
    auto clock = makeWindow(u"FormClock"_s, {150, 100});
    clock->move(400, 300);
    SetObjectTag(clock.get(), kTagLeaveAlone);
    TFormStatesINI states = statesFor();
    // Even when named explicitly, a window tagged kTagLeaveAlone is neither moved nor given a
    // state by Read.
    states.AssignFormNames({u"FormClock"_s});
    states.Read(m_file);
    QCOMPARE(clock->geometry(), QRect(400, 300, 150, 100));
    QCOMPARE(clock->windowState(), Qt::WindowNoState);

    clock->show();
    QVERIFY(QTest::qWaitForWindowExposed(clock.get()));
    // The file is emptied first so that any section Write added would show; Write also leaves the
    // tagged window visible.
    putContent(m_file, QString());
    states.Write(m_file);
    QVERIFY(clock->isVisible());
    QCOMPARE(contentOf(m_file), QByteArray());
}

void TestFormStatesINI::writeFormat()
{
    // An unrelated section and an unknown key must survive: Write updates Left where it stands,
    // keeps Extra, appends the missing keys after it and leaves [Main] as it was.
    putContent(m_file, u"[Main]\r\nLastLogin=adam\r\n\r\n[FormMain]\r\nLeft=1\r\nExtra=keep\r\n"_s);
    auto main = makeWindow(u"FormMain"_s);
    main->setGeometry(130, 140, 640, 480);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    TFormStatesINI states = statesFor();
    states.Write(m_file);
    QCOMPARE(contentOf(m_file),
        QByteArray("[Main]\r\nLastLogin=adam\r\n\r\n[FormMain]\r\nLeft=130\r\nExtra=keep\r\nTop=140\r\nWidth=640\r\n"
                   "Height=480\r\nState=0\r\n"));
}

void TestFormStatesINI::writeSkipsUnplacedAndNeverShownWindows()
{
    // Shown at (0, 0), yet expected to get no section, although Write still hides it.
    auto corner = makeWindow(u"FormCorner"_s);
    corner->move(0, 0);
    corner->show();
    QVERIFY(QTest::qWaitForWindowExposed(corner.get()));
    QCOMPARE(corner->pos(), QPoint(0, 0));
    // Moved but never shown, so it is not stored.
    auto placedHidden = makeWindow(u"FormNeverShown"_s);
    placedHidden->move(300, 300);
    auto shownOnce = makeWindow(u"FormShownOnce"_s);
    shownOnce->setGeometry(20, 30, 400, 300);
    shownOnce->show();
    QVERIFY(QTest::qWaitForWindowExposed(shownOnce.get()));
    // Hidden after being shown, yet still stored.
    shownOnce->hide();
    // A window the user closed keeps its place too, although closing destroys
    // its native window.
    auto closed = makeWindow(u"FormClosed"_s);
    closed->setGeometry(40, 50, 300, 200);
    closed->show();
    QVERIFY(QTest::qWaitForWindowExposed(closed.get()));
    closed->close();

    // No names were assigned, so Write takes them from the open windows; only FormClosed and
    // FormShownOnce are expected, in name order.
    TFormStatesINI states = statesFor();
    states.Write(m_file);
    QVERIFY(!corner->isVisible());
    QCOMPARE(contentOf(m_file),
        (section(u"FormClosed"_s, {40, 50, 300, 200}, 0) + u"\r\n"_s
            + section(u"FormShownOnce"_s, {20, 30, 400, 300}, 0))
            .toLatin1());
}

void TestFormStatesINI::maximisedWindowKeepsItsNormalRectangle()
{
    // The stored rectangle must be this normal one, even though the maximised geometry differs
    // from it.
    const QRect normal(150, 120, 700, 500);
    {
        auto main = makeWindow(u"FormMain"_s);
        main->setGeometry(normal);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        main->showMaximized();
        QTRY_VERIFY(main->isMaximized());
        QTRY_VERIFY(main->geometry() != normal);
        TFormStatesINI states = statesFor();
        // Written inside the block so the first window is gone before a new FormMain reads the
        // file; State 2 marks it maximised.
        states.Write(m_file);
    }
    QCOMPARE(contentOf(m_file), section(u"FormMain"_s, normal, 2).toLatin1());

    auto main = makeWindow(u"FormMain"_s);
    TFormStatesINI states = statesFor();
    // Read restores the maximised state with the stored rectangle as normal geometry, so
    // showNormal returns to it.
    states.Read(m_file);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QTRY_VERIFY(main->isMaximized());
    QCOMPARE(main->normalGeometry(), normal);
    main->showNormal();
    QTRY_COMPARE(main->geometry(), normal);
}

void TestFormStatesINI::writeStoresTheWindowsReadHandled()
{
    auto main = makeWindow(u"FormMain"_s);
    TFormStatesINI states = statesFor();
    // Read fixes FormNames to the windows that exist now. FormLate is made afterwards, so Write
    // neither stores nor hides it.
    states.Read(m_file);
    auto late = makeWindow(u"FormLate"_s);
    late->setGeometry(10, 10, 300, 200);
    late->show();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(late.get()));
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    states.Write(m_file);
    QCOMPARE(states.FormNames, QStringList({u"FormMain"_s}));
    QVERIFY(late->isVisible());
    // Read back through TIniFile rather than byte for byte, since only which sections exist
    // matters here.
    TIniFile ini(m_file);
    QVERIFY(ini.SectionExists(u"FormMain"_s));
    QVERIFY(!ini.SectionExists(u"FormLate"_s));
}

void TestFormStatesINI::unwritableFileThrows()
{
    auto main = makeWindow(u"FormMain"_s);
    main->setGeometry(10, 10, 300, 200);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    TFormStatesINI states = statesFor();
    // The folder does not exist, so Write reports the failure by throwing TError.
    QVERIFY_THROWS_EXCEPTION(TError, states.Write(m_dir->filePath(u"no/folder/x.ini"_s)));
    // Reading a file that is not there is no error: the window is centred.
    states.Read(m_dir->filePath(u"no/folder/x.ini"_s));
    // Compares the centres of the frame geometry, so the check holds whatever frame the platform
    // adds.
    QCOMPARE(main->frameGeometry().center(), kScreen.center());
}

QTEST_MAIN(TestFormStatesINI)
#include "TestFormStatesINI.moc"
