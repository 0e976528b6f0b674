/*
 * Applies the rules of the work register's dataset. NewRecord fills date, state and mode only
 * where they are empty. BeforePost reads the state letter and clears the figures of C, D and U
 * entries. It gives a D entry the day's time and value from the parameters, and for a P entry it
 * checks worker, quantity, time and operation. It then stores the operation's rate and norm with
 * the figures from Compute. BeforePost starts a progress text through Go, and AfterPost,
 * PostError, refuse and the catch-all call Go with an empty text to end it.
 */
#include "database/rules/TWorkRules.h"

#include "common/CommonUtils.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/Progress.h"
#include "common/TClock.h"
#include "database/TDM.h"
#include "database/dataset/TDataSet.h"

#include <QTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kDate = u"Date"_s;
const QString kWorkerID = u"Worker_ID"_s;
const QString kState = u"State"_s;
const QString kOperationID = u"Operation_ID"_s;
const QString kTime = u"Time"_s;
const QString kRate = u"Rate"_s;
const QString kQuantity = u"Quantity"_s;
const QString kDefTime = u"DefTime"_s;
const QString kExpTime = u"ExpTime"_s;
const QString kProductivity = u"Productivity"_s;
const QString kValue = u"Value"_s;
const QString kCMod = u"CMod"_s;

// Null or an empty text is no value, while a text of blanks counts as one.
bool isEmptyValue(const QVariant& value)
{
    return value.isNull() || value.toString().isEmpty();
}

} // namespace

TWorkRules::TWorkRules(TDM& dm)
    : m_dm(dm)
{ }

void TWorkRules::NewRecord(TDataSet& work)
{
    // A value the window or the master link has put in already stays.
    if (work.IsNull(kDate))
        work.SetValue(kDate, TClock::today());
    // Defaults a new entry to state P, the piece-work entry that BeforePost checks and computes.
    if (isEmptyValue(work.Value(kState)))
        work.SetValue(kState, u"P"_s);
    // A P entry has its mode overwritten at save time with the mode BeforePost reads.
    if (isEmptyValue(work.Value(kCMod)))
        work.SetValue(kCMod, m_dm.CMod());
}

void TWorkRules::BeforePost(TDataSet& work)
{
    Go(u"Zapis do bazy"_s);
    try {
        const QString mode = m_dm.CMod();
        const QString letter = work.Value(kState).toString();
        if (letter.isEmpty())
            refuse(u"Proszę uzupełnić pole statusu."_s);
        // Entries in states C, D and U keep no piece-work figures and no mode.
        if (letter == u"C"_s || letter == u"D"_s || letter == u"U"_s)
            clearWorkFields(work);
        if (letter == u"D"_s) {
            // DTime is taken as minutes with any fraction dropped, so 480.9 gives 480. DRate is
            // stored as the value unchanged.
            const int minutes = static_cast<int>(std::trunc(m_dm.My->GetParamF(u"DTime"_s)));
            work.SetValue(kTime, CommonUtils::MinutesToTime(minutes));
            work.SetValue(kValue, m_dm.My->GetParamF(u"DRate"_s));
        }
        if (letter == u"P"_s)
            checkAndComputePieceWork(work, mode);
    } catch (const TAbort&) {
        throw; // the progress window is already hidden
    } catch (...) {
        Go(QString());
        throw;
    }
}

void TWorkRules::AfterPost(TDataSet&)
{
    Go(QString());
}

void TWorkRules::PostError(TDataSet&)
{
    Go(QString());
}

void TWorkRules::refuse(const QString& message, const QString& footer)
{
    ShowError(message, footer);
    Go(QString());
    throw TAbort();
}

void TWorkRules::clearWorkFields(TDataSet& work)
{
    for (const QString& field : {kQuantity, kTime, kRate, kDefTime, kExpTime, kProductivity, kValue, kCMod})
        work.SetValue(field, QVariant());
}

void TWorkRules::checkAndComputePieceWork(TDataSet& work, const QString& mode)
{
    // The checks run in order, so the user sees only the first missing item.
    if (isEmptyValue(work.Value(kWorkerID)))
        refuse(u"Proszę wybrać pracownika."_s);
    if (isEmptyValue(work.Value(kQuantity)))
        refuse(u"Proszę podać liczbę wykonanych czynności."_s);
    const qlonglong quantity = work.Value(kQuantity).toLongLong();
    // A count below one would give a negative or no expected time.
    if (quantity < 1)
        refuse(u"Liczba wykonanych czynności musi być większa od zera."_s);
    if (mode == u"M"_s && work.IsNull(kTime))
        refuse(u"Proszę podać czas wykonania czynności."_s);
    // Without an operation there is neither a norm nor a rate to pay by.
    if (isEmptyValue(work.Value(kOperationID)))
        refuse(u"Proszę wybrać czynność."_s);
    const TOperationRec op = m_dm.GetOperationData(work.Value(kOperationID).toLongLong());
    if (!op.Exists)
        refuse(u"Proszę wybrać czynność."_s);

    const int norm = CommonUtils::TimeToSeconds(op.Time);
    // A full day (86 400 s) is refused as well: ExpTime could not hold it.
    if (!ExpectedSeconds(quantity, norm))
        refuse(u"Czas oczekiwany czynności jest powyżej 24h."_s, u"Proszę poprawić dane."_s);

    const int actual = CommonUtils::TimeToSeconds(work.Value(kTime).toTime());
    const TPieceWorkFigures figures = Compute(mode, norm, op.Rate, quantity, actual);
    work.SetValue(kRate, op.Rate);
    work.SetValue(kDefTime, op.Time);
    // The cap keeps the expected seconds within the range of int.
    work.SetValue(kExpTime, CommonUtils::SecondsToTime(static_cast<int>(figures.ExpectedSeconds)));
    work.SetValue(kProductivity, figures.Productivity);
    work.SetValue(kValue, figures.Value);
    work.SetValue(kCMod, mode);
}

std::optional<qlonglong> TWorkRules::ExpectedSeconds(qlonglong quantity, int normSeconds)
{
    // A zero quantity or norm gives 0. A negative factor with no zero gives none.
    if (quantity <= 0 || normSeconds <= 0)
        return quantity == 0 || normSeconds == 0 ? std::optional<qlonglong>(0) : std::nullopt;
    // q × n > M exactly when q > M div n, and the division cannot overflow.
    if (quantity > kMaxExpectedSeconds / normSeconds)
        return std::nullopt;
    // With a 900 s norm the limit is 86 399 div 900 = 95, so 95 gives 85 500 s and 96 is refused.
    return quantity * normSeconds;
}

TPieceWorkFigures TWorkRules::Compute(
    const QString& mode, int normSeconds, double rate, qlonglong quantity, int actualSeconds)
{
    TPieceWorkFigures figures;
    figures.ExpectedSeconds = quantity * normSeconds;
    // A norm of zero leaves Productivity null.
    if (figures.ExpectedSeconds > 0) {
        // Exact integer division, halves to the even number: a binary ratio
        // (1.275 is 1.27499...) would round some true halves down, and the
        // database's PieceProductivity must give the same figure.
        const qlonglong scaled = static_cast<qlonglong>(actualSeconds) * 100;
        qlonglong q = scaled / figures.ExpectedSeconds;
        const qlonglong twice = 2 * (scaled - q * figures.ExpectedSeconds);
        // With 3000 s expected and 3825 s taken, q = 127 and the remainder is 1500. Twice that
        // equals 3000 and q is odd, so the result is 128. With 3795 s taken it stays 126.
        if (twice > figures.ExpectedSeconds || (twice == figures.ExpectedSeconds && q % 2 != 0))
            ++q;
        figures.Productivity = static_cast<int>(q);
    }
    // The pay for one execution is the norm in minutes times the rate.
    const long double oneExecution = static_cast<long double>(normSeconds) * rate / 60;
    // M multiplies the unrounded amount by the quantity. O first passes one execution through
    // RoundDecimals with 2. Any other mode leaves Value at 0.
    if (mode == u"M"_s)
        figures.Value = static_cast<double>(oneExecution * quantity);
    else if (mode == u"O"_s)
        figures.Value = static_cast<double>(
            static_cast<long double>(CommonUtils::RoundDecimals(2, static_cast<double>(oneExecution))) * quantity);
    return figures;
}
