#pragma once

#include <QString>
#include <QStringList>

/// An array of short texts with the splitting rules the report browser needs
/// for its parameter lists. Every element (and the separator) is kept as the
/// database would keep it: at most 255 characters of cp1250; longer texts are
/// cut and characters cp1250 cannot hold become "?".
///
/// Errors (position out of range, Implode beyond its counter) are thrown as TError.
class TStrArr
{
public:
    /// An empty array with that separator; the quote is one double-quote character.
    explicit TStrArr(const QString& separator);

    const QStringList& arr() const { return m_arr; }
    const QString& separator() const { return m_separator; }
    const QString& quote() const { return m_quote; }

    void SetSep(const QString& separator);
    void Clear();
    int Count() const;
    void Add(const QString& text);
    /// Removes the last element; an empty array stays empty.
    void Del();
    /// Throws "Tablica ma tylko %d elementów." at or beyond the end and a range
    /// error for a negative position.
    QString Get(int n) const;
    /// Stores the text at n, first growing the array with empty elements to n + 1.
    void Sev(int n, const QString& text);

    /// Splits at the separator (taken as one character wide); an empty text
    /// keeps the previous contents. "a,b," gives three elements, the last empty.
    void Explode(const QString& text);
    /// Splits one line of separated fields with quotes; a separator at the end
    /// closes the last field ("a,b," gives two elements). The separator must be
    /// one character.
    void ExplodeCSV(const QString& text);
    /// The bracketed groups of the text, each with the text before it:
    /// "x(a)y(b)z" gives "x(a)" and "y(b)". An empty text keeps the contents.
    void ExplodeByParenth(const QString& text, QChar opening, QChar closing);

    /// All elements joined; an empty separator means the array's own.
    QString Implode(const QString& separator = {}) const;
    /// Elements from..to joined (a single element when the array has fewer
    /// than two). Only positions up to 127 can be joined: the join counter is
    /// eight bits wide, and from + 1 or to outside -128..127 is a range error.
    QString Implode(int from, int to, const QString& separator) const;

private:
    QStringList m_arr;
    QString m_separator;
    QString m_quote;
};
