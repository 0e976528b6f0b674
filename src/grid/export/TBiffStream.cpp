/*
 * Builds BIFF8 records byte by byte. TBiffBody appends little-endian fields. TBiffStream puts a
 * 4-byte type-and-length header in front of each body and keeps the growing stream, so earlier
 * offsets can be patched later. TSharedStrings collects distinct cell texts and writes them as SST
 * with CONTINUE records plus an EXTSST index. BiffText chooses one or two bytes per character for
 * each string.
 */
#include "TBiffStream.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

TBiffBody& TBiffBody::u8(quint8 value)
{
    m_data.append(char(value));
    return *this;
}

TBiffBody& TBiffBody::u16(quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    m_data.append(raw, 2);
    return *this;
}

TBiffBody& TBiffBody::u32(quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    m_data.append(raw, 4);
    return *this;
}

TBiffBody& TBiffBody::f64(double value)
{
    quint64 bits;
    // memcpy takes the double's bit pattern without type punning; those 8 bits are then written
    // little-endian.
    std::memcpy(&bits, &value, sizeof bits);
    char raw[8];
    qToLittleEndian(bits, raw);
    m_data.append(raw, 8);
    return *this;
}

TBiffBody& TBiffBody::bytes(const QByteArray& raw)
{
    m_data.append(raw);
    return *this;
}

TBiffBody& TBiffBody::shortString(const QString& text)
{
    const bool wide = !BiffText::isCompressible(text);
    // The length counts characters, not bytes; flag 1 marks UTF-16 characters.
    u8(quint8(text.size())).u8(wide ? 1 : 0);
    BiffText::appendChars(m_data, text, wide);
    return *this;
}

TBiffBody& TBiffBody::string(const QString& text)
{
    const bool wide = !BiffText::isCompressible(text);
    u16(quint16(text.size())).u8(wide ? 1 : 0);
    BiffText::appendChars(m_data, text, wide);
    return *this;
}

void TBiffStream::record(quint16 type, const TBiffBody& body)
{
    // The length field is 16 bits; the limit is asserted only in debug builds.
    Q_ASSERT(body.size() <= MaxRecordData);
    char header[4];
    qToLittleEndian(type, header);
    qToLittleEndian(quint16(body.size()), header + 2);
    m_data.append(header, 4);
    m_data.append(body.data());
}

void TBiffStream::patch32(qint64 at, quint32 value)
{
    // Overwrites 4 bytes already in the stream in place; at must point inside it.
    qToLittleEndian(value, m_data.data() + at);
}

bool BiffText::isCompressible(QStringView text)
{
    // Every UTF-16 code unit below 0x100 fits one byte; an empty string counts as compressible.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

void BiffText::appendChars(QByteArray& out, QStringView text, bool wide)
{
    if (!wide) {
        for (QChar c : text)
            out.append(char(c.unicode()));
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + text.size() * 2);
    // Surrogate pairs are written as their two code units, which matches text.size().
    qToLittleEndian<quint16>(text.utf16(), text.size(), out.data() + start);
}

quint32 TSharedStrings::add(const QString& text)
{
    // Every call counts, duplicates included; SST needs both the total and the unique count.
    ++m_total;
    const auto found = m_index.constFind(text);
    if (found != m_index.cend())
        return *found;
    // The index is the insertion position, which is the order write emits strings in.
    const auto index = quint32(m_strings.size());
    m_strings.push_back(text);
    m_index.insert(text, index);
    return index;
}

void TSharedStrings::write(TBiffStream& stream) const
{
    constexpr int maxData = TBiffStream::MaxRecordData;
    // EXTSST lets a reader seek into the table: one entry per bucket, at most 128 buckets.
    const quint32 perBucket = std::max<quint32>(8, (uniqueCount() + 127) / 128);
    TBiffBody extSst;
    extSst.u16(quint16(perBucket));

    TBiffBody current;
    quint16 type = BiffRecord::Sst;
    // recordStart is where the current record's 4-byte header will land in the stream.
    qint64 recordStart = stream.position();
    const auto flush = [&] {
        stream.record(type, current);
        current = TBiffBody();
        // Only the first record is SST; every later piece is CONTINUE.
        type = BiffRecord::Continue;
        recordStart = stream.position();
    };

    current.u32(m_total).u32(uniqueCount());
    for (quint32 i = 0; i < uniqueCount(); ++i) {
        const QString& text = m_strings[i];
        const bool wide = !BiffText::isCompressible(text);
        const int charSize = wide ? 2 : 1;
        // The 3-byte header and the first character stay together.
        if (current.size() + 3 + (text.isEmpty() ? 0 : charSize) > maxData)
            flush();
        if (i % perBucket == 0) {
            // The 4 counts the record header; EXTSST stores the absolute offset and the offset
            // within the record.
            const qint64 offsetInRecord = 4 + current.size();
            extSst.u32(quint32(recordStart + offsetInRecord)).u16(quint16(offsetInRecord)).u16(0);
        }
        current.u16(quint16(text.size())).u8(wide ? 1 : 0);
        qsizetype done = 0;
        for (;;) {
            // Room is counted in whole characters, so a UTF-16 character is never split; at 8221
            // bytes used, a wide string gets room for 1.
            const qsizetype room = (maxData - current.size()) / charSize;
            const qsizetype count = std::min(room, text.size() - done);
            QByteArray chars;
            BiffText::appendChars(chars, QStringView(text).mid(done, count), wide);
            current.bytes(chars);
            done += count;
            if (done == text.size())
                break;
            flush();
            // After the split, the rest of the string is written with no length, only the flag
            // byte.
            current.u8(wide ? 1 : 0);
        }
    }
    // The last record is always written, even when it holds only the counts.
    stream.record(type, current);
    stream.record(BiffRecord::ExtSst, extSst);
}
