/*
 * Tests TTwoWayIniFile, which reads or writes each setting through the same call depending on its
 * Mode, so one list of Process calls both loads and saves a group of settings. Files are written
 * and compared as cp1250 bytes with CRLF line ends, sections and keys match in any letter case,
 * and reading leaves the file untouched. init gives every test slot a fresh temporary folder and
 * file name, so no test sees another's file. List items are stored under numbered keys; reading a
 * missing integer or boolean resets the variable, while a missing text or date keeps it.
 */
#include "common/Cp1250.h"
#include "common/Errors.h"
#include "common/TTwoWayIniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray contentOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the text as cp1250 bytes; a failed QVERIFY here records the failure but returns only from
// this helper.
void putContent(const QString& fileName, const QString& text)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Cp1250::encode(text));
}

// One group of settings, as a window keeps it: the same calls load and save it.
struct TSettings
{
    QString login = u"domyślny"_s;
    int count = 7;
    bool flag = true;
    QDate day {2001, 1, 1};
    QStringList recent;
};

// Whether this reads into s or writes from s is decided only by ini's Mode.
void processSettings(TTwoWayIniFile& ini, TSettings& s)
{
    ini.Process(u"Main"_s, u"LastLogin"_s, s.login);
    ini.Process(u"Main"_s, u"Count"_s, s.count);
    ini.Process(u"Main"_s, u"Flag"_s, s.flag);
    ini.Process(u"Raport1"_s, u"Date1"_s, s.day);
    // The list is stored under the numbered keys Recent_00, Recent_01 and so on.
    ini.ProcessItems(u"Main"_s, u"Recent"_s, s.recent);
}

} // namespace

class TestTwoWayIniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readText_data();
    void readText();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void readDateDefaultsToCurrentValue();
    void readModeLeavesFileAlone();

    void writeModeWritesTheFileFormat();
    void oneListOfCallsLoadsWhatItSaved();
    void missingFileReadsDefaults();

    void processFReturnsTheCopy();

    void itemKeys_data();
    void itemKeys();
    void readItemsSkipsGapsAndClearsTheList();
    void writeItemsLeavesLaterKeys();

    void unwritableFileThrows();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void TestTwoWayIniFile::init()
{
    // Runs before each slot; replacing the pointer deletes the previous folder along with its
    // files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(u"brenviks.ini"_s);
}

void TestTwoWayIniFile::readText_data()
{
    QTest::addColumn<QString>("fileText");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("expected");
    QTest::newRow("stored") << u"[Main]\r\nLastLogin=Łucja\r\n"_s << u"x"_s << u"Łucja"_s;
    QTest::newRow("other letter case") << u"[MAIN]\r\nlastlogin=adam\r\n"_s << u"x"_s << u"adam"_s;
    // An empty stored value replaces the variable with an empty string.
    QTest::newRow("empty value") << u"[Main]\r\nLastLogin=\r\n"_s << u"x"_s << QString();
    // A key missing from the file leaves a text variable as it was.
    QTest::newRow("missing key keeps the variable") << u"[Main]\r\nOther=1\r\n"_s << u"ewa"_s << u"ewa"_s;
    QTest::newRow("key in another section") << u"[Work]\r\nLastLogin=adam\r\n"_s << u"ewa"_s << u"ewa"_s;
}

void TestTwoWayIniFile::readText()
{
    QFETCH(QString, fileText);
    QFETCH(QString, before);
    QFETCH(QString, expected);
    putContent(m_file, fileText);
    // ifmRead is passed explicitly here, while the other read tests rely on the constructor's
    // default mode, which also reads.
    TTwoWayIniFile ini(m_file, ifmRead);
    QString value = before;
    ini.Process(u"Main"_s, u"LastLogin"_s, value);
    QCOMPARE(value, expected);
    // ProcessF reads the same value and returns it; its third argument is what comes back when the
    // key is missing.
    QCOMPARE(ini.ProcessF(u"Main"_s, u"LastLogin"_s, before), expected);
}

void TestTwoWayIniFile::readInteger_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << u"Count=42"_s << 42;
    QTest::newRow("negative") << u"Count=-3"_s << -3;
    // Spaces around an integer are ignored.
    QTest::newRow("spaces") << u"Count= 15 "_s << 15;
    // Text that is no integer reads as 0 instead of keeping 99.
    QTest::newRow("not a number reads 0") << u"Count=abc"_s << 0;
    // A missing integer key overwrites the variable with 0, unlike a missing text key, which keeps
    // it.
    QTest::newRow("missing overwrites with 0") << u"Other=5"_s << 0;
}

void TestTwoWayIniFile::readInteger()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    putContent(m_file, u"[Main]\r\n"_s + stored + u"\r\n"_s);
    TTwoWayIniFile ini(m_file);
    int value = 99;
    ini.Process(u"Main"_s, u"Count"_s, value);
    QCOMPARE(value, expected);
    QCOMPARE(ini.ProcessF(u"Main"_s, u"Count"_s, 99), expected);
}

void TestTwoWayIniFile::readBool_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1") << u"Flag=1"_s << false << true;
    QTest::newRow("0") << u"Flag=0"_s << true << false;
    // Any non-zero integer counts as true.
    QTest::newRow("any other integer is true") << u"Flag=-7"_s << false << true;
    // Spaces around the equals sign are allowed, and the words true and no are understood.
    QTest::newRow("true, as an editor may write it") << u"Flag = true"_s << false << true;
    QTest::newRow("no") << u"Flag=no"_s << true << false;
    // Any other word falls back to false, whatever the variable held.
    QTest::newRow("other text is the default false") << u"Flag=może"_s << true << false;
    QTest::newRow("missing overwrites with false") << u"Other=1"_s << true << false;
}

void TestTwoWayIniFile::readBool()
{
    QFETCH(QString, stored);
    QFETCH(bool, before);
    QFETCH(bool, expected);
    putContent(m_file, u"[Work]\r\n"_s + stored + u"\r\n"_s);
    TTwoWayIniFile ini(m_file);
    bool value = before;
    ini.Process(u"Work"_s, u"Flag"_s, value);
    QCOMPARE(value, expected);
    QCOMPARE(ini.ProcessF(u"Work"_s, u"Flag"_s, before), expected);
}

void TestTwoWayIniFile::readDateDefaultsToCurrentValue()
{
    // 0000-00-00 is no valid date, so, like the missing Date3, it keeps the variable's value.
    putContent(m_file, u"[Raport1]\r\nDate1=2024-02-29\r\nDate2=0000-00-00\r\n"_s);
    TTwoWayIniFile ini(m_file);
    const QDate current(2020, 5, 6);
    QDate d1 = current, d2 = current, d3 = current;
    ini.Process(u"Raport1"_s, u"Date1"_s, d1);
    ini.Process(u"Raport1"_s, u"Date2"_s, d2);
    ini.Process(u"Raport1"_s, u"Date3"_s, d3);
    QCOMPARE(d1, QDate(2024, 2, 29));
    QCOMPARE(d2, current);
    QCOMPARE(d3, current);
}

void TestTwoWayIniFile::readModeLeavesFileAlone()
{
    const QString text = u"; comment\r\n[Main]\r\nCount=3\r\n"_s;
    putContent(m_file, text);
    TTwoWayIniFile ini(m_file, ifmRead);
    TSettings s;
    processSettings(ini, s);
    // Read mode must not rewrite the file; the comment line and the layout stay byte for byte.
    QCOMPARE(contentOf(m_file), Cp1250::encode(text));
}

void TestTwoWayIniFile::writeModeWritesTheFileFormat()
{
    TTwoWayIniFile ini(m_file, ifmWrite);
    TSettings s;
    s.login = u"Łukasz"_s;
    s.count = -12;
    s.flag = true;
    s.day = QDate(2024, 3, 7);
    s.recent = {u"a"_s, u"b"_s};
    processSettings(ini, s);
    bool off = false;
    ini.Process(u"Work"_s, u"ColorizeSlow"_s, off);
    // Sections appear in the order they were first written and keys in call order, with a blank
    // line between sections, booleans as 1 and 0, and dates as yyyy-MM-dd.
    const QByteArray expected = Cp1250::encode(u"[Main]\r\nLastLogin=Łukasz\r\nCount=-12\r\nFlag=1\r\n"
                                               u"Recent_00=a\r\nRecent_01=b\r\n\r\n"
                                               u"[Raport1]\r\nDate1=2024-03-07\r\n\r\n"
                                               u"[Work]\r\nColorizeSlow=0\r\n"_s);
    QCOMPARE(contentOf(m_file), expected);
    QVERIFY(contentOf(m_file).contains("\xA3ukasz")); // cp1250, not UTF-8
    // The variables themselves are not touched by writing.
    QCOMPARE(s.count, -12);
    QCOMPARE(s.login, u"Łukasz"_s);
}

void TestTwoWayIniFile::oneListOfCallsLoadsWhatItSaved()
{
    TSettings saved;
    saved.login = u"Żaneta"_s;
    saved.count = 0;
    saved.flag = false;
    saved.day = QDate(1999, 12, 31);
    // A value with a space, an empty one and one containing = test that list items survive the
    // round trip.
    saved.recent = {u"x y"_s, QString(), u"ź=1"_s};
    {
        // Scoped so the writer is gone before the reader is made.
        TTwoWayIniFile ini(m_file, ifmWrite);
        processSettings(ini, saved);
    }
    TSettings loaded;
    // A stale entry shows that reading replaces the list instead of appending to it.
    loaded.recent = {u"stale"_s};
    TTwoWayIniFile ini(m_file, ifmRead);
    processSettings(ini, loaded);
    QCOMPARE(loaded.login, saved.login);
    QCOMPARE(loaded.count, saved.count);
    QCOMPARE(loaded.flag, saved.flag);
    QCOMPARE(loaded.day, saved.day);
    QCOMPARE(loaded.recent, saved.recent);
}

void TestTwoWayIniFile::missingFileReadsDefaults()
{
    // Default mode reads; with no file every key is missing, so text and date keep their values,
    // integer and boolean reset, and the list empties.
    TTwoWayIniFile ini(m_dir->filePath(u"none.ini"_s));
    TSettings s;
    s.recent = {u"old"_s};
    processSettings(ini, s);
    QCOMPARE(s.login, u"domyślny"_s);
    QCOMPARE(s.count, 0);
    QCOMPARE(s.flag, false);
    QCOMPARE(s.day, QDate(2001, 1, 1));
    QVERIFY(s.recent.isEmpty());
    // Reading does not create the file.
    QVERIFY(!ini.exists());
}

void TestTwoWayIniFile::processFReturnsTheCopy()
{
    TTwoWayIniFile ini(m_file, ifmWrite);
    QCOMPARE(ini.ProcessF(u"S"_s, u"T"_s, u"tekst"_s), u"tekst"_s);
    QCOMPARE(ini.ProcessF(u"S"_s, u"I"_s, 5), 5);
    QCOMPARE(ini.ProcessF(u"S"_s, u"B"_s, true), true);
    QCOMPARE(ini.ProcessF(u"S"_s, u"D"_s, QDate(2010, 10, 1)), QDate(2010, 10, 1));
    // Each ProcessF call in write mode writes at once, so the file holds all four keys before the
    // mode changes.
    QCOMPARE(contentOf(m_file), QByteArray("[S]\r\nT=tekst\r\nI=5\r\nB=1\r\nD=2010-10-01\r\n"));

    // Mode is a public field; switching it lets the same object read back what it wrote.
    ini.Mode = ifmRead;
    QCOMPARE(ini.ProcessF(u"S"_s, u"T"_s, u"inny"_s), u"tekst"_s);
    QCOMPARE(ini.ProcessF(u"S"_s, u"I"_s, 1), 5);
    QCOMPARE(ini.ProcessF(u"S"_s, u"B"_s, false), true);
    QCOMPARE(ini.ProcessF(u"S"_s, u"D"_s, QDate()), QDate(2010, 10, 1));
    QCOMPARE(ini.ProcessF(u"S"_s, u"missing"_s, u"inny"_s), u"inny"_s);
    // A missing integer reads 0 and a missing boolean false, whatever value is passed.
    QCOMPARE(ini.ProcessF(u"S"_s, u"missing"_s, 1), 0);
    QCOMPARE(ini.ProcessF(u"S"_s, u"missing"_s, true), false);
}

void TestTwoWayIniFile::itemKeys_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::newRow("0") << 0 << u"Item_00"_s;
    QTest::newRow("7") << 7 << u"Item_07"_s;
    QTest::newRow("42") << 42 << u"Item_42"_s;
    // The index has at least two digits, zero-padded, and widens past 99.
    QTest::newRow("100 widens") << 100 << u"Item_100"_s;
}

void TestTwoWayIniFile::itemKeys()
{
    QFETCH(int, index);
    QFETCH(QString, key);
    QCOMPARE(TTwoWayIniFile::ItemKey(u"Item"_s, index), key);
}

void TestTwoWayIniFile::readItemsSkipsGapsAndClearsTheList()
{
    putContent(m_file,
        u"[L]\r\nItem_05=piąty\r\nItem_00=zero\r\nItem_5=short key\r\nItem_100=beyond\r\n"
        u"Other_01=other\r\n[M]\r\nItem_01=other section\r\n"_s);
    TTwoWayIniFile ini(m_file);
    QStringList items {u"stale"_s};
    ini.ProcessItems(u"L"_s, u"Item"_s, items);
    // Only keys with exactly two digits count, taken in index order with the gaps closed: Item_05
    // and Item_00 give zero then piąty, while Item_5, Item_100, Other_01 and section M are
    // ignored.
    QCOMPARE(items, QStringList({u"zero"_s, u"piąty"_s}));

    // Section and key names match in any letter case, and index 99 is still read.
    putContent(m_file, u"[l]\r\nITEM_99=last\r\nitem_03=three\r\n"_s);
    ini.ProcessItems(u"L"_s, u"Item"_s, items);
    QCOMPARE(items, QStringList({u"three"_s, u"last"_s}));

    putContent(m_file, u"[L]\r\nOther=1\r\n"_s);
    ini.ProcessItems(u"L"_s, u"Item"_s, items);
    // With no item keys in the section, the list ends up empty.
    QVERIFY(items.isEmpty());
}

void TestTwoWayIniFile::writeItemsLeavesLaterKeys()
{
    putContent(m_file, u"[L]\r\nItem_00=old0\r\nItem_01=old1\r\nItem_02=old2\r\n"_s);
    TTwoWayIniFile ini(m_file, ifmWrite);
    QStringList items {u"new0"_s, u"new1"_s};
    // Writing two items overwrites Item_00 and Item_01 and leaves Item_02 in place.
    ini.ProcessItems(u"L"_s, u"Item"_s, items);
    QCOMPARE(contentOf(m_file), QByteArray("[L]\r\nItem_00=new0\r\nItem_01=new1\r\nItem_02=old2\r\n"));

    ini.Mode = ifmRead;
    ini.ProcessItems(u"L"_s, u"Item"_s, items);
    // So reading back yields three items, including the old third one.
    QCOMPARE(items, QStringList({u"new0"_s, u"new1"_s, u"old2"_s}));
}

void TestTwoWayIniFile::unwritableFileThrows()
{
    TTwoWayIniFile ini(m_dir->filePath(u"no/such/folder/x.ini"_s), ifmWrite);
    int value = 1;
    // Write mode throws TError when the file cannot be written; read mode on the same path throws
    // nothing and resets the integer to 0.
    QVERIFY_THROWS_EXCEPTION(TError, ini.Process(u"S"_s, u"I"_s, value));
    ini.Mode = ifmRead;
    QVERIFY_THROWS_NO_EXCEPTION(ini.Process(u"S"_s, u"I"_s, value));
    QCOMPARE(value, 0);
}

QTEST_GUILESS_MAIN(TestTwoWayIniFile)
#include "TestTwoWayIniFile.moc"
