// The layouts about products: execution, detailed execution and the work card.

#include "reports/TReportLayouts.h"

#include "common/TMoney.h"
#include "reports/engine/TReportFormat.h"

using namespace Qt::StringLiterals;
using namespace TReportPageFrame;
namespace F = TReportFormat;

namespace TReportLayouts {

// One shaded line per operation row, then a totals bar with the row count, the summed time, norm
// and amount. Quantity is not totalled here.
TReportDocument RaportWykonaniaProduktu(const TReportData& data, TReportProgress* progress)
{
    const QList<TReportColumn> cols {{u"#"_s, 0.06, 0.24, kRight}, {u"Czynność"_s, 0.36, 2.34, kLeft},
        {u"Ilość"_s, 2.70, 0.63, kRight}, {u"Czas"_s, 3.40, 0.63, kRight}, {u"Z norm"_s, 4.15, 0.63, kRight},
        {u"Wydajność"_s, 4.90, 0.63, kCentre, kRight}, {u"Kwota"_s, 5.54, 0.83, kRight}};
    const TReportHeaderValues& p = data.params;
    TReportBuilder b
        = Pages({u"Raport wykonania produktu"_s, p.value(u"Product"_s), RangeText(p), false, cols}, p, progress);

    const TResultSet& r = data.rows;
    // Column indices are looked up by name once, before the loop.
    const qsizetype cNumer = Column(r, u"Numer"_s), cCzynnosc = Column(r, u"Czynność"_s),
                    cIlosc = Column(r, u"Ilość"_s), cCzasS = Column(r, u"CzasS"_s), cZNormS = Column(r, u"ZNormS"_s),
                    cWyd = Column(r, u"Wydajność"_s), cKwota = Column(r, u"Kwota"_s);
    qlonglong seconds = 0, norm = 0;
    qlonglong amount = 0; // grosze: the sum of the amounts as printed
    for (qsizetype i = 0; i < r.rowCount(); ++i) {
        const QList<QVariant>& row = r.rows[i];
        // Room for a whole row is made before anything is drawn on it.
        b.Need(kRowHeight);
        // Alternate picks the fill from the row index, so neighbouring rows differ.
        b.Fill(0, TReportDocument::kRegionWidth, kRowHeight, Alternate(i));
        Cell(b, cols[0], row[cNumer].toString());
        Cell(b, cols[1], row[cCzynnosc].toString());
        Cell(b, cols[2], F::Count(row[cIlosc]));
        Cell(b, cols[3], F::Hours(row[cCzasS]));
        Cell(b, cols[4], F::Hours(row[cZNormS]));
        Cell(b, cols[5], F::Percent(row[cWyd]));
        Cell(b, cols[6], F::Money(row[cKwota]));
        b.Advance(kRowHeight);
        // Time and norm are summed from the raw second columns, not from the formatted text.
        seconds += row[cCzasS].toLongLong();
        norm += row[cZNormS].toLongLong();
        // Amounts add up as whole grosze and convert back only for the total: 0.10 and 0.20 give
        // 10 + 20 = 30 grosze, printed as 0.30.
        amount += TMoney::Grosze(row[cKwota].toDouble());
    }
    TotalsBar(b, kTotalsGrey);
    Cell(b, cols[0], QString::number(r.rowCount()), 7, false, kTotalsHeight);
    Cell(b, cols[3], F::Hours(seconds), 7, false, kTotalsHeight);
    Cell(b, cols[4], F::Hours(norm), 7, false, kTotalsHeight);
    Cell(b, cols[6], F::Money(TMoney::Amount(amount)), 7, false, kTotalsHeight);
    b.Advance(kTotalsHeight);
    return b.Finish(data.jobTitle);
}

// Groups the worker totals under each operation of the product. Each operation prints a heading,
// its workers and a subtotal bar.
TReportDocument RaportWykonaniaSzczegolowy(const TReportData& data, TReportProgress* progress)
{
    const QList<TReportColumn> opCols {{u"Numer"_s, 0.00, 0.35, kRight}, {u"Czynność"_s, 0.50, 2.83, kLeft},
        {u"Norma"_s, 3.52, 0.54, kRight}, {u"Stawka"_s, 4.16, 0.38, kRight}};
    const QList<TReportColumn> cols {{u"Pracownik"_s, 0.50, 2.38, kLeft}, {u"Czas"_s, 2.98, 0.54, kRight},
        {u"Z norm"_s, 3.52, 0.54, kRight}, {u"Stawka"_s, 4.16, 0.38, kRight}, {u"Ilość"_s, 4.65, 0.48, kRight},
        {u"Prod. [%]"_s, 5.43, 0.48, kCentre}, {u"Kwota"_s, 6.02, 0.48, kRight}};
    constexpr double kOpRow = 0.233;
    const TReportHeaderValues& p = data.params;
    // No page-wide column list is given: each operation prints its own labels.
    TReportBuilder b = Pages(
        {u"Raport wykonania produktu - szczegółowy"_s, p.value(u"Product"_s), RangeText(p), true, {}}, p, progress);

    const TResultSet& ops = data.rows;
    const qsizetype oID = Column(ops, u"ID"_s), oNumer = Column(ops, u"Numer"_s), oName = Column(ops, u"Name"_s),
                    oTime = Column(ops, u"Time"_s), oRate = Column(ops, u"Rate"_s);
    const TResultSet& w = data.detail;
    const qsizetype wOp = Column(w, u"Operation_ID"_s), wName = Column(w, u"Pracownik"_s),
                    wCzasS = Column(w, u"CzasS"_s), wZNormS = Column(w, u"ZNormS"_s), wStawka = Column(w, u"Stawka"_s),
                    wIlosc = Column(w, u"Ilosc"_s), wProd = Column(w, u"Produktywnosc"_s),
                    wKwota = Column(w, u"Kwota"_s);
    // The workers' rows cover every product; each operation takes its own, in the order they came.
    QHash<qlonglong, QList<qsizetype>> byOperation;
    // Example: detail rows 0 and 3 for operation 12 give byOperation[12] = {0, 3}. Operations of
    // other products are never looked up.
    for (qsizetype i = 0; i < w.rowCount(); ++i)
        byOperation[w.rows[i][wOp].toLongLong()].append(i);

    // The operation's heading: its labels, the operation itself and the
    // workers' column labels; again at the top of a page its rows go on to,
    // then marked as continued.
    const auto heading = [&](const QList<QVariant>& op, bool continued) {
        // The first two labels are bold.
        for (qsizetype c = 0; c < opCols.size(); ++c)
            b.Text(opCols[c].left, opCols[c].width, kHeaderHeight, opCols[c].label, TReportFont::Of(7, c < 2),
                opCols[c].align);
        b.Advance(kHeaderHeight);
        Cell(b, opCols[0], op[oNumer].toString(), 7, true, kOpRow);
        Cell(b, opCols[1], continued ? u"%1 (cd.)"_s.arg(op[oName].toString()) : op[oName].toString(), 7, true, kOpRow);
        Cell(b, opCols[2], F::Time(op[oTime]), 7, false, kOpRow);
        Cell(b, opCols[3], F::Rate(op[oRate]), 7, false, kOpRow);
        b.Advance(kOpRow);
        ColumnHeader(b, cols, 7, 0.5);
    };
    // Room for `height` more of the operation; on a new page its heading first.
    const auto needWithin = [&](const QList<QVariant>& op, double height) {
        // A page break is detected by comparing the page index before and after Need; the heading
        // is then repeated with "(cd.)".
        const qsizetype page = b.PageIndex();
        b.Need(height);
        if (b.PageIndex() != page)
            heading(op, true);
    };

    for (const QList<QVariant>& op : ops.rows) {
        // The operation's heading stays together with its first worker.
        b.Need(kHeaderHeight + kOpRow + kHeaderHeight + 0.03 + kRowHeight);
        heading(op, false);
        qlonglong seconds = 0, norm = 0, quantity = 0;
        qlonglong amount = 0; // grosze: the sum of the amounts as printed
        // An operation without workers gets an empty list: just its heading and zero totals.
        for (const qsizetype i : byOperation.value(op[oID].toLongLong())) {
            const QList<QVariant>& row = w.rows[i];
            needWithin(op, kRowHeight);
            Cell(b, cols[0], row[wName].toString());
            Cell(b, cols[1], F::Hours(row[wCzasS]));
            Cell(b, cols[2], F::Hours(row[wZNormS]));
            Cell(b, cols[3], F::Rate(row[wStawka]));
            Cell(b, cols[4], F::Count(row[wIlosc]));
            // A null productivity prints as an empty cell, not as 0.
            Cell(b, cols[5], row[wProd].isNull() ? QString() : QString::number(row[wProd].toLongLong()));
            Cell(b, cols[6], F::Amount(row[wKwota]));
            b.Advance(kRowHeight);
            seconds += row[wCzasS].toLongLong();
            norm += row[wZNormS].toLongLong();
            quantity += row[wIlosc].toLongLong();
            amount += TMoney::Grosze(row[wKwota].toDouble());
        }
        // The subtotal may move to a new page, and then it too follows a repeated heading.
        needWithin(op, kTotalsHeight + 0.02);
        TotalsBar(b, kTitleGrey, 0.5);
        Cell(b, cols[1], F::Hours(seconds), 7, false, kTotalsHeight);
        Cell(b, cols[2], F::Hours(norm), 7, false, kTotalsHeight);
        Cell(b, cols[4], F::Count(quantity), 7, false, kTotalsHeight);
        Cell(b, cols[6], F::Money(TMoney::Amount(amount)), 7, false, kTotalsHeight);
        // The extra 0.08 separates one operation from the next.
        b.Advance(kTotalsHeight + 0.08);
    }
    return b.Finish(data.jobTitle);
}

// The product card lists the operations with rate, time and amount, headed by the product's date
// instead of a range. The totals give the row count, the time and the amount.
TReportDocument RaportKartaProduktu(const TReportData& data, TReportProgress* progress)
{
    const QList<TReportColumn> cols {{u"#"_s, 0.06, 0.24, kRight}, {u"Operacja"_s, 0.36, 2.34, kLeft},
        {u"Stawka"_s, 2.70, 0.63, kRight}, {u"Czas"_s, 3.40, 0.63, kRight}, {u"Kwota"_s, 5.54, 0.83, kRight}};
    const TReportHeaderValues& p = data.params;
    TReportBuilder b
        = Pages({u"Raport - karta produktu"_s, p.value(u"Product"_s), p.value(u"Date"_s), false, cols}, p, progress);

    const TResultSet& r = data.rows;
    const qsizetype cNumer = Column(r, u"Numer"_s), cOperacja = Column(r, u"Operacja"_s),
                    cStawka = Column(r, u"Stawka"_s), cCzas = Column(r, u"Czas"_s), cCzasS = Column(r, u"CzasS"_s),
                    cKwota = Column(r, u"Kwota"_s);
    qlonglong seconds = 0;
    qlonglong amount = 0; // grosze: the sum of the amounts as printed
    for (qsizetype i = 0; i < r.rowCount(); ++i) {
        const QList<QVariant>& row = r.rows[i];
        b.Need(kRowHeight);
        b.Fill(0, TReportDocument::kRegionWidth, kRowHeight, Alternate(i));
        Cell(b, cols[0], row[cNumer].toString());
        Cell(b, cols[1], row[cOperacja].toString());
        Cell(b, cols[2], F::Rate(row[cStawka]));
        // The time prints from Czas, but the total sums the CzasS seconds.
        Cell(b, cols[3], F::Time(row[cCzas]));
        Cell(b, cols[4], F::Money(row[cKwota]));
        b.Advance(kRowHeight);
        seconds += row[cCzasS].toLongLong();
        // Summed in grosze, like the execution report.
        amount += TMoney::Grosze(row[cKwota].toDouble());
    }
    TotalsBar(b, kTotalsGrey);
    Cell(b, cols[0], QString::number(r.rowCount()), 7, false, kTotalsHeight);
    Cell(b, cols[3], F::Hours(seconds), 7, false, kTotalsHeight);
    Cell(b, cols[4], F::Money(TMoney::Amount(amount)), 7, false, kTotalsHeight);
    b.Advance(kTotalsHeight);
    return b.Finish(data.jobTitle);
}

} // namespace TReportLayouts
