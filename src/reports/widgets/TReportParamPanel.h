#pragma once

#include "reports/browser/TReportParams.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class TReportCatalog;

/// The parameter controls of the report chosen in the report browser, one
/// per parameter in order, built from the declared type and the parameter's
/// hint: a date field (typed dd.mm.rrrr, rrrr-mm-dd or digits, or picked in
/// its calendar), a text field, a check box, a drop-down list of the
/// hint's choices or a number field. A parameter of another type gets a
/// plain text field whose tooltip says why.
class TReportParamPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TReportParamPanel(QWidget* parent = nullptr);

    /// Removes the controls of the previous report and builds the new ones;
    /// the catalogue supplies hints and choice lists. Database errors pass through.
    void Build(const QList<TReportParam>& params, const TReportCatalog& catalog);
    void Clear();

    /// The label of the last date field or drop-down list that holds no
    /// value; empty when every one holds one.
    QString MissingValueLabel() const;
    /// Every date field holds a date (then shown as "yyyy-MM-dd") or nothing;
    /// otherwise the error dialog says which text is no date and why, that
    /// field takes the focus, and false.
    bool CheckTypedDates();
    /// The values to bind, by parameter name, in order.
    QList<QPair<QString, QVariant>> Values() const;
    /// The `LastVal` texts, by parameter name, in order.
    QList<QPair<QString, QString>> LastValues() const;
    /// The parameters that got a plain text field, with the reason, one a line.
    QStringList Problems() const;

    /// The control of the i-th parameter (for tests and focus).
    QWidget* Control(int i) const;
    int Count() const { return int(m_items.size()); }

signals:
    /// Enter in a parameter control: the report is to run.
    void runRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TItem
    {
        TReportParam param;
        TParamDesc desc;
        QWidget* edit = nullptr;
        QLabel* caption = nullptr;
    };
    QList<TItem> m_items;
};
