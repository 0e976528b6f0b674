/*
 * Wraps one byte stream in a compound file. In file order it writes a header sector, the FAT
 * sectors, any DIFAT sectors, one directory sector with a root entry and the single named stream,
 * and then the stream's sectors. layoutFor sizes all of these before anything is written. write
 * emits them strictly in that order, each through writeAll, so a short write throws TError. The
 * stream is padded up to the mini-stream cutoff, so it lives in regular sectors, no mini FAT is
 * needed, and the directory records the padded size.
 */
#include "TCompoundFileWriter.h"

#include "common/Errors.h"

#include <QFileDevice>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr int HeaderDifatEntries = 109;
// Each 4-byte FAT entry names the next sector of a chain, so one sector holds SectorSize / 4
// entries.
constexpr int EntriesPerSector = TCompoundFileWriter::SectorSize / 4;
constexpr int DifatEntriesPerSector = EntriesPerSector - 1; // the last one chains to the next DIFAT sector
constexpr int DirEntrySize = 128;

void put16(QByteArray& buffer, qsizetype at, quint16 value)
{
    qToLittleEndian(value, buffer.data() + at);
}

void put32(QByteArray& buffer, qsizetype at, quint32 value)
{
    qToLittleEndian(value, buffer.data() + at);
}

/// One 128-byte directory entry; unused entries keep an empty name and no links.
QByteArray dirEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    // The buffer starts zeroed, so fields not set below stay 0.
    QByteArray entry(DirEntrySize, '\0');
    for (qsizetype i = 0; i < name.size(); ++i)
        put16(entry, i * 2, name.at(i).unicode());
    // The name length is in bytes and includes the terminating null: "Root Entry" has 10
    // characters, giving 22.
    put16(entry, 64, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    entry[66] = char(type);
    entry[67] = type ? 1 : 0; // black: a tree of one node is trivially balanced
    // Neither entry has siblings; only the root's child link is used.
    put32(entry, 68, NoStream);
    put32(entry, 72, NoStream);
    put32(entry, 76, child);
    put32(entry, 116, start);
    put32(entry, 120, size);
    return entry;
}

void writeAll(QIODevice& device, const QByteArray& bytes)
{
    if (device.write(bytes) != bytes.size())
        throw TError(u"Nie można zapisać pliku XLS: %1"_s.arg(device.errorString()));
}

} // namespace

TCompoundFileWriter::Layout TCompoundFileWriter::layoutFor(qint64 streamSize)
{
    Layout layout;
    // A short stream is counted at the cutoff size, so its sector count matches the padding
    // written later.
    const qint64 padded = std::max<qint64>(streamSize, MiniStreamCutoff);
    layout.streamSectors = quint32((padded + SectorSize - 1) / SectorSize);
    // The FAT covers its own sectors and the DIFAT sectors too: grow until it fits.
    layout.fatSectors = 1;
    // Adding FAT sectors adds sectors the FAT must cover, so the count is recomputed until it
    // covers them; it only grows, so the loop ends.
    for (;;) {
        // The header holds the first 109 FAT sector numbers; only the rest need DIFAT sectors. For
        // example, 300 FAT sectors give (300-109+126)/127 = 2 DIFAT sectors.
        layout.difatSectors = layout.fatSectors > HeaderDifatEntries
            ? (layout.fatSectors - HeaderDifatEntries + DifatEntriesPerSector - 1) / DifatEntriesPerSector
            : 0;
        const quint32 needed = (layout.totalSectors() + EntriesPerSector - 1) / EntriesPerSector;
        if (needed <= layout.fatSectors)
            break;
        layout.fatSectors = needed;
    }
    return layout;
}

void TCompoundFileWriter::write(QIODevice& device, const QString& streamName, const QByteArray& stream)
{
    if (streamName.isEmpty() || streamName.size() > 31)
        throw TError(u"Nieprawidłowa nazwa strumienia: %1"_s.arg(streamName));
    // Sizes and sector numbers are 32-bit, so the stream plus one sector must fit below that
    // limit.
    if (quint64(stream.size()) > 0xFFFFFFFFull - SectorSize)
        throw TError(u"Skoroszyt jest za duży, by zapisać go w pliku XLS."_s);
    if (!device.isWritable())
        throw TError(u"Nie można zapisać pliku XLS: %1"_s.arg(device.errorString()));

    const Layout layout = layoutFor(stream.size());
    // Sectors in file order: FAT, DIFAT, directory, stream.
    const quint32 firstDifat = layout.fatSectors;
    const quint32 directorySector = firstDifat + layout.difatSectors;
    const quint32 firstStreamSector = directorySector + 1;
    const quint32 streamSize = quint32(std::max<qint64>(stream.size(), MiniStreamCutoff));

    QByteArray header(SectorSize, '\0');
    static constexpr unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), header.begin());
    put16(header, 24, 0x003E); // minor version
    put16(header, 26, 0x0003); // major version 3: 512-byte sectors
    put16(header, 28, 0xFFFE); // little-endian byte order mark
    put16(header, 30, 9); // sector shift: 2^9
    put16(header, 32, 6); // mini sector shift: 2^6
    put32(header, 44, layout.fatSectors);
    put32(header, 48, directorySector);
    put32(header, 56, MiniStreamCutoff);
    put32(header, 60, EndOfChain); // no mini FAT
    put32(header, 68, layout.difatSectors ? firstDifat : EndOfChain);
    put32(header, 72, layout.difatSectors);
    // FAT sectors come first in the file, so FAT sector i is sector i.
    for (int i = 0; i < HeaderDifatEntries; ++i)
        put32(header, 76 + i * 4, quint32(i) < layout.fatSectors ? quint32(i) : FreeSect);
    writeAll(device, header);

    // Filling with 0xFF makes every unlisted entry FreeSect.
    QByteArray fat(qsizetype(layout.fatSectors) * SectorSize, '\xFF');
    const auto setFat = [&fat](quint32 sector, quint32 value) { put32(fat, qsizetype(sector) * 4, value); };
    for (quint32 s = 0; s < layout.fatSectors; ++s)
        setFat(s, FatSect);
    for (quint32 s = firstDifat; s < directorySector; ++s)
        setFat(s, DifSect);
    // The directory is a chain of one sector.
    setFat(directorySector, EndOfChain);
    for (quint32 i = 0; i < layout.streamSectors; ++i)
        setFat(firstStreamSector + i, i + 1 < layout.streamSectors ? firstStreamSector + i + 1 : EndOfChain);
    writeAll(device, fat);

    for (quint32 d = 0; d < layout.difatSectors; ++d) {
        QByteArray difat(SectorSize, '\xFF');
        for (int i = 0; i < DifatEntriesPerSector; ++i) {
            // These entries continue the numbering after the header's 109.
            const quint32 fatIndex = HeaderDifatEntries + d * DifatEntriesPerSector + quint32(i);
            if (fatIndex < layout.fatSectors)
                put32(difat, i * 4, fatIndex);
        }
        // The last slot links to the next DIFAT sector, or ends the chain after the final one.
        put32(difat, DifatEntriesPerSector * 4, d + 1 < layout.difatSectors ? firstDifat + d + 1 : EndOfChain);
        writeAll(device, difat);
    }

    QByteArray directory;
    // The root's child is entry 1, the stream; the root itself holds no data.
    directory += dirEntry(u"Root Entry"_s, 5, 1, EndOfChain, 0);
    directory += dirEntry(streamName, 2, NoStream, firstStreamSector, streamSize);
    // A 512-byte sector holds four 128-byte entries, so two empty entries fill the sector.
    while (directory.size() < SectorSize)
        directory += dirEntry(QString(), 0, NoStream, 0, 0);
    writeAll(device, directory);

    writeAll(device, stream);
    // This pads to whole sectors; for a stream below the cutoff, it also covers the gap up to the
    // cutoff size.
    const qint64 padding = qint64(layout.streamSectors) * SectorSize - stream.size();
    if (padding > 0)
        writeAll(device, QByteArray(padding, '\0'));

    // A full disk often shows only when the buffered file is flushed.
    if (auto* file = qobject_cast<QFileDevice*>(&device); file && !file->flush())
        throw TError(u"Nie można zapisać pliku XLS: %1"_s.arg(file->errorString()));
}
