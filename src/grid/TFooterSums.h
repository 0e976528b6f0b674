#pragma once

#include "database/dataset/TDataSet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

/// The summary line under a grid: per column a count or a sum, computed by the
/// dataset in SQL over the whole filtered set and kept as ready texts.
class TFooterSums
{
public:
    /// Adds or replaces the summary of `field`. An empty `format` takes the
    /// kind's default: counts as plain integers, time sums as hours:minutes:
    /// seconds, other sums with the field's display format or "# ##0.00"
    /// (floats) and "# ##0" (whole numbers).
    void set(const QString& field, TAggregate kind, const QString& format = {});
    void remove(const QString& field);
    bool has(const QString& field) const;
    QStringList fields() const;
    bool isEmpty() const { return m_items.isEmpty(); }

    /// Asks the dataset for every summary. A closed dataset, or one whose
    /// query fails, leaves the texts empty; the failure is returned as its
    /// message so that the caller decides whether to show it.
    QString refresh(const TDataSet& dataSet);
    /// The text under `field`; empty when it has none.
    QString text(const QString& field) const;

    /// One aggregate value as the footer writes it.
    static QString Text(const TFieldDef& field, TAggregate kind, const QVariant& value, const QString& format = {});
    /// A number of seconds as "hh:mm:ss" with hours past 23, by DurationText.
    static QString SecondsText(qlonglong seconds);

private:
    struct Item
    {
        QString field;
        TAggregate kind = TAggregate::Count;
        QString format;
        QString text;
    };
    qsizetype indexOf(const QString& field) const;

    QList<Item> m_items;
};
