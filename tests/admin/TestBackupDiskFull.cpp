#include "BackupFixture.h"
#include "TestDatabase.h"

#include "admin/TBackupFiles.h"
#include "admin/TBackupSql.h"
#include "common/Errors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace BackupFixture;

// A full disk under a backup or a restore: a clear Polish message, no partial
// file, an older backup of the same name untouched, the database as it was.
// The disks are small tmpfs mounts made for the test (it needs root, as the
// test run has; without it the cases are skipped with a message). The
// embedded server of this process keeps its data on such a disk from the
// start, so that a restore can run it full.
class TestBackupDiskFull : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void backupOntoAFullDisk_data();
    void backupOntoAFullDisk();
    void restoreWhenTheDatabaseDiskFills_data();
    void restoreWhenTheDatabaseDiskFills();

private:
    /// Mounts a tmpfs of `megabytes` on `path`; false when it cannot.
    static bool mount(const QString& path, int megabytes);
    /// Fills the disk of `folder` with one file, leaving about `leaveBytes` free.
    static QString fillDisk(const QString& folder, qint64 leaveBytes);

    QTemporaryDir m_files;
    QTemporaryDir m_serverDiskRoot {QDir::tempPath() + u"/brenviks-backup-disk-XXXXXX"_s};
    QString m_serverDisk;
    std::unique_ptr<TestDatabase> m_db;
};

bool TestBackupDiskFull::mount(const QString& path, int megabytes)
{
    QDir().mkpath(path);
    return QProcess::execute(
               u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=%1m"_s.arg(megabytes), u"brenviks-test"_s, path})
        == 0;
}

QString TestBackupDiskFull::fillDisk(const QString& folder, qint64 leaveBytes)
{
    const QString path = folder + u"/filler"_s;
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {};
    const QByteArray block(64 * 1024, 'x');
    while (filler.write(block) == block.size())
        ;
    filler.resize(qMax<qint64>(0, filler.size() - leaveBytes));
    return path;
}

void TestBackupDiskFull::initTestCase()
{
    if (!TestDatabase::isServerBackend()) {
        // The embedded server puts its folder below the temporary folder of
        // the moment it starts.
        const QString disk = m_serverDiskRoot.filePath(u"disk"_s);
        if (mount(disk, 256)) {
            m_serverDisk = disk;
            const QByteArray old = qgetenv("TMPDIR");
            qputenv("TMPDIR", disk.toLocal8Bit());
            m_db = std::make_unique<TestDatabase>();
            qputenv("TMPDIR", old);
            if (old.isEmpty())
                qunsetenv("TMPDIR");
        }
    }
    if (!m_db)
        m_db = std::make_unique<TestDatabase>();
}

void TestBackupDiskFull::cleanupTestCase()
{
    m_db.reset();
    // The embedded server keeps its files open until the process ends.
    if (!m_serverDisk.isEmpty())
        QProcess::execute(u"umount"_s, {u"-l"_s, m_serverDisk});
}

void TestBackupDiskFull::backupOntoAFullDisk_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain") << false;
    QTest::newRow("encrypted") << true;
}

void TestBackupDiskFull::backupOntoAFullDisk()
{
    QFETCH(bool, encrypted);
    const QString disk = m_files.filePath(u"disk"_s);
    if (!mount(disk, 2))
        QSKIP("No tmpfs can be mounted here (the test needs root); a backup onto a full disk is not tested.");
    const auto unmount = qScopeGuard([&] { QProcess::execute(u"umount"_s, {disk}); });
    Fill(*m_db, 30000); // a copy of several megabytes
    const QString path = disk + (encrypted ? u"/kopia.sqe"_s : u"/kopia.sql"_s);
    const QByteArray older = "-- Brenvik S: kopia bazy danych z wczoraj\r\n";
    WriteFile(path, older);

    try {
        TBackupFiles::Backup(m_db->connection(), path, {encrypted, u"hasło"_s});
        QFAIL("the backup reported success on a full disk");
    } catch (const TError& e) {
        QVERIFY2(
            e.message().startsWith(u"Brak miejsca na dysku"_s) && e.message().contains(path), qPrintable(e.message()));
        QVERIFY2(e.footer().contains(u"pozostał bez zmian"_s), qPrintable(e.footer()));
    }
    QCOMPARE(ReadFile(path), older);
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList {path.section(u'/', -1)});
}

void TestBackupDiskFull::restoreWhenTheDatabaseDiskFills_data()
{
    QTest::addColumn<qint64>("leaveBytes");
    QTest::newRow("no room for a new table") << qint64(256 * 1024);
    QTest::newRow("room runs out amid the entries") << qint64(3 * 1024 * 1024);
}

void TestBackupDiskFull::restoreWhenTheDatabaseDiskFills()
{
    QFETCH(qint64, leaveBytes);
    if (TestDatabase::isServerBackend())
        QSKIP("The server's data folder is not on a disk this test can fill; tested on the embedded server.");
    if (m_serverDisk.isEmpty())
        QSKIP("No tmpfs can be mounted here (the test needs root); a restore onto a full disk is not tested.");
    Fill(*m_db, 30000);
    const QString path = m_files.filePath(u"kopia.sql"_s);
    TBackupFiles::Backup(m_db->connection(), path, {});
    // The database differs from the copy, so that a restore has something to undo.
    m_db->connection().execute(u"DELETE FROM Work WHERE ID % 3 = 0"_s);
    m_db->connection().execute(u"UPDATE Worker SET LastName = 'zmieniony'"_s);
    const auto before = Checksums(*m_db);
    const QStringList code = TriggersAndRoutines(*m_db);

    const QString filler = fillDisk(m_serverDisk, leaveBytes);
    QVERIFY(!filler.isEmpty());
    try {
        TBackupFiles::Restore(m_db->connection(), path, {});
        QFile::remove(filler);
        QFAIL("the restore reported success on a full disk");
    } catch (const TError& e) {
        QFile::remove(filler);
        QVERIFY2(e.message().startsWith(u"Brak miejsca na dysku"_s), qPrintable(e.message()));
        QVERIFY2(e.footer() == u"Baza danych pozostała bez zmian."_s, qPrintable(e.footer()));
    }
    QCOMPARE(Checksums(*m_db), before);
    QCOMPARE(TriggersAndRoutines(*m_db), code);

    // With room again the same copy restores.
    TBackupFiles::Restore(m_db->connection(), path, {});
    QVERIFY(Checksums(*m_db) != before);
    QCOMPARE(TriggersAndRoutines(*m_db), code);
}

QTEST_GUILESS_MAIN(TestBackupDiskFull)
#include "TestBackupDiskFull.moc"
