#pragma once

#include <QDate>
#include <QString>

class TDM;

/// Which whole tables a mass deletion empties.
struct TMassDeleteTables
{
    bool work = true;
    bool workers = true;
    bool products = true;
};

/// A checked range of work dates, both ends included.
struct TWorkDateRange
{
    QDate d1;
    QDate d2;
    /// "yyyy-MM-dd - yyyy-MM-dd", the footer of the questions and the notice.
    QString Text() const;
};

/// Empties tables or deletes the work entries of a date range, then refreshes
/// the data module's datasets. Both need the logged operator's write right
/// (TError otherwise, nothing deleted). The progress window shows the steps and
/// is hidden again on every way out.
class TMassDelete
{
public:
    explicit TMassDelete(TDM& dm);

    /// Reads two dates typed as "yyyy-MM-dd". Throws TError with a Polish message
    /// for an empty or impossible date and for an end before the start.
    static TWorkDateRange ParseRange(const QString& d1, const QString& d2);

    /// Throws TError (Polish) when the choice cannot be carried out: workers or
    /// products while Work keeps entries that would lose them. Asked before
    /// the user is asked to confirm.
    void CheckTables(const TMassDeleteTables& tables);
    /// Empties Work (with its day sums), Worker and Product with its
    /// operations, as chosen, in one transaction: a failure or a kill leaves
    /// every table as it was. The emptied tables then number from 1 again.
    /// Refused as CheckTables refuses, nothing deleted.
    void DeleteTables(const TMassDeleteTables& tables);
    /// Deletes the work entries dated d1..d2 in one transaction; returns how
    /// many went. A failure leaves every entry in place.
    int DeleteRange(const TWorkDateRange& range);

private:
    TDM& DM;
};
