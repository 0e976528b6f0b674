#pragma once

#include "common/TIntArr.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QTableView;
class TDataSet;
class TMultiSelModel;
class TMultiSelProxy;
class TRecordNavigator;

/// A list of a dataset's rows (first field: an integer identifier) with a tick
/// in front of each: click or Space ticks a row, "Zaznacz/odznacz wszystko"
/// ticks all, "Pokaż zaznaczone" shows only the ticked ones. The host gets the
/// ticked identifiers as a TIntArr, and SetFilter narrows the dataset to them
/// while the host works. The frame shows no messages.
class TFrameMultiSel : public QWidget
{
    Q_OBJECT

public:
    explicit TFrameMultiSel(QWidget* parent = nullptr);

    /// Identifiers ticked at the last SetFilter.
    TIntArr Selected;
    /// The identifier field SetFilter filters the dataset by; empty: no filtering.
    QString AutoFilterField;
    TMultiSelFeedback Feedback;
    bool ShowID = false;
    /// Text columns wrap and rows grow to fit.
    bool UseMemoForStrings = false;

    /// Binds the (open) dataset, borrowed, builds the columns and drops every tick.
    void Run(TDataSet* ds);
    /// Selected := the ticked identifiers; filters the dataset to them (all rows
    /// when none) when AutoFilterField is set; then Feedback(Selected).
    void SetFilter();
    /// Switches the dataset's filter off and ticks Selected again.
    void ClearFilter();
    /// Ticks the first row of each identifier; never clears a tick.
    void SetSelected(const TIntArr& R);
    void Iterate(const TIterateFeedback& ItF) const;
    /// The ticked identifiers joined by ",".
    QString ProduceInString() const;
    /// Unbinds the dataset.
    void Off();

    void bRunClick();
    void cbFilterSelectedClick();
    void cbSelectAllPropertiesChange();

    QTableView* tv() const { return m_tv; }
    TMultiSelModel* model() const { return m_model; }
    QPushButton* bRun() const { return m_bRun; }

private:
    void tvCellClick(const QModelIndex& index);
    void tvKeySpace();
    void recount();
    void moveTo(int sourceRow);

    TMultiSelModel* m_model;
    TMultiSelProxy* m_proxy;
    QCheckBox* m_cbSelectAll;
    QCheckBox* m_cbFilterSelected;
    QLabel* m_lCnt;
    QPushButton* m_bRun;
    QTableView* m_tv;
    TRecordNavigator* m_navigator;
    bool m_selectAllAttached = false;
};
