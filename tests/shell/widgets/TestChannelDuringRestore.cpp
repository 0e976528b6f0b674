#include "BackupFixture.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileDialogs.h"
#include "TestDatabase.h"
#include "admin/TBackupFiles.h"
#include "admin/widgets/TFormBackup.h"
#include "common/TCommandChannel.h"
#include "database/TDM.h"
#include "shell/TBackupCommand.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace BackupFixture;

// A nightly backup started from the command line while a restore runs in the
// window: the program (this process, with the real backup window and the real
// command channel) must not make the copy in the middle of the restore, which
// lets events run between its steps. The command is the real program.
// Runs on the embedded server and on the test server (@server).
class TestChannelDuringRestore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void backupArrivingDuringARestoreWaitsForIt();

private:
    struct TRun
    {
        int code = -1;
        QString err;
    };
    /// The program's "backup FILE" in the working folder, served by this process meanwhile.
    TRun backup(const QString& file, int timeoutSeconds);
    QString work(const QString& name) const { return m_dir.filePath(u"work/"_s + name); }

    QTemporaryDir m_tmp;
    QTemporaryDir m_dir;
    TestDatabase m_db;
    std::unique_ptr<TDM> m_dm;
};

void TestChannelDuringRestore::initTestCase()
{
    // The channel's sockets of this test lie apart from those of other runs.
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    QVERIFY(QDir(m_dir.path()).mkpath(u"work/data"_s));
    TConnectionSettings settings = TestDatabase::connectionSettings();
    settings.database = m_db.name();
    m_dm = std::make_unique<TDM>(settings);
    QVERIFY(!m_dm->ErrorConnection);
    m_dm->LoggedUser.Rights = u"AU"_s;
}

TestChannelDuringRestore::TRun TestChannelDuringRestore::backup(const QString& file, int timeoutSeconds)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.insert(QString::fromLatin1(CommandTimeoutVariable), QString::number(timeoutSeconds));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_dir.filePath(u"work"_s));
    process.start(QStringLiteral(BRENVIK_BINARY_DIR "/bin/brenviks"), {u"backup"_s, file});
    process.closeWriteChannel();
    while (!process.waitForFinished(20))
        QCoreApplication::processEvents();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromLocal8Bit(process.readAllStandardError())};
}

void TestChannelDuringRestore::backupArrivingDuringARestoreWaitsForIt()
{
    // The program: its data folder's channel with its backup command.
    TCommandServer server(work(u"data"_s));
    QVERIFY2(server.Listen(), qPrintable(server.Problem()));
    RegisterBackupCommands(server, *m_dm);

    // A copy large enough for several steps of progress, and a database that differs from it.
    Fill(m_db, 30000);
    const auto saved = Checksums(m_db);
    const QString copy = m_dir.filePath(u"copy.sql"_s);
    TBackupFiles::Backup(m_dm->mc, copy, {}, {});
    m_db.connection().execute(u"DELETE FROM Work WHERE ID > 100"_s);

    TFormBackup form(*m_dm);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The bar of the backup page (the transfer page has one of its own).
    auto* bar = form.findChild<QWidget*>(u"tsRun"_s)->findChild<QProgressBar*>(u"ProgressBar"_s);
    QVERIFY(bar);

    // The nightly backup arrives once the restore has set the old tables aside
    // and put part of the copy in.
    std::optional<TRun> nested;
    QTimer arrival;
    arrival.setInterval(0);
    connect(&arrival, &QTimer::timeout, this, [&] {
        if (nested || !bar->isVisible() || bar->value() <= 20 || bar->value() >= 99)
            return;
        nested = TRun {};
        nested = backup(u"nested.sql"_s, 3);
    });
    arrival.start();
    TScriptedDialogs dialogs;
    TScriptedFileDialogs files;
    dialogs.answerButton(1);
    files.acceptNext(copy);
    QTest::keyClick(form.findChild<QPushButton*>(u"bRestore"_s), Qt::Key_Space);
    arrival.stop();

    QVERIFY2(nested.has_value(), "the restore ended before the backup arrived");
    QVERIFY2(nested->code != 0, qPrintable(nested->err));
    QVERIFY2(nested->err.contains(u"Program Brenvik S przez 3 s wykonywał inną operację (odtwarzanie bazy z kopii) i "
                                  u"nie przyjął polecenia. Polecenia nie wykonano."_s),
        qPrintable(nested->err));
    QVERIFY(!QFile::exists(work(u"nested.sql"_s)));
    QCOMPARE(dialogs.messages().constLast(), u"Odtworzono bazę z pliku. Zaleca się ponowne uruchomienie programu."_s);
    QCOMPARE(Checksums(m_db), saved);

    // Once the restore is over, the next one is served: the whole copy, nothing set aside.
    const TRun after = backup(u"after.sql"_s, 60);
    QVERIFY2(after.code == 0, qPrintable(after.err));
    const QByteArray script = ReadFile(work(u"after.sql"_s));
    QVERIFY(!script.toLower().contains("__bak_"));
    QVERIFY(script.contains("'wpis 30000 "));
}

QTEST_MAIN(TestChannelDuringRestore)
#include "TestChannelDuringRestore.moc"
