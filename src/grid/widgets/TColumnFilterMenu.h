#pragma once

#include "database/dataset/TFieldDef.h"

#include <QDate>
#include <QList>
#include <QMenu>
#include <QVariant>

class TDataSet;

/// The drop-down of a column header: "(Wszystkie)", for date columns the
/// relative periods and the months that occur, then the column's values as
/// check items. Choosing an entry emits the condition for the dataset's column
/// filter (empty: no filter) with the values that are ticked afterwards.
class TColumnFilterMenu : public QMenu
{
    Q_OBJECT

public:
    /// `ticked` are the values chosen before (a null variant stands for the
    /// empty value). The dataset is only read; "today" comes from TClock.
    TColumnFilterMenu(
        const TDataSet& dataSet, const TFieldDef& field, const QList<QVariant>& ticked, QWidget* parent = nullptr);

    /// The value entries' text: dates yyyy-MM-dd, times hh:mm:ss, "(Puste)" for empty.
    static QString ValueCaption(const TFieldDef& field, const QVariant& value);

signals:
    void conditionChosen(const QString& condition, const QList<QVariant>& ticked);

private:
    void addDateEntries(const QList<QVariant>& values);
    void toggle(const QVariant& value, bool on);

    TFieldDef m_field;
    QList<QVariant> m_ticked;
};
