/*
 * Keeps a list of texts, each cut to 255 bytes of cp1250 on the way in, and splits or joins them
 * by a separator. Add, Sev, the constructor and SetSep all pass their text through ShortString.
 * The three Explode methods fill the list only through Add, so the length rule holds for every
 * element. Get and Sev check positions and throw TError when a position is out of range.
 */
#include "common/TStrArr.h"

#include "common/Cp1250.h"
#include "common/Errors.h"

using namespace Qt::StringLiterals;

namespace {

// What survives a 255-character cp1250 string field.
QString ShortString(const QString& text)
{
    // The cut counts encoded bytes, not QString characters. Decoding again gives exactly what a
    // 255-byte cp1250 field would hand back.
    return Cp1250::decode(Cp1250::encode(text).left(255));
}

[[noreturn]] void ThrowRangeError()
{
    throw TError(u"Błąd zakresu."_s);
}

// Drops the surrounding quotes of a quoted field and undoubles inner quotes.
QString Unquote(const QString& field, const QString& quote)
{
    // A field with no quote in it comes back untouched. The quoted field "x""y" loses its outer
    // quotes, and its doubled inner quote becomes one, giving x"y.
    if (quote.isEmpty() || !field.contains(quote))
        return field;
    QString inner = field.size() < 2 ? QString() : field.mid(1, field.size() - 2);
    inner.replace(u"\"\""_s, u"\""_s);
    return inner;
}

} // namespace

TStrArr::TStrArr(const QString& separator)
    : m_separator(ShortString(separator))
    , m_quote(u"\""_s)
{ }

void TStrArr::SetSep(const QString& separator)
{
    m_separator = ShortString(separator);
}

void TStrArr::Clear()
{
    m_arr.clear();
}

int TStrArr::Count() const
{
    return static_cast<int>(m_arr.size());
}

void TStrArr::Add(const QString& text)
{
    m_arr.append(ShortString(text));
}

void TStrArr::Del()
{
    if (!m_arr.isEmpty())
        m_arr.removeLast();
}

QString TStrArr::Get(int n) const
{
    if (n < 0)
        ThrowRangeError();
    if (n >= Count())
        throw TError(u"Tablica ma tylko %1 elementów."_s.arg(Count()));
    return m_arr.at(n);
}

void TStrArr::Sev(int n, const QString& text)
{
    if (n < 0)
        ThrowRangeError();
    // Grows one empty element at a time. Sev(3, t) on an empty array leaves three empty texts
    // followed by t at position 3.
    while (Count() <= n)
        m_arr.append(QString());
    m_arr[n] = ShortString(text);
}

void TStrArr::Explode(const QString& text)
{
    if (text.isEmpty())
        return;
    Clear();
    qsizetype start = 0;
    if (!m_separator.isEmpty()) {
        // The first search starts at 0 and each later one just past the previous separator. With
        // "," the text a,b, finds separators at 1 and 3, adds a and b, and the final mid(4) adds
        // the empty third element.
        for (qsizetype p = text.indexOf(m_separator); p >= 0; p = text.indexOf(m_separator, start)) {
            Add(text.mid(start, p - start));
            start = p + 1;
        }
    }
    Add(text.mid(start));
}

void TStrArr::ExplodeCSV(const QString& text)
{
    Clear();
    const qsizetype last = text.size() - 1;
    qsizetype start = 0;
    int quotes = 0;
    // Trace a,b, with ",": the commas at 1 and 3 close a and b. The loop then ends on that comma,
    // so no empty third field is made. A field is added at the last character only when that
    // character is not a separator.
    for (qsizetype i = 0; i <= last; ++i) {
        const QStringView ch = QStringView(text).mid(i, 1);
        if (ch == m_quote) {
            ++quotes;
            if (i == last)
                Add(Unquote(text.mid(start, i - start + 1), m_quote));
        } else if (ch == m_separator) {
            // A separator inside an open quote belongs to the field.
            if (quotes % 2 == 0) {
                Add(Unquote(text.mid(start, i - start), m_quote));
                start = i + 1;
                // The quote count restarts with each field, so an odd count at a separator means a
                // quote is still open there.
                quotes = 0;
            }
        } else if (i == last) {
            Add(Unquote(text.mid(start, i - start + 1), m_quote));
        }
    }
}

void TStrArr::ExplodeByParenth(const QString& text, QChar opening, QChar closing)
{
    if (text.isEmpty())
        return;
    Clear();
    qsizetype start = 0;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == opening)
            ++depth;
        if (ch == closing) {
            --depth;
            if (depth == 0)
                Add(text.mid(start, i - start + 1));
            start = i + 1;
        }
    }
}

QString TStrArr::Implode(const QString& separator) const
{
    return Implode(0, Count() - 1, separator);
}

QString TStrArr::Implode(int from, int to, const QString& separator) const
{
    if (Count() < 2)
        return Get(0);
    // Either way the join uses a string, so a separator given here is not cut to 255 bytes.
    const QString sep = separator.isEmpty() ? m_separator : separator;
    QString result = Get(from);
    // The join counter is a signed byte.
    const auto fitsCounter = [](int value) { return value >= -128 && value <= 127; };
    if (!fitsCounter(from + 1) || !fitsCounter(to))
        ThrowRangeError();
    for (int i = from + 1; i <= to; ++i)
        result += sep + Get(i);
    return result;
}
