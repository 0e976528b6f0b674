/*
 * Drives TUpdateChecker against a local HttpTestServer. The tests cover reading the remote version
 * file, comparing versions, downloading the installer and checking it against a published SHA-256
 * digest. They also cover refusing foreign redirects and slow servers, and the dialogs of the
 * automatic mode. makeChecker points the checker at a folder on the server and at a fresh
 * temporary local folder, and replaces OpenTarget and Terminate with recorders, so nothing is
 * launched and the test process keeps running. init empties the served folder so each test
 * publishes only the files it needs, and TScriptedDialogs records every dialog and supplies
 * scripted answers.
 */
#include "HttpTestServer.h"
#include "ScriptedDialogs.h"
#include "admin/THttpGet.h"
#include "admin/TUpdateChecker.h"
#include "admin/TVersionText.h"
#include "common/Errors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestUpdateChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionCompare_data();
    void versionCompare();
    void check_data();
    void check();
    void unreachableServerIsUndefined_data();
    void unreachableServerIsUndefined();
    void httpErrorShowsItsStatusLine();
    void lineBreaksAreNormalised_data();
    void lineBreaksAreNormalised();
    void verifiedInstallerIsStarted();
    void installerIsRefused_data();
    void installerIsRefused();
    void openFolderAfterDownload();
    void autoAsksAndOnlyUpdateAnswerUpdates_data();
    void autoAsksAndOnlyUpdateAnswerUpdates();
    void autoWithoutChangelogAsksOkCancel();
    void tricklingServerEndsWithATimeout_data();
    void tricklingServerEndsWithATimeout();
    void redirectElsewhereIsNotFollowed_data();
    void redirectElsewhereIsNotFollowed();
    void redirectsAllowed_data();
    void redirectsAllowed();
    void installerTheDesktopCannotOpenKeepsTheProgram();

private:
    // The default folder is where publish puts its files. Tests pass other folders to reach the
    // server's cut and trickle paths.
    std::unique_ptr<TUpdateChecker> makeChecker(const QString& folder = u"pliki/brenviks/"_s);
    void publish(const QByteArray& installer, const QByteArray& digestLine);

    std::unique_ptr<HttpTestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_local;
    std::unique_ptr<TScriptedDialogs> m_dialogs;
    // Every target passed to OpenTarget, in call order.
    QStringList m_opened;
    // How many times Terminate was called; 1 means the program would have ended to let the
    // installer run.
    int m_terminated = 0;
};

void TestUpdateChecker::initTestCase()
{
    // The server lives for the whole run; only its folder is cleared between tests.
    m_server = std::make_unique<HttpTestServer>();
}

void TestUpdateChecker::init()
{
    m_local = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<TScriptedDialogs>();
    m_opened.clear();
    m_terminated = 0;
    // The previous test's files are removed, so that a file not published by this test really
    // answers 404.
    const QString served = m_server->folder();
    QVERIFY(!served.isEmpty());
    QDir(served).removeRecursively();
    QDir().mkpath(served);
}

void TestUpdateChecker::cleanup()
{
    // The dialogs go before the temporary folder, and dropping the folder deletes whatever the
    // test downloaded.
    m_dialogs.reset();
    m_local.reset();
}

std::unique_ptr<TUpdateChecker> TestUpdateChecker::makeChecker(const QString& folder)
{
    auto checker = std::make_unique<TUpdateChecker>();
    checker->RemoteFolder = m_server->address() + folder;
    checker->LocalFolder = m_local->path() + u"/"_s;
    checker->FileName = u"brenviks.deb"_s;
    // Opening always succeeds here. installerTheDesktopCannotOpenKeepsTheProgram replaces this to
    // fail for the installer.
    checker->OpenTarget = [this](const QString& target) {
        m_opened << target;
        return true;
    };
    checker->Terminate = [this] { ++m_terminated; };
    return checker;
}

void TestUpdateChecker::publish(const QByteArray& installer, const QByteArray& digestLine)
{
    // Always publishes 0.82, newer than the 0.81 the tests pass as the installed version, so a run
    // goes on to the download.
    m_server->put(u"pliki/brenviks/current.txt"_s, "0.82");
    m_server->put(u"pliki/brenviks/brenviks.deb"_s, installer);
    // A null digest line publishes no .sha256 file at all, while an empty but non-null one would
    // publish an empty file.
    if (!digestLine.isNull())
        m_server->put(u"pliki/brenviks/brenviks.deb.sha256"_s, digestLine);
}

void TestUpdateChecker::versionCompare_data()
{
    QTest::addColumn<QString>("remote");
    QTest::addColumn<bool>("newer");
    // The rows hold when kProgramVersion reads 0.81. They expect a text comparison after trimming:
    // "0.100" is older because '1' sorts before '8', and "0.811" is newer because it extends
    // "0.81".
    QTest::newRow("same") << u"0.81"_s << false;
    QTest::newRow("next") << u"0.82"_s << true;
    QTest::newRow("shorter but greater") << u"0.9"_s << true;
    QTest::newRow("major") << u"1.0"_s << true;
    QTest::newRow("0.100 is smaller as text") << u"0.100"_s << false;
    QTest::newRow("older") << u"0.80"_s << false;
    QTest::newRow("longer with same start") << u"0.811"_s << true;
    QTest::newRow("trailing line break") << u"0.81\r\n"_s << false;
    QTest::newRow("surrounding spaces") << u"  0.82 \n"_s << true;
}

void TestUpdateChecker::versionCompare()
{
    QFETCH(QString, remote);
    QFETCH(bool, newer);
    QCOMPARE(IsNewerVersion(QString::fromUtf16(kProgramVersion), remote), newer);
}

void TestUpdateChecker::check_data()
{
    QTest::addColumn<QByteArray>("current"); // null: no file (404)
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("remoteVersion");
    const int undefined = int(TUpdateResult::urUndefined);
    const int current = int(TUpdateResult::urWasCurrent);
    const int old = int(TUpdateResult::urWasOld);
    QTest::newRow("same version") << QByteArray("0.81") << current << u"0.81"_s;
    QTest::newRow("newer") << QByteArray("0.82") << old << u"0.82"_s;
    QTest::newRow("same with line break") << QByteArray("0.81\n") << current << u"0.81"_s;
    QTest::newRow("same with CRLF") << QByteArray("0.81\r\n") << current << u"0.81"_s;
    // Not newer than 0.81 as text, so the result is urWasCurrent, yet RemoteVersion still keeps
    // the string read.
    QTest::newRow("0.100") << QByteArray("0.100") << current << u"0.100"_s;
    // Empty or blank text counts as no version, and RemoteVersion stays empty.
    QTest::newRow("empty") << QByteArray("") << undefined << QString();
    QTest::newRow("only a line break") << QByteArray("\r\n") << undefined << QString();
    QTest::newRow("missing file") << QByteArray() << undefined << QString();
    // 3 << 20 is 3 145 728 bytes of '9'. A file that large must be rejected rather than read as a
    // version.
    QTest::newRow("huge") << QByteArray(3 << 20, '9') << undefined << QString();
    QTest::newRow("a web page, not a version")
        << QByteArray("<html><body>0.82</body></html>") << undefined << QString();
}

void TestUpdateChecker::check()
{
    QFETCH(QByteArray, current);
    QFETCH(int, result);
    QFETCH(QString, remoteVersion);
    if (!current.isNull())
        m_server->put(u"pliki/brenviks/current.txt"_s, current);
    auto checker = makeChecker();
    // Silent mode must show no dialog for any outcome, failures included.
    checker->SilentMode = true;
    QCOMPARE(int(checker->Check(u"0.81"_s)), result);
    // RemoteVersion holds the version trimmed of line breaks, or stays empty when the result is
    // urUndefined.
    QCOMPARE(checker->RemoteVersion, remoteVersion);
    QVERIFY(m_dialogs->isEmpty()); // silent
    QVERIFY(m_opened.isEmpty());
}

void TestUpdateChecker::unreachableServerIsUndefined_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("silent") << true;
    QTest::newRow("with dialogs") << false;
}

void TestUpdateChecker::unreachableServerIsUndefined()
{
    QFETCH(bool, silent);
    // Port 1 of the loopback: nobody listens there, the connection is refused.
    auto checker = makeChecker();
    checker->RemoteFolder = u"http://127.0.0.1:1/pliki/brenviks/"_s;
    checker->SilentMode = silent;
    QCOMPARE(checker->Check(u"0.81"_s), TUpdateResult::urUndefined);
    if (silent) {
        QVERIFY(m_dialogs->isEmpty());
    } else {
        // With dialogs on, exactly one error dialog reports the refused connection.
        QCOMPARE(m_dialogs->count(), 1);
        QCOMPARE(m_dialogs->last().message, u"Wystąpił problem z połączeniem z siecią."_s);
        QCOMPARE(m_dialogs->last().kind, DialogKind::Error);
    }
}

void TestUpdateChecker::httpErrorShowsItsStatusLine()
{
    // init left the served folder empty, so current.txt answers 404. Because the checker is not
    // silent, it shows the HTTP status line.
    auto checker = makeChecker();
    QCOMPARE(checker->Check(u"0.81"_s), TUpdateResult::urUndefined);
    QCOMPARE(m_dialogs->count(), 1);
    QVERIFY2(m_dialogs->last().message.startsWith(u"HTTP/"_s), qPrintable(m_dialogs->last().message));
    QVERIFY(m_dialogs->last().message.contains(u"404"_s));
}

void TestUpdateChecker::lineBreaksAreNormalised_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Each of CR, LF and CRLF ends up as a single CRLF. The mixed row shows that an existing CRLF
    // is not doubled.
    QTest::newRow("unix") << u"a\nb\n"_s << u"a\r\nb\r\n"_s;
    QTest::newRow("windows") << u"a\r\nb"_s << u"a\r\nb"_s;
    QTest::newRow("old mac") << u"a\rb"_s << u"a\r\nb"_s;
    QTest::newRow("mixed") << u"a\nb\r\nc\rd"_s << u"a\r\nb\r\nc\r\nd"_s;
    QTest::newRow("empty lines kept") << u"a\n\nb"_s << u"a\r\n\r\nb"_s;
}

void TestUpdateChecker::lineBreaksAreNormalised()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TUpdateChecker::NormaliseLineBreaks(text), expected);
}

void TestUpdateChecker::verifiedInstallerIsStarted()
{
    const QByteArray installer(300000, 'x');
    // The digest line uses the layout "hex digest, two spaces, file name". The checker must accept
    // it, not only a bare digest.
    publish(installer, QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex() + "  brenviks.deb\n");
    auto checker = makeChecker();
    checker->ActionAfter = TActionAfter::aaCloseAndRun;
    QList<qint64> progress;
    QStringList texts;
    // FeedbackCont receives the byte count so far. The checks below want the counts ascending and
    // ending at the installer size, with Max set to that size.
    checker->FeedbackCont = [&progress](qint64 i, qint64) { progress << i; };
    checker->FeedbackProc = [&texts](const QString& text) { texts << text; };
    QCOMPARE(checker->Run(u"0.81"_s), TUpdateResult::urWasOld);
    QFile file(checker->LocalFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), installer);
    // Only the verified installer is opened, and Terminate is called once.
    QCOMPARE(m_opened, QStringList {checker->LocalFile()});
    QCOMPARE(m_terminated, 1);
    QCOMPARE(checker->Max, installer.size());
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last(), installer.size());
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    // The empty text follows the download as the last text reported.
    QCOMPARE(texts, (QStringList {u"Pobieranie aktualizacji programu"_s, QString()}));
}

void TestUpdateChecker::installerIsRefused_data()
{
    QTest::addColumn<QString>("folder"); // the update folder below the server's root
    QTest::addColumn<QByteArray>("digest"); // null: none published; "good": the right one
    QTest::addColumn<bool>("installerThere");
    QTest::addColumn<bool>("fileStays"); // the refused file lies in the local folder
    const QByteArray installer(200000, 'x');
    QByteArray tampered = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    // Flipping the first hex character to 'a' or 'b' keeps a well-formed digest that no longer
    // matches the installer.
    tampered[0] = tampered[0] == 'a' ? 'b' : 'a';
    QTest::newRow("tampered installer") << u"pliki/brenviks/"_s << tampered << true << true;
    QTest::newRow("no digest published") << u"pliki/brenviks/"_s << QByteArray() << true << true;
    QTest::newRow("digest file of junk") << u"pliki/brenviks/"_s << QByteArray("not a digest") << true << true;
    // The row name says the cut/ path breaks off the download, and no partial file may stay
    // behind.
    QTest::newRow("download cut midway") << u"cut/pliki/brenviks/"_s << QByteArray("good") << true << false;
    QTest::newRow("installer missing") << u"pliki/brenviks/"_s << QByteArray("good") << false << false;
}

void TestUpdateChecker::installerIsRefused()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, digest);
    QFETCH(bool, installerThere);
    QFETCH(bool, fileStays);
    const QByteArray installer(200000, 'x');
    // "good" is a marker that is replaced here with the installer's real digest.
    if (digest == "good")
        digest = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    publish(installer, digest);
    if (!installerThere)
        m_server->remove(u"pliki/brenviks/brenviks.deb"_s);
    // A file of an earlier try is replaced only by a whole new one.
    auto checker = makeChecker(folder);
    checker->ActionAfter = TActionAfter::aaCloseAndRun;
    bool thrown = false;
    try {
        checker->Run(u"0.81"_s);
    } catch (const TError& e) {
        thrown = true;
        QVERIFY(!e.message().isEmpty());
    }
    QVERIFY(thrown);
    QCOMPARE(m_terminated, 0);
    QVERIFY(!m_opened.contains(checker->LocalFile()));
    // A complete but unverified installer stays for the user, and the folder is opened instead of
    // the file. A missing or cut download leaves no file.
    QCOMPARE(QFile::exists(checker->LocalFile()), fileStays);
    if (fileStays)
        QCOMPARE(m_opened, QStringList {checker->LocalFolder});
    // Nothing half-written is left beside it either.
    QCOMPARE(QDir(m_local->path()).entryList(QDir::Files).size(), fileStays ? 1 : 0);
}

void TestUpdateChecker::openFolderAfterDownload()
{
    // No digest is published, yet the run succeeds: with aaOpenFolder only the folder is opened.
    // The no-digest row of installerIsRefused throws under aaCloseAndRun.
    publish("package", QByteArray());
    auto checker = makeChecker();
    checker->ActionAfter = TActionAfter::aaOpenFolder;
    QCOMPARE(checker->Run(u"0.81"_s), TUpdateResult::urWasOld);
    QCOMPARE(m_opened, QStringList {checker->LocalFolder});
    QCOMPARE(m_terminated, 0);
    QVERIFY(QFile::exists(checker->LocalFile()));
}

void TestUpdateChecker::autoAsksAndOnlyUpdateAnswerUpdates_data()
{
    QTest::addColumn<int>("button"); // 0: Escape
    QTest::addColumn<bool>("changesShown");
    QTest::addColumn<bool>("started");
    QTest::newRow("Zmiany") << 1 << true << false;
    QTest::newRow("Aktualizuj") << 2 << false << true;
    QTest::newRow("Anuluj") << 3 << false << false;
    QTest::newRow("Escape") << 0 << false << false;
}

void TestUpdateChecker::autoAsksAndOnlyUpdateAnswerUpdates()
{
    QFETCH(int, button);
    QFETCH(bool, changesShown);
    QFETCH(bool, started);
    const QByteArray installer(1000, 'y');
    publish(installer, QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex());
    m_server->put(u"pliki/brenviks/changelog.txt"_s, "0.82\n- nowy raport\r\n- poprawka \xb9\xe6"); // "ąć" in cp1250
    auto checker = makeChecker();
    QString shown;
    checker->ShowChangesWindow = [&shown](const QString& text) { shown = text; };
    // Row 0 answers the dialog with Close, as Escape would. The other rows press button 1 to 3 in
    // caption order.
    if (button == 0)
        m_dialogs->answerNext(TModalResult::Close);
    else
        m_dialogs->answerButton(button);
    // Auto returns true for every answer; only the effects differ.
    QVERIFY(checker->Auto(u"0.81"_s));
    QCOMPARE(m_dialogs->count(), 1);
    QCOMPARE(m_dialogs->at(0).message, u"Znaleziono nowszą wersję programu."_s);
    QCOMPARE(m_dialogs->at(0).footer, u"Czy dokonać aktualizacji z 0.81 do 0.82 ?"_s);
    QCOMPARE(m_dialogs->at(0).captions(), (QStringList {u"Zmiany"_s, u"Aktualizuj"_s, u"Anuluj"_s}));
    QCOMPARE(!shown.isEmpty(), changesShown);
    if (changesShown)
        QCOMPARE(shown, u"0.82\r\n- nowy raport\r\n- poprawka ąć"_s);
    QCOMPARE(m_terminated, started ? 1 : 0);
    // Only the Aktualizuj answer downloads the installer and ends the program.
    QCOMPARE(QFile::exists(checker->LocalFile()), started);
}

void TestUpdateChecker::autoWithoutChangelogAsksOkCancel()
{
    // First phase: the server holds the installed version, so Auto reports the program as current.
    m_server->put(u"pliki/brenviks/current.txt"_s, "0.81\n");
    auto checker = makeChecker();
    QVERIFY(checker->Auto(u"0.81"_s));
    QCOMPARE(m_dialogs->last().message, u"Na komputerze zainstalowana jest\r\naktualna wersja programu (0.81)."_s);

    // Second phase: publish raises the remote version to 0.82 with no changelog, so the question
    // offers only OK and Cancel, and Cancel downloads nothing.
    publish("x", QByteArray());
    m_dialogs->clear();
    m_dialogs->answerNext(TModalResult::Cancel);
    QVERIFY(checker->Auto(u"0.81"_s));
    QCOMPARE(m_dialogs->count(), 1);
    QCOMPARE(m_dialogs->last().captions().size(), 2); // OK and Cancel: no change list
    QVERIFY(!QFile::exists(checker->LocalFile()));

    // Third phase: without current.txt the check fails, and Auto shows a single error message
    // while still returning true.
    m_server->remove(u"pliki/brenviks/current.txt"_s);
    m_dialogs->clear();
    QVERIFY(checker->Auto(u"0.81"_s));
    QCOMPARE(m_dialogs->messages(), QStringList {u"Wystąpił błąd podczas sprawdzania aktualizacji."_s});
}

void TestUpdateChecker::tricklingServerEndsWithATimeout_data()
{
    QTest::addColumn<bool>("installer"); // the version trickles, or the installer
    QTest::newRow("version") << false;
    QTest::newRow("installer") << true;
}

// A server that sends three bytes a second never stops sending: the request
// ends at its total limit with the Polish timeout text, and the program's
// events are handled while it waits.
void TestUpdateChecker::tricklingServerEndsWithATimeout()
{
    QFETCH(bool, installer);
    const QByteArray package(200000, 'x');
    publish(package, QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex());
    // In the version row, 1000 bytes at three a second would take over five minutes. In the
    // installer row the version file is short, and the 200 000-byte installer is what trickles.
    m_server->put(u"pliki/brenviks/current.txt"_s, installer ? "0.82" : QByteArray(1000, '0'));
    auto checker = makeChecker(u"trickle/pliki/brenviks/"_s);
    checker->ActionAfter = TActionAfter::aaCloseAndRun;
    checker->SetTimeLimits({15, installer ? 60 : 2, 1, 30}, {15, 2, 1, 30});
    bool waiting = true;
    bool handledWhileWaiting = false;
    // This fires only if the event loop runs while Run is blocked. waiting is still true at that
    // point, so the flag shows that events were handled during the wait.
    QTimer::singleShot(0, [&] { handledWhileWaiting = waiting; });
    QString error;
    QString footer;
    TUpdateResult result = TUpdateResult::urUndefined;
    try {
        result = checker->Run(u"0.81"_s);
    } catch (const TError& e) {
        error = e.message();
        footer = e.footer();
    }
    waiting = false;
    QVERIFY(handledWhileWaiting);
    QCOMPARE(m_terminated, 0);
    QVERIFY(!m_opened.contains(checker->LocalFile()));
    // A timed-out download throws and leaves no file. A timed-out version check is reported in a
    // dialog and returns urUndefined.
    if (installer) {
        QCOMPARE(error, u"Nie udało się pobrać aktualizacji programu."_s);
        QCOMPARE(footer, u"Błąd: przekroczony czas oczekiwania"_s);
        QVERIFY(!QFile::exists(checker->LocalFile()));
    } else {
        QCOMPARE(result, TUpdateResult::urUndefined);
        QCOMPARE(m_dialogs->count(), 1);
        QCOMPARE(m_dialogs->last().message, u"Wystąpił problem z połączeniem z siecią."_s);
        QCOMPARE(m_dialogs->last().footer, u"Błąd: przekroczony czas oczekiwania"_s);
    }
}

void TestUpdateChecker::redirectElsewhereIsNotFollowed_data()
{
    QTest::addColumn<QString>("target"); // "%1": the test server's port
    // The same machine under a different host name still counts as another host.
    QTest::newRow("another host") << u"http://localhost:%1/pliki/brenviks/"_s;
    QTest::newRow("the same host without https") << u"http://127.0.0.1:%1/pliki/brenviks/"_s;
    QTest::newRow("another host with https") << u"https://localhost:%1/pliki/brenviks/"_s;
}

// The update folder answers with a redirect to a place that holds a newer
// version; the check does not go there.
void TestUpdateChecker::redirectElsewhereIsNotFollowed()
{
    QFETCH(QString, target);
    m_server->put(u"pliki/brenviks/current.txt"_s, "0.82");
    // An address without a port yields an empty string here.
    const QString port
        = QUrl(m_server->address()).port() > 0 ? QString::number(QUrl(m_server->address()).port()) : QString();
    auto checker = makeChecker();
    // redirect returns a server address that answers with a redirect to the given target.
    checker->RemoteFolder = m_server->redirect(target.arg(port));
    QCOMPARE(checker->Check(u"0.81"_s), TUpdateResult::urUndefined);
    // Nothing was read from the redirect target, so no version is reported.
    QCOMPARE(checker->RemoteVersion, QString());
    QCOMPARE(m_dialogs->count(), 1);
    QVERIFY2(m_dialogs->last().message.startsWith(u"Serwer skierował pobieranie pod inny adres"_s),
        qPrintable(m_dialogs->last().message));
}

void TestUpdateChecker::redirectsAllowed_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("allowed");
    // The rows expect the scheme either to go from http to https or to stay https, the host to
    // match exactly apart from letter case, and any user part to be refused.
    QTest::newRow("to https on the same server")
        << u"http://brenvik.pl/pliki/"_s << u"https://brenvik.pl/pliki/"_s << true;
    QTest::newRow("https within the server") << u"https://brenvik.pl/a"_s << u"https://BRENVIK.pl/b"_s << true;
    QTest::newRow("to http") << u"https://brenvik.pl/a"_s << u"http://brenvik.pl/a"_s << false;
    QTest::newRow("to another server") << u"https://brenvik.pl/a"_s << u"https://obcy.pl/a"_s << false;
    QTest::newRow("to a server with the same start")
        << u"https://brenvik.pl/a"_s << u"https://brenvik.pl.obcy.pl/a"_s << false;
    QTest::newRow("with a user") << u"https://brenvik.pl/a"_s << u"https://x@brenvik.pl/a"_s << false;
    QTest::newRow("to ftp") << u"https://brenvik.pl/a"_s << u"ftp://brenvik.pl/a"_s << false;
}

void TestUpdateChecker::redirectsAllowed()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, allowed);
    QCOMPARE(THttpGet::RedirectAllowed(from, to), allowed);
}

// The desktop cannot open the downloaded installer: the program does not end,
// it says why and opens the folder that holds the file.
void TestUpdateChecker::installerTheDesktopCannotOpenKeepsTheProgram()
{
    const QByteArray installer(5000, 'x');
    publish(installer, QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex());
    auto checker = makeChecker();
    checker->ActionAfter = TActionAfter::aaCloseAndRun;
    // checker is captured by reference, so the lambda reads the object it is stored in. It refuses
    // to open only the installer file.
    checker->OpenTarget = [this, &checker](const QString& target) {
        m_opened << target;
        return target != checker->LocalFile();
    };
    QString error;
    try {
        checker->Run(u"0.81"_s);
    } catch (const TError& e) {
        error = e.message();
    }
    QCOMPARE(error, u"Nie można uruchomić pobranego instalatora aktualizacji."_s);
    QCOMPARE(m_terminated, 0);
    // After the installer fails to open, the folder holding it is opened next.
    QCOMPARE(m_opened, (QStringList {checker->LocalFile(), checker->LocalFolder}));
    QVERIFY(QFile::exists(checker->LocalFile()));
}

QTEST_GUILESS_MAIN(TestUpdateChecker)
#include "TestUpdateChecker.moc"
