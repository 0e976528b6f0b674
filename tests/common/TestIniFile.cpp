/*
 * Exercises TIniFile against small files written into one temporary folder: each test writes raw
 * bytes through write(), opens a TIniFile on that path, then checks what the reads return, what
 * the writes leave on disk, or both. Most files are in Windows form, with CRLF line ends and
 * CP1250 text, and one is UTF-8 with a byte order mark. Reads are expected to fall back to the
 * caller's default when a value is missing or does not parse. Writes are expected to throw TError,
 * leaving the file as it was, when the path is a folder or a name or value would break the line
 * format.
 */
#include "common/Cp1250.h"
#include "common/Errors.h"
#include "common/TIniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void readsWindowsFile();
    void damagedValuesReadAsDefaults_data();
    void damagedValuesReadAsDefaults();
    void writesKeepOtherLines();
    void missingFileReadsDefaults();
    void unwritableFileFails();
    void valuesAndKeysAreTrimmed();
    void byteOrderMarkShowsTheFirstSection();
    void booleanWords_data();
    void booleanWords();
    void lineBreaksNeverReachTheFile_data();
    void lineBreaksNeverReachTheFile();

private:
    // Writes the bytes to a new file in dir and returns its path, so each test starts from exactly
    // the bytes it names.
    QString write(const QByteArray& bytes);
    QTemporaryDir dir;
    // Numbers the files: one dir serves every test function in the run, so names must not repeat.
    int counter = 0;
};

QString TestIniFile::write(const QByteArray& bytes)
{
    // counter++ gives t0.ini, t1.ini and so on, so a later test never opens a file an earlier one
    // left behind.
    const QString path = dir.filePath(QStringLiteral("t%1.ini").arg(counter++));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

void TestIniFile::readsWindowsFile()
{
    TIniFile ini(write(Cp1250::encode(u"; komentarz\r\n[Main]\r\nLastLogin=Łukasz\r\n\r\n[work]\r\nFilter = 1 \r\n"
                                      "Od=2013-05-31\r\n"_qs)));
    // Section and key names match regardless of case: "main"/"lastlogin" finds [Main] LastLogin.
    QCOMPARE(ini.ReadString(u"main"_qs, u"lastlogin"_qs), u"Łukasz"_qs);
    // "Filter = 1 " reads as true, so spaces around the key and the value are not part of them.
    QCOMPARE(ini.ReadBool(u"Work"_qs, u"Filter"_qs), true);
    QCOMPARE(ini.ReadDate(u"Work"_qs, u"Od"_qs), QDate(2013, 5, 31));
    // ReadSection lists the keys as spelled in the file and in file order, whatever case the
    // section is asked in.
    QCOMPARE(ini.ReadSection(u"WORK"_qs), (QStringList {u"Filter"_qs, u"Od"_qs}));
    QVERIFY(ini.SectionExists(u"Main"_qs));
    QVERIFY(!ini.ValueExists(u"Main"_qs, u"Other"_qs));
}

void TestIniFile::damagedValuesReadAsDefaults_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("letters") << QByteArray("abc");
    QTest::newRow("empty") << QByteArray("");
    // A value counts only if all of it parses: "12x" must not come back as 12.
    QTest::newRow("half number") << QByteArray("12x");
    // Well formed, but February has no 30th, so the date reader must reject it rather than roll it
    // over.
    QTest::newRow("impossible date") << QByteArray("2013-02-30");
    QTest::newRow("binary") << QByteArray("\x01\xff\xfe", 3);
}

void TestIniFile::damagedValuesReadAsDefaults()
{
    QFETCH(QByteArray, value);
    TIniFile ini(write("[s]\r\nk=" + value + "\r\n"));
    // Each reader gets the same damaged text and must return the default passed to it.
    QCOMPARE(ini.ReadInteger(u"s"_qs, u"k"_qs, 77), 77);
    QCOMPARE(ini.ReadBool(u"s"_qs, u"k"_qs, true), true);
    QCOMPARE(ini.ReadDate(u"s"_qs, u"k"_qs, QDate(2000, 1, 1)), QDate(2000, 1, 1));
    QCOMPARE(ini.ReadFloat(u"s"_qs, u"k"_qs, 1.5), 1.5);
}

void TestIniFile::writesKeepOtherLines()
{
    const QString path = write("; mine\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    TIniFile ini(path);
    // "a"/"X" rewrites the existing x=1 line in place; the expected file keeps the key spelled
    // "x".
    ini.WriteString(u"a"_qs, u"X"_qs, u"zmiana ż"_qs);
    // A new key in an existing section goes after its last key, before the blank line that ends
    // it.
    ini.WriteString(u"A"_qs, u"new"_qs, u"n"_qs);
    // A missing section is added at the end, after a blank line; booleans are written as 0 or 1
    // and dates as yyyy-MM-dd.
    ini.WriteBool(u"C"_qs, u"flag"_qs, false);
    ini.WriteDate(u"C"_qs, u"day"_qs, QDate(2024, 2, 29));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(Cp1250::decode(f.readAll()),
        u"; mine\r\n[A]\r\nx=zmiana ż\r\nnew=n\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nflag=0\r\nday=2024-02-29\r\n"_qs);
    // The same object is read again after these edits, so the changes must show without reopening
    // the file.
    ini.DeleteKey(u"A"_qs, u"new"_qs);
    ini.EraseSection(u"B"_qs);
    QCOMPARE(ini.ReadSection(u"A"_qs), QStringList {u"x"_qs});
    QVERIFY(!ini.SectionExists(u"B"_qs));
    QCOMPARE(ini.ReadBool(u"C"_qs, u"flag"_qs, true), false);
}

void TestIniFile::missingFileReadsDefaults()
{
    TIniFile ini(dir.filePath(u"none.ini"_qs));
    // A missing file is not an error: exists() is false and every read returns its default.
    QVERIFY(!ini.exists());
    QCOMPARE(ini.ReadString(u"connect"_qs, u"host"_qs, u"localhost"_qs), u"localhost"_qs);
    QCOMPARE(ini.ReadInteger(u"connect"_qs, u"port"_qs, 3306), 3306);
}

void TestIniFile::unwritableFileFails()
{
    // A folder where the file should be: nobody, not even root, can write it.
    const QString path = dir.filePath(u"folder.ini"_qs);
    QVERIFY(QDir(dir.path()).mkdir(u"folder.ini"_qs));
    TIniFile ini(path);
    // Writing to a path that is a folder must throw TError instead of failing silently.
    QVERIFY_THROWS_EXCEPTION(TError, ini.WriteString(u"s"_qs, u"k"_qs, u"v"_qs));
}

void TestIniFile::valuesAndKeysAreTrimmed()
{
    // Tabs count as spaces: both the key and the value are trimmed.
    TIniFile ini(write("[connect]\r\n  host = 127.0.0.1 \r\n\tport\t=\t3307\t\r\n"));
    QCOMPARE(ini.ReadString(u"connect"_qs, u"host"_qs), u"127.0.0.1"_qs);
    QCOMPARE(ini.ReadInteger(u"connect"_qs, u"port"_qs), 3307);
}

void TestIniFile::byteOrderMarkShowsTheFirstSection()
{
    // Saved as UTF-8 by an editor: the mark goes, the letters stay Polish.
    TIniFile ini(write("\xEF\xBB\xBF[connect]\r\nserver=1\r\nuser=\xC5\x81ukasz\r\n"));
    QVERIFY(ini.SectionExists(u"connect"_qs));
    QCOMPARE(ini.ReadBool(u"connect"_qs, u"server"_qs), true);
    QCOMPARE(ini.ReadString(u"connect"_qs, u"user"_qs), u"Łukasz"_qs);
}

void TestIniFile::booleanWords_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected"); // -1: the default
    // Matching ignores case, and " true " checks that the value is trimmed before the word is
    // compared.
    for (const char* on : {"1", "true", "TRUE", "yes", "Yes", "on", "tak", " true "})
        QTest::newRow(on) << QByteArray(on) << 1;
    for (const char* off : {"0", "false", "no", "off", "nie"})
        QTest::newRow(off) << QByteArray(off) << 0;
    // A word that is not on either list reads as the default.
    QTest::newRow("unknown word") << QByteArray("może") << -1;
}

void TestIniFile::booleanWords()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    TIniFile ini(write("[s]\r\nk=" + value + "\r\n"));
    // For an unknown word both defaults are tried, so a fixed true or false result cannot pass by
    // chance.
    if (expected < 0) {
        QCOMPARE(ini.ReadBool(u"s"_qs, u"k"_qs, true), true);
        QCOMPARE(ini.ReadBool(u"s"_qs, u"k"_qs, false), false);
    } else {
        // The default is the opposite of the expected value, so falling back to it fails the
        // comparison.
        QCOMPARE(ini.ReadBool(u"s"_qs, u"k"_qs, !expected), bool(expected));
    }
}

void TestIniFile::lineBreaksNeverReachTheFile_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Without the check, this value would add a [connect] section with server=1 after LastLogin.
    QTest::newRow("login with a section") << u"Main"_qs << u"LastLogin"_qs << u"ab\n[connect]\nserver=1"_qs;
    QTest::newRow("carriage return") << u"Main"_qs << u"LastLogin"_qs << u"ab\r[connect]"_qs;
    QTest::newRow("line separator") << u"Main"_qs << u"LastLogin"_qs << u"ab\u2028x"_qs;
    QTest::newRow("key") << u"Main"_qs << u"a\nb"_qs << u"v"_qs;
    QTest::newRow("section") << u"Ma\nin"_qs << u"k"_qs << u"v"_qs;
    // "]" would end the section header early, so it is rejected in a section name.
    QTest::newRow("bracket in a section") << u"a]b"_qs << u"k"_qs << u"v"_qs;
}

void TestIniFile::lineBreaksNeverReachTheFile()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QByteArray before("[Main]\r\nLastLogin=adam\r\n");
    const QString path = write(before);
    TIniFile ini(path);
    // Every row must throw: a CR, an LF or a line separator in any name or value, or "]" in a
    // section.
    QVERIFY_THROWS_EXCEPTION(TError, ini.WriteString(section, key, value));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file keeps its bytes exactly; no part of the write reaches the disk.
    QCOMPARE(f.readAll(), before);
    // Nor does the object take the rejected text in: no [connect] section appears.
    QVERIFY(!ini.SectionExists(u"connect"_qs));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "TestIniFile.moc"
