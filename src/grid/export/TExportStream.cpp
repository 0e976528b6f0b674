/*
 * Text is encoded to UTF-8 and gathered in a byte buffer, which goes to the borrowed device once
 * it reaches 64 KiB; finish() sends the rest and flushes a file device's own buffer. Any short
 * write or failed flush throws through ThrowWriteError. The free functions prepare cell text: they
 * drop characters XML rejects, turn line breaks into LF for sheets, and escape markup.
 */
#include "grid/export/TExportStream.h"

#include "common/Errors.h"

#include <QDir>
#include <QFileDevice>
#include <QIODevice>

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype kFlushSize = 64 * 1024;
}

TExportStream::TExportStream(QIODevice& device)
    : m_device(device)
{
    // Sending happens only after an append reaches the flush size, so the buffer is given room for
    // that size plus some overflow.
    m_buffer.reserve(kFlushSize + 1024);
}

TExportStream& TExportStream::operator<<(QStringView text)
{
    writeBytes(text.toUtf8());
    return *this;
}

void TExportStream::writeBytes(const QByteArray& bytes)
{
    m_buffer += bytes;
    // A single append larger than 64 KiB is still sent in one write, together with whatever was
    // buffered before it.
    if (m_buffer.size() >= kFlushSize)
        flushBuffer();
}

void TExportStream::finish()
{
    flushBuffer();
    // A file keeps its own buffer: a full disk shows only when that is emptied.
    if (auto* file = qobject_cast<QFileDevice*>(&m_device); file && !file->flush())
        ThrowWriteError(m_device);
}

void TExportStream::flushBuffer()
{
    if (m_buffer.isEmpty())
        return;
    // A short write counts as a failure; the throw skips the clear, so the buffer keeps the unsent
    // bytes.
    if (m_device.write(m_buffer) != m_buffer.size())
        ThrowWriteError(m_device);
    m_buffer.clear();
}

void TExportStream::ThrowWriteError(const QIODevice& device)
{
    // A file device with an empty name gets the generic message rather than one naming a file.
    if (const auto* file = qobject_cast<const QFileDevice*>(&device); file && !file->fileName().isEmpty())
        throw TError(
            u"Nie można zapisać pliku \"%1\"."_s.arg(QDir::toNativeSeparators(file->fileName())), device.errorString());
    throw TError(u"Nie można zapisać eksportowanych danych."_s, device.errorString());
}

QString ExportCleanText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A surrogate pair is kept only when it is whole, and the low half is consumed with the
        // high one; a high surrogate with no low one after it is dropped.
        if (c.isHighSurrogate()) {
            if (i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            }
            continue;
        }
        if (c.isLowSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        out += c;
    }
    return out;
}

QString ExportSheetText(const QString& text)
{
    QString out = ExportCleanText(text);
    // CRLF is replaced first so that it becomes one LF rather than two: "a\r\nb" gives "a\nb", and
    // a lone "\r" then gives "\n".
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\r', u'\n');
    return out;
}

QString ExportEscapeMarkup(const QString& text)
{
    QString out;
    // An extra eighth is reserved because each escaped character grows to between four and six
    // characters.
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'\'':
            out += u"&#39;";
            break;
        case u'\r':
            // Parsers turn a bare CR into LF; the reference keeps it.
            out += u"&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString ExportMarkupText(const QString& text)
{
    // Cleaning happens before escaping, so the entities added by escaping are never cut apart by
    // the cleaning.
    return ExportEscapeMarkup(ExportCleanText(text));
}
