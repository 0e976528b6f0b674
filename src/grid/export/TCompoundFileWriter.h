#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

/// Writes an OLE2 compound file (version 3, 512-byte sectors) holding a single
/// stream below the root storage, which is all an Excel 97–2003 workbook needs.
///
/// Streams shorter than the 4096-byte mini-stream cutoff would have to live in
/// the mini stream; instead the stream is padded with zero bytes to 4096, so it
/// always sits in regular sectors and the file needs no mini FAT. Readers of a
/// BIFF workbook stop at the EOF records and never look at the padding.
///
/// The FAT grows as needed: its first 109 sector numbers sit in the header, the
/// rest in chained DIFAT sectors, so streams of any size up to 4 GB are written.
class TCompoundFileWriter
{
public:
    static constexpr int SectorSize = 512;
    static constexpr int MiniStreamCutoff = 4096;

    /// Writes the whole file to `device` (open for writing) from its current
    /// position. `streamName` has at most 31 UTF-16 characters.
    /// Throws TError when the device refuses the data.
    static void write(QIODevice& device, const QString& streamName, const QByteArray& stream);

    /// Sector counts of the file that write() produces for a stream of `streamSize` bytes.
    struct Layout
    {
        quint32 streamSectors = 0;
        quint32 fatSectors = 0;
        quint32 difatSectors = 0;
        quint32 totalSectors() const { return fatSectors + difatSectors + 1 + streamSectors; }
    };
    static Layout layoutFor(qint64 streamSize);
};
