/*
 * Qt Test cases that drive the backup window against a test database. They cover local and FTP
 * backups and restores, the questions asked on the way, the size text, INI storage of the settings
 * and the rights check. initTestCase opens one TDM on the test database for the whole run. Before
 * every case, init refills the data through BackupFixture::Fill, grants the rights "AU" and shows
 * a fresh TFormBackup, and cleanup destroys it afterwards. Each case primes TScriptedDialogs and
 * TScriptedFileDialogs with answers before pressing a button, then reads back what was asked.
 * Checksums taken before and after show whether a restore brought the data back or left it
 * untouched.
 */
#include "BackupFixture.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileDialogs.h"
#include "TestDatabase.h"
#include "TestFtpServer.h"
#include "database/TSession.h"

#include "admin/widgets/TFormBackup.h"
#include "admin/widgets/TFrameMyBackup.h"
#include "admin/widgets/TFrameSendFTP.h"
#include "common/CommonUtils.h"
#include "common/TIniFile.h"
#include "database/TDM.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace BackupFixture;
using namespace CommonUtils;

class TestFormBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheLayoutTexts();
    void encryptionWithoutPasswordWarns();
    void localBackupAndRestoreRoundTrip_data();
    void localBackupAndRestoreRoundTrip();
    void wrongPasswordChangesNothing();
    void lastBackupIsShownAtTheNextOpening();
    void sizeText_data();
    void sizeText();
    void existingBackupIsReplacedOnlyWhenTheUserAgrees_data();
    void existingBackupIsReplacedOnlyWhenTheUserAgrees();
    void decliningTheRestoreDoesNothing();
    void restoreAsksWhileOthersWork();
    void emptyFileIsRefused();
    void remoteBackupAndRestoreRoundTrip_data();
    void remoteBackupAndRestoreRoundTrip();
    void remoteWithWrongFtpPasswordWarns();
    void stoppedUploadKeepsTheServerFile();
    void iniKeepsTheFtpPasswordScrambled();
    void readOnlyOperatorCannotRestore();

private:
    // Searches the current form. A missing name ends the run through qFatal instead of returning
    // null.
    template<typename T> T* child(const QString& name) const
    {
        T* widget = form->findChild<T*>(name);
        if (!widget)
            qFatal("no %s", qPrintable(name));
        return widget;
    }
    // Sends Space to the button, which triggers it as a click would without first giving it focus.
    void press(const QString& button) { QTest::keyClick(child<QPushButton>(button), Qt::Key_Space); }
    void useEncryption(const QString& password);
    void useFtp(const TFtpSettings& settings);

    // Refilled by init before each case.
    TestDatabase db;
    // Shared by all cases and created in initTestCase, so changes a case makes to its rights or
    // INI name persist unless they are reset.
    std::unique_ptr<TDM> dm;
    // Built from *dm. Members are destroyed in reverse order, so the form goes before dm.
    std::unique_ptr<TFormBackup> form;
    // Temporary folder shared by every case for backup and INI files. It is removed when the test
    // object is destroyed.
    QTemporaryDir dir;
};

void TestFormBackup::initTestCase()
{
    // Copies the common connection settings and points them at this test's own database.
    TConnectionSettings settings = TestDatabase::connectionSettings();
    settings.database = db.name();
    dm = std::make_unique<TDM>(settings);
    // A failure in initTestCase stops every test function from running, which is what a missing
    // connection calls for.
    QVERIFY(!dm->ErrorConnection);
}

void TestFormBackup::init()
{
    Fill(db);
    // Reset before each case because readOnlyOperatorCannotRestore lowers the rights of the shared
    // data module to "R".
    dm->LoggedUser.Rights = u"AU"_s;
    form = std::make_unique<TFormBackup>(*dm);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestFormBackup::cleanup()
{
    form.reset();
}

void TestFormBackup::useEncryption(const QString& password)
{
    // Space toggles the box. The following check therefore relies on a fresh form starting with
    // the box unchecked.
    QTest::keyClick(child<QCheckBox>(u"cbEncrypt"_s), Qt::Key_Space);
    QVERIFY(child<QCheckBox>(u"cbEncrypt"_s)->isChecked());
    // Typed key by key, so the field's edit signals fire as they would for a user.
    QTest::keyClicks(child<QLineEdit>(u"ePassword"_s), password);
}

void TestFormBackup::useFtp(const TFtpSettings& settings)
{
    // click() emits the same signals as a user click, which switches the form to remote mode.
    child<QRadioButton>(u"rbBackupRemote"_s)->click();
    for (const auto& [name, value] : {std::pair {u"eHost"_s, settings.host}, {u"eUser"_s, settings.user},
             {u"ePass"_s, settings.password}, {u"eDir"_s, settings.dir}})
        child<QLineEdit>(name)->insert(value); // Polish letters have no key in the test's keyboard
    // Selects the port text (21 on a fresh form) so the typed port replaces it instead of being
    // appended.
    child<QLineEdit>(u"ePort"_s)->selectAll();
    QTest::keyClicks(child<QLineEdit>(u"ePort"_s), settings.port);
    // Sets the connect timeout to 5 before any transfer begins, so a refused login ends without a
    // long wait.
    child<TFrameSendFTP>(u"FrameSendFTP"_s)->SetConnectTimeout(5);
}

void TestFormBackup::showsTheLayoutTexts()
{
    QCOMPARE(form->windowTitle(), u"Archiwizacja"_s);
    // The exact size pins the layout.
    QCOMPARE(form->size(), QSize(330, 279));
    QCOMPARE(child<QPushButton>(u"bBackup"_s)->text(), u"Utwórz kopię"_s);
    QCOMPARE(child<QPushButton>(u"bRestore"_s)->text(), u"Przywróć z kopii"_s);
    QCOMPARE(child<QCheckBox>(u"cbEncrypt"_s)->text(), u"Użyj szyfrowania i hasła"_s);
    QVERIFY(!child<QCheckBox>(u"cbEncrypt"_s)->isChecked());
    QCOMPARE(child<QLineEdit>(u"ePassword"_s)->echoMode(), QLineEdit::Normal);
    QCOMPARE(child<QLabel>(u"lLastDateTime"_s)->text(), u"0000-00-00 00:00"_s);
    QCOMPARE(child<QLabel>(u"lLastBackupFileName"_s)->text(), u"..."_s);
    QCOMPARE(child<QLabel>(u"lOpenContainingFolder"_s)->text(), u"[otwórz folder zawierający]"_s);
    QVERIFY(!child<QProgressBar>(u"ProgressBar"_s)->isVisible());
    QVERIFY(child<QRadioButton>(u"rbBackupLocal"_s)->isChecked());
    QCOMPARE(child<QRadioButton>(u"rbBackupRemote"_s)->text(), u"pracuj zdalnie (przez FTP)"_s);
    QCOMPARE(child<QLineEdit>(u"ePass"_s)->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QLineEdit>(u"ePort"_s)->text(), u"21"_s);
    auto* pages = child<QTabWidget>(u"PageControl"_s);
    QCOMPARE(pages->tabText(0), u"Wykonaj"_s);
    QCOMPARE(pages->tabText(1), u"Opcje"_s);
    // When BRENVIK_SHOT_DIR names a folder, saves a picture of each tab and returns to the first
    // tab, so the form ends in the same state as without pictures.
    if (const QString shots = qEnvironmentVariable("BRENVIK_SHOT_DIR"); !shots.isEmpty()) {
        form->grab().save(shots + u"/FormBackup_Wykonaj.png"_s);
        pages->setCurrentIndex(1);
        form->grab().save(shots + u"/FormBackup_Opcje.png"_s);
        pages->setCurrentIndex(0);
    }
}

void TestFormBackup::encryptionWithoutPasswordWarns()
{
    TScriptedDialogs dialogs;
    TScriptedFileDialogs files;
    QTest::keyClick(child<QCheckBox>(u"cbEncrypt"_s), Qt::Key_Space);
    press(u"bBackup"_s);
    QCOMPARE(dialogs.messages(), QStringList {u"Proszę wpisać hasło."_s});
    QCOMPARE(dialogs.last().kind, DialogKind::Warning);
    // No file dialog may open, because the password check comes before the save dialog.
    QCOMPARE(files.count(), 0);
    // QTRY_VERIFY keeps processing events until its timeout, so focus moved later through the
    // event loop still counts.
    QTRY_VERIFY(child<QLineEdit>(u"ePassword"_s)->hasFocus());
}

void TestFormBackup::localBackupAndRestoreRoundTrip_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain .sql") << false;
    QTest::newRow("encrypted .sqe") << true;
}

void TestFormBackup::localBackupAndRestoreRoundTrip()
{
    QFETCH(bool, encrypted);
    const auto before = Checksums(db);
    TScriptedDialogs dialogs;
    TScriptedFileDialogs files;
    if (encrypted)
        useEncryption(u"Tajne 123"_s);

    // Accepts whatever name the save dialog proposes, in the temporary folder.
    files.acceptProposed(dir.path());
    // Button 2 answers the later question about opening the new backup with a refusal.
    dialogs.answerButton(2);
    press(u"bBackup"_s);
    const QString extension = encrypted ? u"sqe"_s : u"sql"_s;
    QCOMPARE(
        files.last().fileName, u"Brenvik S_"_s + QDate::currentDate().toString(u"yyyy_MM_dd"_s) + u"."_s + extension);
    QCOMPARE(files.last().filter, encrypted ? u"Zaszyfrowane pliki SQL (*.sqe)|*.sqe"_s : u"Pliki SQL|*.sql"_s);
    QCOMPARE(files.last().folder, MyDocumentsPath());
    QCOMPARE(dialogs.last().message, u"Wykonano lokalną kopię bazy.\r\nCzy otworzyć plik kopii?"_s);
    const qint64 bytes = QFileInfo(dir.filePath(files.last().fileName)).size();
    // The footer rounds up to whole KB: 17 413 bytes give (17413 + 1023) / 1024 = 18. The formula
    // holds only while the backup stays below 1 MB, where SizeText switches to MB.
    QCOMPARE(dialogs.last().footer, u"Rozmiar: %1 KB."_s.arg((bytes + 1023) / 1024));
    const QString path = dir.filePath(files.last().fileName);
    QVERIFY(QFile::exists(path));
    QCOMPARE(child<QLabel>(u"lLastBackupFileName"_s)->text(), path);
    QCOMPARE(child<QLabel>(u"lLastBackupFileName"_s)->toolTip(), path);
    QVERIFY(child<QLabel>(u"lLastDateTime"_s)->text().startsWith(QDate::currentDate().toString(u"yyyy-MM-dd "_s)));
    QVERIFY(!child<QProgressBar>(u"ProgressBar"_s)->isVisible());

    // Alters the data after the backup so the restore has something to undo.
    db.connection().execute(u"DELETE FROM Work"_s);
    db.connection().execute(u"UPDATE Worker SET FirstName = 'x'"_s);
    dialogs.clear();
    // Button 1 agrees to the question about deleting the current data.
    dialogs.answerButton(1);
    files.acceptNext(path);
    press(u"bRestore"_s);
    // The open dialog starts in the folder of the last backup.
    QCOMPARE(files.last().folder, dir.path());
    QCOMPARE(dialogs.messages(),
        QStringList({u"Aktualne dane zostaną usunięte. Czy kontynuować?"_s,
            u"Odtworzono bazę z pliku. Zaleca się ponowne uruchomienie programu."_s}));
    // Equal checksums prove the restore brought back exactly the state taken before the backup.
    QCOMPARE(Checksums(db), before);
}

void TestFormBackup::lastBackupIsShownAtTheNextOpening()
{
    // The scope guard clears the INI name on every exit, including an early return after a failed
    // check, so later cases run without an INI.
    dm->IniFileName = dir.filePath(u"brenviks.ini"_s);
    const auto noIni = qScopeGuard([this] { dm->IniFileName.clear(); });
    // Rebuilt after the INI name is set so the form reads from it. With no file yet, it shows the
    // zero date.
    form = std::make_unique<TFormBackup>(*dm);
    form->show();
    QCOMPARE(child<QLabel>(u"lLastDateTime"_s)->text(), u"0000-00-00 00:00"_s);
    TScriptedDialogs dialogs;
    TScriptedFileDialogs files;
    const QTemporaryDir folder;
    files.acceptProposed(folder.path());
    dialogs.answerButton(2);
    press(u"bBackup"_s);
    QCOMPARE(dialogs.messages(), QStringList {u"Wykonano lokalną kopię bazy.\r\nCzy otworzyć plik kopii?"_s});
    const QString path = QDir(folder.path()).filePath(files.last().fileName);
    const QString when = child<QLabel>(u"lLastDateTime"_s)->text();
    // QVERIFY2 prints the label text when it does not parse as yyyy-MM-dd hh:mm.
    QVERIFY2(QDateTime::fromString(when, u"yyyy-MM-dd hh:mm"_s).isValid(), qPrintable(when));

    // The assignment destroys the previous form. The new one must show the date and path that the
    // backup wrote to the INI.
    form = std::make_unique<TFormBackup>(*dm);
    form->show();
    QCOMPARE(child<QLabel>(u"lLastDateTime"_s)->text(), when);
    QCOMPARE(child<QLabel>(u"lLastBackupFileName"_s)->text(), path);
}

void TestFormBackup::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Up to 1 MB the size is in KB rounded up. From 1 MB it is in MB with a decimal comma and
    // spaces between thousands: 5 × 512 × 1024 = 2 621 440 bytes shows as 2,5 MB. The qint64 casts
    // give each value exactly the column's type, which QFETCH requires.
    QTest::newRow("a small database") << qint64(17 * 1024 + 5) << u"Rozmiar: 18 KB."_s;
    QTest::newRow("a few bytes") << qint64(10) << u"Rozmiar: 1 KB."_s;
    QTest::newRow("a megabyte") << qint64(1024 * 1024) << u"Rozmiar: 1 MB."_s;
    QTest::newRow("two and a half") << qint64(5 * 512 * 1024) << u"Rozmiar: 2,5 MB."_s;
    QTest::newRow("thousands") << qint64(1234) * 1024 * 1024 << u"Rozmiar: 1 234 MB."_s;
}

void TestFormBackup::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(TFrameMyBackup::SizeText(bytes), text);
}

void TestFormBackup::existingBackupIsReplacedOnlyWhenTheUserAgrees_data()
{
    QTest::addColumn<QString>("chosen"); // as typed in the save dialog
    QTest::addColumn<bool>("replace");
    // The third row types the name without .sql and still expects the question to name the .sql
    // file, so the extension is added before the existence check.
    QTest::newRow("proposed name, no: kept, the dialog again") << u"Brenvik S_kopia.sql"_s << false;
    QTest::newRow("proposed name, yes: replaced") << u"Brenvik S_kopia.sql"_s << true;
    QTest::newRow("typed without the extension, no: kept") << u"Brenvik S_kopia"_s << false;
}

// An earlier backup under the chosen name is replaced only after the question;
// "No" goes back to the save dialog, and cancelling it writes nothing.
void TestFormBackup::existingBackupIsReplacedOnlyWhenTheUserAgrees()
{
    QFETCH(QString, chosen);
    QFETCH(bool, replace);
    // Writes a short earlier backup under the name that every row leads to.
    const QString path = dir.filePath(u"Brenvik S_kopia.sql"_s);
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    earlier.write("-- wcześniejsza kopia\n");
    earlier.close();

    TScriptedDialogs dialogs;
    TScriptedFileDialogs files;
    // The file dialog accepts the chosen path once and is cancelled the next time it opens. The
    // replace question gets Ok or Cancel.
    files.acceptNext(dir.filePath(chosen));
    files.cancelNext();
    dialogs.answerNext(replace ? TModalResult::Ok : TModalResult::Cancel);
    dialogs.answerButton(2); // do not open the new backup
    press(u"bBackup"_s);

    // value(0) yields an empty string when no question was asked, so that case shows as a mismatch
    // instead of an out-of-range access.
    QCOMPARE(dialogs.messages().value(0), u"Plik „Brenvik S_kopia.sql” już istnieje. Czy go zastąpić?"_s);
    QCOMPARE(dialogs.at(0).footer, QDir::toNativeSeparators(dir.path()));
    // Declining reopens the save dialog, which the scripted cancel then closes, so two dialogs are
    // shown. Agreeing needs only one.
    QCOMPARE(files.count(), replace ? 1 : 2);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    const QByteArray content = earlier.readAll();
    earlier.close();
    if (replace) {
        QVERIFY(content != "-- wcześniejsza kopia\n");
        // A real dump is over 1000 bytes, unlike the one-line earlier file.
        QVERIFY(content.size() > 1000);
        QCOMPARE(child<QLabel>(u"lLastBackupFileName"_s)->text(), path);
    } else {
        QCOMPARE(content, QByteArray("-- wcześniejsza kopia\n"));
        // The reopened dialog proposes the name exactly as it was typed.
        QCOMPARE(files.at(1).fileName, chosen);
        // Cancelling the second dialog ends the backup with no further message and no recorded
        // last backup.
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(child<QLabel>(u"lLastBackupFileName"_s)->text(), u"..."_s);
    }
}

void TestFormBackup::wrongPasswordChangesNothing()
{
    TScriptedDialogs dialogs;
    TScriptedFileDialogs files;
    useEncryption(u"dobre"_s);
    files.acceptProposed(dir.path());
    press(u"bBackup"_s);
    const QString path = dir.filePath(files.last().fileName);

    // The data is changed and the checksums are taken only after the backup, so a failed
    // decryption must leave this changed state rather than restore the backup.
    db.connection().execute(u"DELETE FROM Work WHERE ID < 10"_s);
    const auto before = Checksums(db);
    child<QLineEdit>(u"ePassword"_s)->clear();
    QTest::keyClicks(child<QLineEdit>(u"ePassword"_s), u"zle"_s);
    dialogs.clear();
    dialogs.answerButton(1);
    files.acceptNext(path);
    press(u"bRestore"_s);
    // Two messages: the delete question, then the decryption error.
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QCOMPARE(dialogs.last().message, u"Nie można odszyfrować pliku kopii."_s);
    QCOMPARE(Checksums(db), before);
    QVERIFY(!child<QProgressBar>(u"ProgressBar"_s)->isVisible());
}

void TestFormBackup::decliningTheRestoreDoesNothing()
{
    TScriptedDialogs dialogs;
    TScriptedFileDialogs files;
    // Encryption is on but no password is given. Declining the delete question with button 2 must
    // stop everything before any password or file step.
    QTest::keyClick(child<QCheckBox>(u"cbEncrypt"_s), Qt::Key_Space);
    dialogs.answerButton(2);
    press(u"bRestore"_s);
    QCOMPARE(dialogs.messages(), QStringList {u"Aktualne dane zostaną usunięte. Czy kontynuować?"_s});
    QCOMPARE(files.count(), 0);
}

// Another operator logged in: the restore names him and, on "No", asks for no
// file and changes nothing.
void TestFormBackup::restoreAsksWhileOthersWork()
{
    TScriptedDialogs dialogs;
    TScriptedFileDialogs files;
    auto other = db.connect();
    const TSession jan(*other, u"jan"_s, u"KOMPUTER-B"_s);
    const TSession me(db.connection(), u"kierownik"_s, u"KOMPUTER-A"_s); // this program's, the newest
    const auto before = Checksums(db);
    // Button 1 accepts the delete question. Button 2 declines the following question about the
    // other operators, so no file is asked for.
    dialogs.answerButton(1);
    dialogs.answerButton(2);
    press(u"bRestore"_s);
    QCOMPARE(dialogs.count(), 2);
    // Only the start is compared because the message goes on with the session's start time.
    QVERIFY2(dialogs.last().message.startsWith(u"Z bazą pracują teraz inni operatorzy: jan (KOMPUTER-B, od "_s),
        qPrintable(dialogs.last().message));
    QCOMPARE(files.count(), 0);
    QCOMPARE(Checksums(db), before);
}

void TestFormBackup::emptyFileIsRefused()
{
    TScriptedDialogs dialogs;
    TScriptedFileDialogs files;
    const QString path = dir.filePath(u"pusty.sql"_s);
    // An empty file gets through the file dialog but must be refused before the database is
    // touched.
    WriteFile(path, {});
    const auto before = Checksums(db);
    dialogs.answerButton(1);
    files.acceptNext(path);
    press(u"bRestore"_s);
    QCOMPARE(dialogs.last().message, u"Wystąpił błąd podczas odczytu pliku."_s);
    QCOMPARE(dialogs.last().kind, DialogKind::Warning);
    QCOMPARE(Checksums(db), before);
    // A refused restore leaves the last-backup label unchanged.
    QCOMPARE(child<QLabel>(u"lLastBackupFileName"_s)->text(), u"..."_s);
}

void TestFormBackup::remoteBackupAndRestoreRoundTrip_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain over FTP") << false;
    QTest::newRow("encrypted over FTP") << true;
}

void TestFormBackup::remoteBackupAndRestoreRoundTrip()
{
    QFETCH(bool, encrypted);
    TestFtpServer server;
    // The FTP server must be running, or the case cannot test anything.
    QVERIFY(server.isRunning());
    const auto before = Checksums(db);
    TScriptedDialogs dialogs;
    TScriptedFileDialogs files;
    if (encrypted)
        useEncryption(u"Tajne"_s);
    useFtp(server.settings());

    // In remote mode, backup asks for no file name and uploads straight to the server.
    press(u"bBackup"_s);
    QCOMPARE(dialogs.messages(), QStringList {u"Zakończono wysyłanie pliku."_s});
    QCOMPARE(files.count(), 0);
    // The form switches to the options tab, where the transfer status is shown.
    QCOMPARE(child<QTabWidget>(u"PageControl"_s)->currentIndex(), 1);
    QCOMPARE(child<QLabel>(u"lStatus"_s)->text(), u"Wysyłanie zakończone"_s);
    QVERIFY(!child<QPushButton>(u"bStop"_s)->isVisible());
    // A remote backup does not update the local last-backup fields.
    QCOMPARE(child<QLabel>(u"lLastBackupFileName"_s)->text(), u"..."_s);
    QCOMPARE(child<QLabel>(u"lLastDateTime"_s)->text(), u"0000-00-00 00:00"_s);
    const QByteArray uploaded = ReadFile(server.folder() + u"/backup.dat"_s);
    QVERIFY(!uploaded.isEmpty());
    // Only a plain dump starts with the program's header comment, so this check tells the two rows
    // apart.
    QCOMPARE(uploaded.startsWith("-- Brenvik S"), !encrypted);

    db.connection().execute(u"DELETE FROM Work"_s);
    dialogs.clear();
    // Restore downloads the same server file, and only the delete question needs an answer.
    dialogs.answerButton(1);
    press(u"bRestore"_s);
    QCOMPARE(dialogs.messages(),
        QStringList({u"Aktualne dane zostaną usunięte. Czy kontynuować?"_s,
            u"Odtworzono bazę z pliku. Zaleca się ponowne uruchomienie programu."_s}));
    QCOMPARE(child<QLabel>(u"lStatus"_s)->text(), u"Pobieranie zakończone"_s);
    QCOMPARE(Checksums(db), before);
}

void TestFormBackup::remoteWithWrongFtpPasswordWarns()
{
    TestFtpServer server;
    TFtpSettings settings = server.settings();
    settings.password = u"złe"_s;
    TScriptedDialogs dialogs;
    useFtp(settings);
    press(u"bBackup"_s);
    // The wrong password gives two messages: an error carrying the server's text, then the general
    // upload failure. The status stays at the connecting step and no file appears.
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.at(0).kind, DialogKind::Error);
    QVERIFY(dialogs.at(0).message.startsWith(u"Błąd: "_s));
    QCOMPARE(dialogs.at(1).message, u"Wystąpił błąd podczas wysyłania pliku."_s);
    QCOMPARE(child<QLabel>(u"lStatus"_s)->text(), u"Łączenie"_s);
    QVERIFY(!QFile::exists(server.folder() + u"/backup.dat"_s));
}

void TestFormBackup::stoppedUploadKeepsTheServerFile()
{
    TestFtpServer server(4096); // slow enough to be stopped midway
    QVERIFY(server.isRunning());
    // An older backup on the server that an interrupted upload must leave intact.
    const QByteArray old = "-- Brenvik S: kopia z wczoraj\r\n";
    WriteFile(server.folder() + u"/backup.dat"_s, old);
    TScriptedDialogs dialogs;
    useFtp(server.settings());
    // The clerk presses the stop button once the bytes are going out.
    auto* stop = child<QPushButton>(u"bStop"_s);
    QTimer clerk;
    clerk.setInterval(20);
    // The timer fires every 20 ms while press() is still inside the upload. Once the status says
    // data is being sent, it stops itself and presses the stop button, so the stop lands in the
    // middle of the transfer.
    connect(&clerk, &QTimer::timeout, this, [&] {
        if (child<QLabel>(u"lStatus"_s)->text().startsWith(u"Wysyłam dane"_s)) {
            clerk.stop();
            QTest::keyClick(stop, Qt::Key_Space);
        }
    });
    clerk.start();
    press(u"bBackup"_s);
    // Stops the timer in case the upload ended before the status ever matched.
    clerk.stop();
    QCOMPARE(dialogs.messages(), QStringList {u"Wysyłanie przerwane. Plik kopii na serwerze pozostał bez zmian."_s});
    QCOMPARE(child<QLabel>(u"lStatus"_s)->text(), u"Wysyłanie przerwane"_s);
    QVERIFY(!stop->isVisible());
    QCOMPARE(ReadFile(server.folder() + u"/backup.dat"_s), old);
    // No other file is left in the server folder beside backup.dat.
    QCOMPARE(QDir(server.folder()).entryList(QDir::Files), QStringList {u"backup.dat"_s});
}

void TestFormBackup::iniKeepsTheFtpPasswordScrambled()
{
    TFrameMyBackup* frame = form->Frame();
    // setText puts the Polish letters in without key events.
    child<QLineEdit>(u"ePass"_s)->setText(u"Hasło zażółć"_s);
    QTest::keyClick(child<QCheckBox>(u"cbEncryptPassInINI"_s), Qt::Key_Space);
    const QString iniPath = dir.filePath(u"b.ini"_s);
    {
        TIniFile ini(iniPath);
        // The inner scope ends the writer's lifetime before a second TIniFile reads the same path.
        frame->WriteToINI(ini);
    }
    TIniFile ini(iniPath);
    const QString stored = ini.ReadString(u"ftpsend"_s, u"pass"_s);
    // Two uppercase hex digits per character: the 12 characters of the password give 24.
    QCOMPARE(stored.size(), 2 * QString(u"Hasło zażółć"_s).size());
    QVERIFY(QRegularExpression(u"^[0-9A-F]+$"_s).match(stored).hasMatch());
    QVERIFY(ini.ReadBool(u"ftpsend"_s, u"code"_s));
    QVERIFY(ini.ReadBool(u"backup"_s, u"modelocal"_s));
    QVERIFY(!ini.ReadBool(u"backup"_s, u"moderemote"_s));

    // A second form must read the INI and show the original text, so the scrambling can be undone.
    TFormBackup other(*dm);
    other.Frame()->ReadFromINI(ini);
    QCOMPARE(other.findChild<QLineEdit*>(u"ePass"_s)->text(), u"Hasło zażółć"_s);
}

void TestFormBackup::readOnlyOperatorCannotRestore()
{
    // Rights "R" are refused for a restore. init restores "AU" for the next case.
    dm->LoggedUser.Rights = u"R"_s;
    TScriptedDialogs dialogs;
    TScriptedFileDialogs files;
    const auto before = Checksums(db);
    dialogs.answerButton(1);
    press(u"bRestore"_s);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QCOMPARE(dialogs.last().message, u"Brak uprawnień do zmiany danych."_s);
    QCOMPARE(files.count(), 0);
    QCOMPARE(Checksums(db), before);
}

QTEST_MAIN(TestFormBackup)
#include "TestFormBackup.moc"
