#pragma once

#include "common/TIntArr.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QVariant>

class TDataSet;

/// The rows of a dataset whose first field is an integer identifier, with a
/// tick column in front (column 0, "Zaznacz"); column c > 0 is field c - 1.
///
/// Ticks are kept by identifier, so they survive the dataset reading its rows
/// again (a filter switched on or off). The dataset is borrowed; its rows are
/// read whole (selection lists are short) each time it reads them again.
class TMultiSelModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TMultiSelModel(QObject* parent = nullptr);

    /// Binds the dataset (nullptr unbinds) and drops every tick.
    void setDataSet(TDataSet* dataSet);
    TDataSet* dataSet() const { return m_dataSet; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    qint32 idAt(int row) const { return m_ids.at(row); }
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    void toggle(int row) { setTicked(row, !isTicked(row)); }
    void setAllTicked(bool ticked);
    /// Ticked rows among the rows held (hidden ones included).
    int tickedCount() const;
    /// The ticked identifiers in row order.
    TIntArr Collect() const;
    /// Ticks the first row of each identifier; unknown ones are skipped, no tick is cleared.
    void Tick(const TIntArr& ids);

    /// Text fields (for word-wrapping cells).
    bool isTextColumn(int column) const;

signals:
    void ticksChanged();

private:
    void reload();

    QPointer<TDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    QList<qint32> m_ids;
    QList<QList<QString>> m_texts; ///< display texts per row and field
    QSet<qint32> m_ticked;
};
