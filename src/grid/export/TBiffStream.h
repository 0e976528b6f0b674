#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

/// Record types of the BIFF8 workbook stream that TXlsWriter writes.
namespace BiffRecord {
constexpr quint16 Bof = 0x0809;
constexpr quint16 Eof = 0x000A;
constexpr quint16 CodePage = 0x0042;
constexpr quint16 Window1 = 0x003D;
constexpr quint16 DateMode = 0x0022;
constexpr quint16 Font = 0x0031;
constexpr quint16 Format = 0x041E;
constexpr quint16 Xf = 0x00E0;
constexpr quint16 Style = 0x0293;
constexpr quint16 BoundSheet = 0x0085;
constexpr quint16 Sst = 0x00FC;
constexpr quint16 Continue = 0x003C;
constexpr quint16 ExtSst = 0x00FF;
constexpr quint16 Index = 0x020B;
constexpr quint16 DefColWidth = 0x0055;
constexpr quint16 ColInfo = 0x007D;
constexpr quint16 Dimensions = 0x0200;
constexpr quint16 Row = 0x0208;
constexpr quint16 DbCell = 0x00D7;
constexpr quint16 LabelSst = 0x00FD;
constexpr quint16 Number = 0x0203;
constexpr quint16 Rk = 0x027E;
constexpr quint16 BoolErr = 0x0205;
constexpr quint16 Blank = 0x0201;
constexpr quint16 Window2 = 0x023E;
} // namespace BiffRecord

/// The little-endian body of one BIFF8 record.
class TBiffBody
{
public:
    TBiffBody& u8(quint8 value);
    TBiffBody& u16(quint16 value);
    TBiffBody& u32(quint32 value);
    TBiffBody& f64(double value);
    TBiffBody& bytes(const QByteArray& raw);
    /// A string with an 8-bit length (sheet and font names).
    TBiffBody& shortString(const QString& text);
    /// A string with a 16-bit length (number formats).
    TBiffBody& string(const QString& text);

    const QByteArray& data() const { return m_data; }
    qsizetype size() const { return m_data.size(); }

private:
    QByteArray m_data;
};

/// The workbook stream: a sequence of records, with the few forward references
/// (sheet offsets, index entries) patched once the target is written.
class TBiffStream
{
public:
    static constexpr int MaxRecordData = 8224;

    void record(quint16 type, const TBiffBody& body);
    qint64 position() const { return m_data.size(); }
    void patch32(qint64 at, quint32 value);
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

namespace BiffText {
/// BIFF8 stores a string "compressed" (one byte per character) when every
/// character is in Latin-1, otherwise as UTF-16.
bool isCompressible(QStringView text);
/// Appends the characters in the form the flag byte announces.
void appendChars(QByteArray& out, QStringView text, bool wide);
} // namespace BiffText

/// The shared string table: every distinct cell text once, cells refer to it by index.
class TSharedStrings
{
public:
    quint32 add(const QString& text);
    quint32 uniqueCount() const { return quint32(m_strings.size()); }
    quint32 totalCount() const { return m_total; }

    /// Writes SST with its CONTINUE records and the EXTSST index. A record holds
    /// at most 8224 bytes, so long tables and long strings are split; a string's
    /// header is never split and a continued string restarts with its flag byte.
    void write(TBiffStream& stream) const;

private:
    std::vector<QString> m_strings;
    QHash<QString, quint32> m_index;
    quint32 m_total = 0;
};
