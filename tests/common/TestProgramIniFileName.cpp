/*
 * Tests that TIniFile::ProgramIniFileName puts the settings file beside the program, named after
 * it with the last extension replaced by .ini, when that folder is writable, and otherwise in the
 * user's application configuration folder. Test mode of QStandardPaths, switched on in
 * initTestCase, keeps that folder apart from the real one.
 */
#include "common/TIniFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestProgramIniFileName : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void besideAWritableProgram_data();
    void besideAWritableProgram();
    void userFolderForAFolderNoOneMayWrite();
    void userFolderForAReadOnlyFolder();
};

void TestProgramIniFileName::initTestCase()
{
    // The user's configuration folder of a test lies in a test-only place.
    QStandardPaths::setTestModeEnabled(true);
    // The application name sets the AppConfigLocation path that the fallback cases expect.
    QCoreApplication::setApplicationName(u"Brenvik S"_s);
}

void TestProgramIniFileName::besideAWritableProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("ini");

    QTest::newRow("plain") << u"brenviks"_s << u"brenviks.ini"_s;
    QTest::newRow("with an extension") << u"brenviks.exe"_s << u"brenviks.ini"_s;
    // Only the last extension is replaced; earlier dots stay in the name.
    QTest::newRow("dots in the name") << u"brenviks.2024.exe"_s << u"brenviks.2024.ini"_s;
}

void TestProgramIniFileName::besideAWritableProgram()
{
    QFETCH(QString, program);
    QFETCH(QString, ini);
    QTemporaryDir dir;
    QCOMPARE(TIniFile::ProgramIniFileName(dir.filePath(program)), dir.filePath(ini));
}

void TestProgramIniFileName::userFolderForAFolderNoOneMayWrite()
{
    // Even the administrator may not create files in /proc/self.
    const QString ini = TIniFile::ProgramIniFileName(u"/proc/self/brenviks"_s);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QCOMPARE(ini, QDir(config).filePath(u"brenviks.ini"_s));
    // The fallback folder must exist after the call, so the file below can be written there.
    QVERIFY(QFileInfo(config).isDir());

    // The file works there like beside the program.
    QFile::remove(ini);
    TIniFile file(ini);
    file.WriteString(u"Main"_s, u"LastLogin"_s, u"nowak"_s);
    QCOMPARE(TIniFile(ini).ReadString(u"Main"_s, u"LastLogin"_s), u"nowak"_s);
    QVERIFY(QFile::remove(ini));
}

void TestProgramIniFileName::userFolderForAReadOnlyFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"program"_s);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser));
    // Read while the folder is still read-only, because whether this user can write anyway decides
    // if the case can run at all.
    const bool writable = QFileInfo(folder).isWritable();
    const QString ini = TIniFile::ProgramIniFileName(folder + u"/brenviks"_s);
    // Owner write is given back before any skip or compare, so QTemporaryDir can still delete the
    // folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (writable)
        QSKIP("this user may write into read-only folders");
    QCOMPARE(
        ini, QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(u"brenviks.ini"_s));
}

QTEST_GUILESS_MAIN(TestProgramIniFileName)
#include "TestProgramIniFileName.moc"
