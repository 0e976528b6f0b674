#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

class QIODevice;

/// Buffered UTF-8 output of the text formats. Every failure of the device is
/// thrown as TError naming the file (when the device is a file), so a full disk
/// stops the export at once instead of leaving it to run on.
class TExportStream
{
public:
    /// The device is borrowed and must be open for writing.
    explicit TExportStream(QIODevice& device);
    TExportStream(const TExportStream&) = delete;
    TExportStream& operator=(const TExportStream&) = delete;

    TExportStream& operator<<(QStringView text);
    TExportStream& operator<<(const QString& text) { return *this << QStringView(text); }
    TExportStream& operator<<(const char16_t* text) { return *this << QStringView(text); }
    void writeBytes(const QByteArray& bytes);
    /// Hands the rest of the buffer to the device; the writers call it at the end.
    void finish();

    /// The "cannot write" error for a device, naming its file when it has one.
    [[noreturn]] static void ThrowWriteError(const QIODevice& device);

private:
    void flushBuffer();

    QIODevice& m_device;
    QByteArray m_buffer;
};

/// Drops the characters XML 1.0 does not allow (control characters other than
/// tab and line breaks, lone surrogates, U+FFFE/U+FFFF), which browsers and
/// parsers refuse.
QString ExportCleanText(const QString& text);
/// A text for a spreadsheet cell: cleaned as above, every line break made the
/// single LF that Excel uses inside a cell.
QString ExportSheetText(const QString& text);
/// Escapes & < > " ' for element text and attribute values.
QString ExportEscapeMarkup(const QString& text);
/// Cleaned, then escaped: a text ready for an HTML or XML document.
QString ExportMarkupText(const QString& text);
