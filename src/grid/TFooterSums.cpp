/*
 * Keeps an ordered list of footer summaries, each holding a field, an aggregate kind, an optional
 * format and the last computed text. refresh clears the texts and asks the dataset for every
 * aggregate in one Aggregates call, in list order. It formats each result with Text. On any TError
 * it clears every text and returns the message. Field names are matched case-insensitively
 * throughout.
 */
#include "grid/TFooterSums.h"

#include "common/CommonUtils.h"
#include "common/Errors.h"
#include "common/TNumberFormat.h"

#include <QDate>
#include <QTime>

using namespace Qt::StringLiterals;

// Setting an existing field, in any letter case, replaces its entry and clears its text until the
// next refresh.
void TFooterSums::set(const QString& field, TAggregate kind, const QString& format)
{
    const qsizetype at = indexOf(field);
    if (at >= 0)
        m_items[at] = Item {field, kind, format, {}};
    else
        m_items.append(Item {field, kind, format, {}});
}

void TFooterSums::remove(const QString& field)
{
    const qsizetype at = indexOf(field);
    if (at >= 0)
        m_items.removeAt(at);
}

bool TFooterSums::has(const QString& field) const
{
    return indexOf(field) >= 0;
}

QStringList TFooterSums::fields() const
{
    QStringList names;
    for (const Item& item : m_items)
        names << item.field;
    return names;
}

QString TFooterSums::refresh(const TDataSet& dataSet)
{
    for (Item& item : m_items)
        item.text.clear();
    if (!dataSet.Active())
        return {};
    try {
        QList<QPair<QString, TAggregate>> wanted;
        for (const Item& item : std::as_const(m_items))
            wanted.append({item.field, item.kind});
        // Results are matched to items by position, in the order of the request.
        const QList<QVariant> values = dataSet.Aggregates(wanted);
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            Item& item = m_items[i];
            // requireIndex runs inside the try, so any TError it raises ends in the same catch as
            // a failed query.
            const qsizetype at = dataSet.Fields().requireIndex(item.field, dataSet.Name());
            // If the result list is short, value(i) yields a null QVariant, which Text shows as
            // empty, or as 0 for a count.
            item.text = Text(dataSet.Fields().at(at), item.kind, values.value(i), item.format);
        }
    } catch (const TError& e) {
        for (Item& item : m_items)
            item.text.clear();
        return e.message();
    }
    return {};
}

QString TFooterSums::text(const QString& field) const
{
    const qsizetype at = indexOf(field);
    return at < 0 ? QString() : m_items.at(at).text;
}

QString TFooterSums::Text(const TFieldDef& field, TAggregate kind, const QVariant& value, const QString& format)
{
    // A null count means no rows and shows as "0".
    if (kind == TAggregate::Count)
        return QString::number(value.isNull() ? 0 : value.toLongLong());
    if (value.isNull())
        return {};
    switch (field.kind) {
    case TFieldKind::Time:
        // A minimum or maximum arriving as a QTime shows as a clock time. Sums, which are counts
        // of seconds, go through SecondsText.
        if (kind != TAggregate::Sum && value.typeId() == QMetaType::QTime)
            return value.toTime().toString(u"HH:mm:ss"_s);
        return SecondsText(value.toLongLong());
    case TFieldKind::Date:
        return value.typeId() == QMetaType::QDate ? value.toDate().toString(u"yyyy-MM-dd"_s) : value.toString();
    case TFieldKind::Int64:
    case TFieldKind::Integer:
        // A whole number stays exact past a double's 15 digits.
        return TNumberFormat::FormatValue(value, format.isEmpty() ? u"# ##0"_s : format);
    case TFieldKind::Float: {
        QString pattern = format;
        // Precedence: the explicit format, then the field's display format, then the default.
        if (pattern.isEmpty())
            pattern = field.displayFormat.isEmpty() ? u"# ##0.00"_s : field.displayFormat;
        return TNumberFormat::FormatValue(value, pattern);
    }
    case TFieldKind::Text:
    case TFieldKind::FixedChar:
    case TFieldKind::Boolean:
        break;
    }
    return value.toString();
}

QString TFooterSums::SecondsText(qlonglong seconds)
{
    // DurationText truncates days × 24 step by step; a millisecond more keeps a
    // whole second from showing as the one before it after the division.
    const double days = (static_cast<double>(seconds) + (seconds < 0 ? -0.001 : 0.001)) / 86400.0;
    return CommonUtils::DurationText(QVariant(days));
}

qsizetype TFooterSums::indexOf(const QString& field) const
{
    // Case-insensitive; the first match wins.
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
