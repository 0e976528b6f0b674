#include "admin/TBackupFiles.h"
#include "common/Errors.h"
#include "database/TMyConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestBackupFiles : public QObject
{
    Q_OBJECT

private slots:
    void unreadableFileIsExplainedInPolish_data();
    void unreadableFileIsExplainedInPolish();
};

void TestBackupFiles::unreadableFileIsExplainedInPolish_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("footer");
    QTest::newRow("a folder") << u"folder"_s << u"jest folderem, a nie plikiem."_s;
    QTest::newRow("an empty file") << u"empty"_s << u"jest pusty."_s;
    QTest::newRow("no file") << u"missing"_s << u"nie istnieje."_s;
    QTest::newRow("a file that may not be read") << u"locked"_s << u"Brak uprawnień do odczytu pliku"_s;
}

void TestBackupFiles::unreadableFileIsExplainedInPolish()
{
    QFETCH(QString, kind);
    QFETCH(QString, footer);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kopia.sql"_s);
    if (kind == u"folder"_s) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind != u"missing"_s) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == u"locked"_s) {
            file.write("-- Brenvik S\r\n");
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::Permissions()));
            QFile probe(path);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("this user reads files whatever their permissions say");
        }
    }
    TMyConnection unopened;
    for (const bool restore : {false, true}) {
        try {
            if (restore)
                TBackupFiles::Restore(unopened, path, {});
            else
                TBackupFiles::Verify(path, {});
            QFAIL("the file was read");
        } catch (const TError& e) {
            QCOMPARE(e.message(), u"Wystąpił błąd podczas odczytu pliku."_s);
            QVERIFY2(e.footer().contains(footer), qPrintable(e.footer()));
            QVERIFY2(e.footer().contains(QDir::toNativeSeparators(path)), qPrintable(e.footer()));
        }
    }
}

QTEST_GUILESS_MAIN(TestBackupFiles)
#include "TestBackupFiles.moc"
