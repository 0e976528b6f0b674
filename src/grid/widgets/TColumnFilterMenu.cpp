/*
 * Builds a column header drop-down from the dataset's distinct values of one field and turns each
 * choice into a filter condition sent through conditionChosen. m_ticked carries the ticked values
 * from one toggle to the next, so each emission lists the whole selection. The all, period and
 * month entries send their condition with an empty ticked list.
 */
#include "grid/widgets/TColumnFilterMenu.h"

#include "common/TClock.h"
#include "database/dataset/TDataSet.h"
#include "grid/TFilterText.h"

#include <QSet>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

// Nulls equal only nulls. Other values match by QVariant comparison or by their string form, so an
// int 5 and a string "5" count as the same ticked value.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b || a.toString() == b.toString();
}

} // namespace

TColumnFilterMenu::TColumnFilterMenu(
    const TDataSet& dataSet, const TFieldDef& field, const QList<QVariant>& ticked, QWidget* parent)
    : QMenu(parent)
    , m_field(field)
    , m_ticked(ticked)
{
    setObjectName(u"columnFilterMenu"_s);
    QAction* all = addAction(u"(Wszystkie)"_s);
    all->setObjectName(u"filterAll"_s);
    // An empty condition with an empty ticked list clears the column's filter.
    connect(all, &QAction::triggered, this, [this] { emit conditionChosen({}, {}); });

    const QList<QVariant> values = dataSet.DistinctValues(field.name);
    if (field.kind == TFieldKind::Date)
        addDateEntries(values);
    addSeparator();
    int n = 0;
    for (const QVariant& value : values) {
        QAction* entry = addAction(ValueCaption(field, value));
        entry->setObjectName(u"filterValue%1"_s.arg(n++));
        entry->setCheckable(true);
        // An entry starts checked when any earlier ticked value matches it by sameValue.
        const bool on
            = std::any_of(m_ticked.cbegin(), m_ticked.cend(), [&](const QVariant& t) { return sameValue(t, value); });
        entry->setChecked(on);
        connect(entry, &QAction::triggered, this, [this, value](bool checked) { toggle(value, checked); });
    }
}

QString TColumnFilterMenu::ValueCaption(const TFieldDef& field, const QVariant& value)
{
    if (value.isNull())
        return u"(Puste)"_s;
    switch (field.kind) {
    case TFieldKind::Date:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case TFieldKind::Time:
        // Time values not held as a QTime are shown as their plain string.
        return value.typeId() == QMetaType::QTime ? value.toTime().toString(u"HH:mm:ss"_s) : value.toString();
    case TFieldKind::Boolean:
        return value.toBool() ? u"Tak"_s : u"Nie"_s;
    default:
        return value.toString();
    }
}

void TColumnFilterMenu::addDateEntries(const QList<QVariant>& values)
{
    addSeparator();
    const QDate today = TClock::today();
    int n = 0;
    for (const TRelativePeriod period : AllRelativePeriods()) {
        QAction* entry = addAction(RelativePeriodCaption(period));
        entry->setObjectName(u"filterPeriod%1"_s.arg(n++));
        const auto range = RelativePeriodRange(period, today);
        connect(entry, &QAction::triggered, this, [this, range] {
            emit conditionChosen(TFilterText::DateRange(m_field.name, range.first, range.second), {});
        });
    }
    // Months that occur, newest first.
    QList<QDate> months;
    QSet<int> seen;
    for (const QVariant& value : values) {
        const QDate date = value.toDate();
        // The key is year*100+month, for example year 2013 and month 5 give 201305, so each month
        // is listed once however many of its days occur.
        if (!date.isValid() || seen.contains(date.year() * 100 + date.month()))
            continue;
        seen.insert(date.year() * 100 + date.month());
        months << QDate(date.year(), date.month(), 1);
    }
    std::sort(months.begin(), months.end(), std::greater<>());
    if (!months.isEmpty())
        addSeparator();
    for (const QDate& first : std::as_const(months)) {
        QAction* entry = addAction(MonthYearCaption(first.year(), first.month()));
        entry->setObjectName(u"filterMonth%1"_s.arg(first.toString(u"yyyyMM"_s)));
        // The day before the first of the next month is the month's last day, 28 to 31 as the
        // month has.
        const QDate last = first.addMonths(1).addDays(-1);
        connect(entry, &QAction::triggered, this,
            [this, first, last] { emit conditionChosen(TFilterText::DateRange(m_field.name, first, last), {}); });
    }
}

void TColumnFilterMenu::toggle(const QVariant& value, bool on)
{
    // The list is rebuilt without the value and then gets it again when on. Re-ticking does not
    // duplicate the value, and unticking removes every matching entry.
    QList<QVariant> ticked;
    for (const QVariant& t : std::as_const(m_ticked))
        if (!sameValue(t, value))
            ticked << t;
    if (on)
        ticked << value;
    QList<QVariant> plain;
    bool withNull = false;
    // A ticked null cannot go into the value list, so it becomes the withNull flag of the IN
    // condition.
    for (const QVariant& t : std::as_const(ticked)) {
        if (t.isNull())
            withNull = true;
        else
            plain << t;
    }
    m_ticked = ticked;
    emit conditionChosen(TFilterText::InList(m_field.name, plain, m_field.kind, withNull), ticked);
}
