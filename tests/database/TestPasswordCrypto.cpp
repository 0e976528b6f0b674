/*
 * Pins the PasswordCrypto format. Key text is taken as cp1250 bytes and XOR-folded by position
 * modulo 16 into an AES-128 key. Data is encrypted with AES-128-ECB and PKCS#7 padding, empty data
 * is replaced by a fixed marker before encryption, and passwords are exchanged as upper-case hex.
 * OpenSslEcb serves as an independent reference and crafts blocks with broken padding, which
 * DecryptBytes must refuse with "Invalid data". Known hex values guard the format of passwords
 * already stored in INI files.
 */
#include "ErrorOf.h"
#include "common/Cp1250.h"
#include "common/Errors.h"
#include "database/PasswordCrypto.h"

#include <QRandomGenerator>
#include <QtTest>

#include <openssl/evp.h>

using namespace Qt::StringLiterals;
using namespace PasswordCrypto;

namespace {

// The key text an installation ships with (brenviks.conf), as a test value.
const QString kIniKey = u"brimtox$"_s;

// Plain AES-128-ECB straight from OpenSSL, as an independent reference and to
// craft blocks with a chosen (also broken) padding.
QByteArray OpenSslEcb(const QByteArray& data, const QByteArray& key, bool encrypt, bool padding)
{
    // The scope guard frees the context on every return path, including the early empty return
    // after a failed step.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const auto cleanup = qScopeGuard([ctx] { EVP_CIPHER_CTX_free(ctx); });
    // Leaves room for up to two more blocks beyond the input; padded encryption adds at most one
    // 16-byte block.
    QByteArray out(data.size() + 32, '\0');
    int n1 = 0;
    int n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // Any failing step yields an empty array, so a comparison against it fails instead of
    // crashing; with padding off, input that is not a multiple of 16 makes the final step fail.
    if (EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
            nullptr, encrypt ? 1 : 0)
            != 1
        || EVP_CIPHER_CTX_set_padding(ctx, padding ? 1 : 0) != 1
        || EVP_CipherUpdate(
               ctx, o, &n1, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<int>(data.size()))
            != 1
        || EVP_CipherFinal_ex(ctx, o + n1, &n2) != 1)
        return {};
    // Trims to the bytes actually written, for example 16 for a 5-byte padded input.
    out.truncate(n1 + n2);
    return out;
}

QString KeyTextOfBytes(const QByteArray& bytes)
{
    // Gives text whose cp1250 encoding returns the same bytes, so chosen key bytes can be fed to
    // FoldKey as text.
    return Cp1250::decode(bytes);
}

} // namespace

class TestPasswordCrypto : public QObject
{
    Q_OBJECT

private slots:
    void markerIsElevenFixedBytes();

    void foldKey_data();
    void foldKey();

    void fips197Vector();
    void knownPasswords_data();
    void knownPasswords();
    void matchesOpenSslPadding();

    void passwordLengths_data();
    void passwordLengths();
    void roundTrip_data();
    void roundTrip();
    void emptyInputs();
    void lowerCaseHexAccepted();
    void equalBlocksEncryptEqually();

    void padding_data();
    void padding();
    void wrongKeyIsInvalidData();
    void brokenLengthIsInvalidData();
    void nonHexIsConversionError();
};

void TestPasswordCrypto::markerIsElevenFixedBytes()
{
    // The marker is shorter than one block, so an empty password always encrypts to a single
    // 16-byte block.
    QCOMPARE(EmptyPasswordMarker().size(), 11);
    QCOMPARE(EmptyPasswordMarker(),
        QByteArray("\x00\x1B"
                   "BRV-EMPTY",
            11));
}

void TestPasswordCrypto::foldKey_data()
{
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QString() << QByteArray(16, '\0');
    QTest::newRow("brimtox$") << kIniKey << QByteArray("brimtox$").append(8, '\0');
    QTest::newRow("16 bytes") << u"0123456789abcdef"_s << QByteArray("0123456789abcdef");
    QByteArray wrapped("0123456789abcdef");
    // Characters 17 and 18 wrap round to positions 0 and 1 and are XOR-ed into them.
    wrapped[0] = static_cast<char>('0' ^ 'X');
    wrapped[1] = static_cast<char>('1' ^ 'Y');
    QTest::newRow("wraps round") << u"0123456789abcdefXY"_s << wrapped;
    // The same byte twice on one position cancels out.
    QByteArray cancelled(16, '\0');
    cancelled[1] = 'b';
    // The text has 17 characters: a at 0, b at 1, fourteen zero characters, then a at 16, which
    // wraps to 0 and cancels the first a, leaving only b at position 1.
    QTest::newRow("folds onto itself") << u"ab______________a"_s.replace(u'_', QChar(0)) << cancelled;
    // Key texts are cp1250: "ł" is 0xB3.
    QTest::newRow("polish letter") << u"ł"_s << QByteArray("\xB3").append(15, '\0');
}

void TestPasswordCrypto::foldKey()
{
    QFETCH(QString, keyText);
    QFETCH(QByteArray, expected);
    QCOMPARE(FoldKey(keyText), expected);
    // The QString and QByteArray overloads must agree, so the text overload folds the cp1250
    // encoding of its text.
    QCOMPARE(FoldKey(Cp1250::encode(keyText)), expected);
}

void TestPasswordCrypto::fips197Vector()
{
    // FIPS-197 appendix C.1: the key 00 01 .. 0F folds onto itself.
    QByteArray keyBytes;
    // Sixteen key bytes do not wrap, so folding leaves them unchanged and the standard's key is
    // used as is.
    for (int i = 0; i < 16; ++i)
        keyBytes.append(static_cast<char>(i));
    const QString keyText = KeyTextOfBytes(keyBytes);
    QCOMPARE(FoldKey(keyText), keyBytes);
    const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray encrypted = EncryptBytes(plain, keyText);
    // A full 16-byte input still gets padding, so two blocks come out.
    QCOMPARE(encrypted.size(), 32);
    QCOMPARE(encrypted.left(16), QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
    // The second block is a whole block of padding (sixteen 0x10).
    QCOMPARE(encrypted.mid(16), OpenSslEcb(QByteArray(16, '\x10'), keyBytes, true, false));
    QCOMPARE(DecryptBytes(encrypted, keyText), plain);
}

void TestPasswordCrypto::knownPasswords_data()
{
    // Computed with the openssl command line; they pin the marker and the
    // format of passwords already stored in INI files.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("hex");
    QTest::newRow("empty") << QString() << u"7A834495E14E9ADDB9207FC186549CD6"_s;
    QTest::newRow("tajne") << u"tajne"_s << u"2B7CEFC6ADCAE32FA88055301C5A824A"_s;
    QTest::newRow("hasło (cp1250)") << u"hasło"_s << u"9ACBC43385F37F22E1E08CACF065B5E1"_s;
    QTest::newRow("16 characters") << u"0123456789abcdef"_s
                                   << u"6AF1851991E69D76DDE39E9D7F25C356DB531F4CD0168CF4AFA2DBCA5ECF522E"_s;
}

void TestPasswordCrypto::knownPasswords()
{
    QFETCH(QString, password);
    QFETCH(QString, hex);
    // Both directions are checked, so decrypting the stored values gives back the original
    // passwords.
    QCOMPARE(EncryptPassword(password, kIniKey), hex);
    QCOMPARE(DecryptPassword(hex, kIniKey), password);
}

void TestPasswordCrypto::matchesOpenSslPadding()
{
    // Our padding is PKCS#7, so OpenSSL's padded mode must agree both ways.
    QRandomGenerator random(1797);
    const QString keyText = u"kopia zapasowa 2024"_s;
    const QByteArray key = FoldKey(keyText);
    // Lengths 1 to 70 cross the block boundaries at 16, 32, 48 and 64, where a full padding block
    // is added.
    for (int length = 1; length <= 70; ++length) {
        QByteArray plain(length, Qt::Uninitialized);
        for (char& c : plain)
            c = static_cast<char>(random.bounded(256));
        const QByteArray encrypted = EncryptBytes(plain, keyText);
        QCOMPARE(encrypted, OpenSslEcb(plain, key, true, true));
        QCOMPARE(OpenSslEcb(encrypted, key, false, true), plain);
        QCOMPARE(DecryptBytes(encrypted, keyText), plain);
    }
}

void TestPasswordCrypto::passwordLengths_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("hexLength");
    // Each cp1250 byte of ż becomes one plaintext byte, so hex length is 32 × (length / 16 + 1):
    // 17 gives 2 blocks and 64 digits, while 0 encrypts the 11-byte marker as one block and 32
    // digits.
    QTest::newRow("0") << 0 << 32;
    QTest::newRow("1") << 1 << 32;
    QTest::newRow("15") << 15 << 32;
    QTest::newRow("16") << 16 << 64;
    QTest::newRow("17") << 17 << 64;
    QTest::newRow("31") << 31 << 64;
    QTest::newRow("32") << 32 << 96;
}

void TestPasswordCrypto::passwordLengths()
{
    QFETCH(int, length);
    QFETCH(int, hexLength);
    const QString password(length, u'ż');
    const QString hex = EncryptPassword(password, kIniKey);
    QCOMPARE(hex.size(), hexLength);
    // Only upper-case hex digits are produced.
    QVERIFY(QRegularExpression(u"^[0-9A-F]+$"_s).match(hex).hasMatch());
    QCOMPARE(DecryptPassword(hex, kIniKey), password);
}

void TestPasswordCrypto::roundTrip_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QString>("keyText");
    QTest::newRow("text, empty key") << QByteArray("root") << QString();
    QTest::newRow("binary with zeros") << QByteArray("\x00\x01\x00\xFF\x10", 5) << u"x"_s;
    // A trailing 0x01 looks like padding, but real padding follows it, so the byte survives
    // decryption.
    QTest::newRow("ends like padding") << QByteArray("abc\x01") << u"key"_s;
    QTest::newRow("ends with a full pad") << QByteArray(16, '\x10') << u"key"_s;
    QTest::newRow("long key") << QByteArray("SELECT 1;\r\nSELECT 2;") << u"Zażółć gęślą jaźń 12345678901234"_s;
    // 100000 is a multiple of 16, so a whole padding block is added and 100016 bytes come out.
    QTest::newRow("large") << QByteArray(100000, 'q') << u"backup"_s;
    // The marker's own bytes read back as empty: that is how an empty password is kept.
    QTest::newRow("marker") << EmptyPasswordMarker() << u"key"_s;
}

void TestPasswordCrypto::roundTrip()
{
    QFETCH(QByteArray, plain);
    QFETCH(QString, keyText);
    const QByteArray encrypted = EncryptBytes(plain, keyText);
    // Ciphertext is whole blocks and always longer than the plain data, since at least one padding
    // byte is added.
    QCOMPARE(encrypted.size() % 16, 0);
    QVERIFY(encrypted.size() > plain.size());
    // Encrypting the marker itself decrypts to empty, just as encrypting empty data does.
    const QByteArray expected = plain == EmptyPasswordMarker() ? QByteArray() : plain;
    QCOMPARE(DecryptBytes(encrypted, keyText), expected);
    QCOMPARE(HexToBytes(BytesToHex(encrypted)), encrypted);
}

void TestPasswordCrypto::emptyInputs()
{
    // Empty plain bytes are encrypted as the marker.
    const QByteArray encrypted = EncryptBytes(QByteArray(), u"k"_s);
    // Empty data and the marker encrypt to the same bytes, so the two cannot be told apart after
    // encryption.
    QCOMPARE(encrypted, EncryptBytes(EmptyPasswordMarker(), u"k"_s));
    QCOMPARE(encrypted.size(), 16);
    QCOMPARE(DecryptBytes(encrypted, u"k"_s), QByteArray());
    QVERIFY(DecryptBytes(encrypted, u"k"_s).isEmpty());
    // Nothing to decrypt gives nothing.
    QCOMPARE(DecryptBytes(QByteArray(), u"k"_s), QByteArray());
    QCOMPARE(DecryptPassword(QString(), kIniKey), QString());
}

void TestPasswordCrypto::lowerCaseHexAccepted()
{
    const QString hex = EncryptPassword(u"Hasło123"_s, kIniKey);
    // Hex is accepted in lower case even though EncryptPassword writes upper case.
    QCOMPARE(DecryptPassword(hex.toLower(), kIniKey), u"Hasło123"_s);
    // An odd trailing character is ignored.
    QCOMPARE(DecryptPassword(hex + u"F"_s, kIniKey), u"Hasło123"_s);
}

void TestPasswordCrypto::equalBlocksEncryptEqually()
{
    const QByteArray block("ABCDEFGHIJKLMNOP");
    const QByteArray encrypted = EncryptBytes(block + block, u"key"_s);
    // Two data blocks plus one full padding block make 48 bytes.
    QCOMPARE(encrypted.size(), 48);
    // In ECB each block is encrypted alone, so equal plaintext blocks give equal ciphertext; the
    // third block holds padding and differs.
    QCOMPARE(encrypted.mid(0, 16), encrypted.mid(16, 16));
    QVERIFY(encrypted.mid(0, 16) != encrypted.mid(32, 16));
}

void TestPasswordCrypto::padding_data()
{
    // Raw last blocks (encrypted without padding by OpenSSL) and what comes out.
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("invalid");
    const QByteArray body("0123456789abc");
    // Every raw value is one or two blocks, so OpenSSL can encrypt it without padding; the last
    // byte is then read as the pad count, and a final 0x00 is accepted and removes nothing.
    QTest::newRow("0 removes nothing") << body + QByteArray("xy\x00", 3) << body + QByteArray("xy\x00", 3) << false;
    QTest::newRow("1 removes one") << body + QByteArray("xy\x01") << body + QByteArray("xy") << false;
    QTest::newRow("3 valid") << body + QByteArray("\x03\x03\x03") << body << false;
    QTest::newRow("16 valid") << QByteArray(16, '\x10') << QByteArray() << false;
    // The count is 3 but the third byte from the end is 0x02; every pad byte must equal the count.
    QTest::newRow("3 broken") << body + QByteArray("\x02\x03\x03") << QByteArray() << true;
    // The count is 2 but the byte before it is 0x01, so it is refused.
    QTest::newRow("2 broken") << body + QByteArray("x\x01\x02") << QByteArray() << true;
    // Counts above 16 can never be valid for one block and are refused.
    QTest::newRow("17 too big") << body + QByteArray("\x11\x11\x11") << QByteArray() << true;
    QTest::newRow("255 too big") << body + QByteArray("\xFF\xFF\xFF") << QByteArray() << true;
    // Over two blocks the second's padding may not reach into the first.
    QTest::newRow("two blocks, 16") << QByteArray(16, 'a') + QByteArray(16, '\x10') << QByteArray(16, 'a') << false;
}

void TestPasswordCrypto::padding()
{
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, expected);
    QFETCH(bool, invalid);
    const QString keyText = u"padding"_s;
    const QByteArray encrypted = OpenSslEcb(raw, FoldKey(keyText), true, false);
    // Without padding the ciphertext is exactly as long as the raw blocks.
    QCOMPARE(encrypted.size(), raw.size());
    if (invalid) {
        QCOMPARE(ErrorOf([&] { DecryptBytes(encrypted, keyText); }), u"Invalid data"_s);
    } else {
        QCOMPARE(DecryptBytes(encrypted, keyText), expected);
    }
}

void TestPasswordCrypto::wrongKeyIsInvalidData()
{
    const QByteArray encrypted = EncryptBytes(QByteArray("SELECT * FROM Work;"), u"dobre"_s);
    // With these fixed keys the decrypted last block has broken padding, which is reported as
    // "Invalid data".
    QCOMPARE(ErrorOf([&] { DecryptBytes(encrypted, u"złe"_s); }), u"Invalid data"_s);
    const QString hex = EncryptPassword(u"root"_s, kIniKey);
    QCOMPARE(ErrorOf([&] { DecryptPassword(hex, u"brimtox"_s); }), u"Invalid data"_s);
}

void TestPasswordCrypto::brokenLengthIsInvalidData()
{
    const QByteArray encrypted = EncryptBytes(QByteArray("abc"), u"k"_s);
    // Ciphertext whose length is not a multiple of 16 is refused: 15 bytes here, 17 bytes on the
    // next line.
    QCOMPARE(ErrorOf([&] { DecryptBytes(encrypted.left(15), u"k"_s); }), u"Invalid data"_s);
    QCOMPARE(ErrorOf([&] { DecryptBytes(encrypted + "x", u"k"_s); }), u"Invalid data"_s);
}

void TestPasswordCrypto::nonHexIsConversionError()
{
    const QString message = ErrorOf([] { DecryptPassword(u"7A038971B01M2GDWM1673KQ785132ZG4"_s, kIniKey); });
    // The hex is converted in pairs, and the message quotes the pair that failed, here the one
    // holding Z.
    QCOMPARE(message, u"\"Z6\" nie jest poprawną liczbą szesnastkową."_s);
    // A 0x prefix is not accepted as hex.
    QVERIFY(!ErrorOf([] { HexToBytes(u"0x12"_s); }).isEmpty());
    // BytesToHex keeps leading zero bytes and writes upper-case digits.
    QCOMPARE(BytesToHex(QByteArray("\x00\xAB\xFF", 3)), u"00ABFF"_s);
}

QTEST_MAIN(TestPasswordCrypto)
#include "TestPasswordCrypto.moc"
