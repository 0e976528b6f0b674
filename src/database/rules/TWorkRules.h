#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class TDM;
class TDataSet;

/// What a piece-work entry comes to: filled by TWorkRules::Compute from the
/// operation's norm and rate, the quantity and the time the worker took.
struct TPieceWorkFigures
{
    qlonglong ExpectedSeconds = 0; ///< quantity × norm
    QVariant Productivity; ///< int per cent; null when nothing is expected (a norm of 00:00:00)
    double Value = 0;
};

/// The rules of the work register's dataset (mtWork): the defaults of a new
/// entry, the checks of a piece-work entry and its norm, productivity and value
/// under the payment mode in force, and the clearing of day-state entries.
///
/// A refusal shows the error dialog, hides the progress window and throws
/// TAbort, so the row stays in Edit or Insert with the user's values.
class TWorkRules
{
public:
    /// The data module is borrowed (its CMod, Param store and lookups).
    explicit TWorkRules(TDM& dm);

    void NewRecord(TDataSet& work);
    void BeforePost(TDataSet& work);
    void AfterPost(TDataSet& work);
    /// The save failed after BeforePost (a database error): hides the progress window.
    void PostError(TDataSet& work);

    /// Longest expected time an entry may have: a full day is no time of day.
    static constexpr int kMaxExpectedSeconds = 86399;

    /// quantity × norm in seconds when it is at most kMaxExpectedSeconds; none
    /// when it is more, however large the quantity (the product is never formed
    /// where it could overflow), and none for a negative factor. A zero factor gives 0.
    static std::optional<qlonglong> ExpectedSeconds(qlonglong quantity, int normSeconds);

    /// The arithmetic of one piece-work entry under `mode` ("M", "O"; anything
    /// else values it 0), for a quantity and norm that ExpectedSeconds accepts.
    /// Productivity is the time taken over the expected time in whole per cent,
    /// exact halves to the even neighbour.
    static TPieceWorkFigures Compute(
        const QString& mode, int normSeconds, double rate, qlonglong quantity, int actualSeconds);

private:
    [[noreturn]] void refuse(const QString& message, const QString& footer = {});
    void clearWorkFields(TDataSet& work);
    void checkAndComputePieceWork(TDataSet& work, const QString& mode);

    TDM& m_dm;
};
