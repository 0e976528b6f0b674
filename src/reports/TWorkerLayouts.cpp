// The layouts about workers: daily, monthly (kinds 2 and 7) and collective.

#include "reports/TReportLayouts.h"

#include "common/TMoney.h"
#include "reports/engine/TReportFormat.h"

#include <QDate>

using namespace Qt::StringLiterals;
using namespace TReportPageFrame;
namespace F = TReportFormat;

namespace TReportLayouts {

// Lists one worker's operations for one day, one row each. A totals bar follows with the row
// count, summed time, quantity and amount, then a line with the WorkTime, Standard and Division
// texts. Every column is resolved before the first row is drawn, so a missing one throws first.
TReportDocument RaportDziennyPracownika(const TReportData& data, TReportProgress* progress)
{
    const QList<TReportColumn> cols {{u"St."_s, 0.00, 0.16, kCentre}, {u"Produkt: Czynność"_s, 0.26, 2.44, kLeft},
        {u"Czas"_s, 2.70, 0.63, kRight}, {u"Ilość"_s, 3.33, 0.63, kRight}, {u"Stawka"_s, 3.96, 0.63, kRight},
        {u"Kwota"_s, 4.60, 0.63, kRight}, {u"Uwagi"_s, 5.33, 1.17, kLeft}};
    const TReportHeaderValues& p = data.params;
    TReportBuilder b
        = Pages({u"Raport dzienny pracownika"_s, p.value(u"Worker"_s), p.value(u"Date"_s), false, cols}, p, progress);

    const TResultSet& r = data.rows;
    const qsizetype cStatus = Column(r, u"Status"_s), cCzynnosc = Column(r, u"Czynnosc"_s),
                    cCzas = Column(r, u"Czas"_s), cIlosc = Column(r, u"Ilosc"_s), cStawka = Column(r, u"Stawka"_s),
                    cKwota = Column(r, u"Kwota"_s), cUwagi = Column(r, u"Uwagi"_s);
    // Time is summed in seconds here and printed in hours only in the totals bar.
    qlonglong seconds = 0, quantity = 0;
    qlonglong amount = 0; // grosze: the sum of the amounts as printed
    for (const QList<QVariant>& row : r.rows) {
        b.Need(kRowHeight);
        Cell(b, cols[0], row[cStatus].toString());
        Cell(b, cols[1], row[cCzynnosc].toString());
        Cell(b, cols[2], F::Time(row[cCzas]));
        Cell(b, cols[3], F::Count(row[cIlosc]));
        Cell(b, cols[4], F::Rate(row[cStawka]));
        Cell(b, cols[5], F::Amount(row[cKwota]));
        Cell(b, cols[6], row[cUwagi].toString());
        b.Advance(kRowHeight);
        seconds += F::Seconds(row[cCzas]);
        quantity += row[cIlosc].toLongLong();
        // Each amount is rounded to whole grosze before it is added, so the total equals the sum
        // of the rounded cells. Summing the doubles and rounding once could differ from the
        // printed cells by a grosz.
        amount += TMoney::Grosze(row[cKwota].toDouble());
    }
    // Reserves the bar and the 0.3 inch work-time line under it together, so the two start on the
    // same page.
    b.Need(kTotalsHeight + 0.3);
    TotalsBar(b, kTotalsGrey);
    // The number of rows is printed at the far left of the bar, under the St. column.
    b.Text(0.02, 0.5, kTotalsHeight, QString::number(r.rowCount()), TReportFont::Of(7), kLeft);
    Cell(b, cols[2], F::Hours(seconds), 7, false, kTotalsHeight);
    Cell(b, cols[3], F::Count(quantity), 7, false, kTotalsHeight);
    Cell(b, cols[5], F::Money(TMoney::Amount(amount)), 7, false, kTotalsHeight);
    b.Advance(kTotalsHeight + 0.06);
    // The work-time line passes WorkTime, Standard and Division through as given in params, with
    // no formatting.
    const TReportFont plain = TReportFont::Of(9), bold = TReportFont::Of(9, true);
    b.Text(0.0, 1.75, 0.2, u"czas pracy / czas wg normy:"_s, plain, kLeft);
    b.Text(1.75, 0.75, 0.2, p.value(u"WorkTime"_s), bold, kRight);
    b.Text(2.52, 0.1, 0.2, u"/"_s, plain, kCentre);
    b.Text(2.64, 0.75, 0.2, p.value(u"Standard"_s), bold, kLeft);
    b.Text(4.0, 0.85, 0.2, u"ułamek [%]:"_s, plain, kLeft);
    b.Text(4.85, 0.7, 0.2, p.value(u"Division"_s), bold, kLeft);
    b.Advance(0.2);
    return b.Finish(data.jobTitle);
}

// Lists one worker's rows over a date range, each with its date and weekday. The title block
// repeats on every page. Rows are tinted by weekday, and rows with an empty weekday are printed
// bold as operation totals.
TReportDocument RaportMiesiecznyPracownika(const TReportData& data, TReportProgress* progress)
{
    const QList<TReportColumn> cols {{u"St."_s, 0.00, 0.16, kCentre}, {u"Data"_s, 0.20, 0.46, kLeft},
        {u"Produkt: Czynność"_s, 0.96, 2.44, kLeft}, {u"Czas"_s, 3.40, 0.63, kRight}, {u"Ilość"_s, 4.03, 0.43, kRight},
        {u"Stawka"_s, 4.46, 0.43, kRight}, {u"Kwota"_s, 4.90, 0.63, kRight}, {u"Uwagi"_s, 5.63, 0.87, kLeft}};
    // An unlabelled column between Data (0.20 + 0.46 = 0.66) and Produkt for the weekday text. It
    // is not in cols, so the header has no label over it.
    const TReportColumn weekday {QString(), 0.66, 0.26, kCentre};
    const TReportHeaderValues& p = data.params;
    TReportBuilder b
        = Pages({u"Raport miesięczny pracownika"_s, p.value(u"Worker"_s), RangeText(p), true, cols}, p, progress);

    const TResultSet& r = data.rows;
    const qsizetype cStatus = Column(r, u"Status"_s), cData = Column(r, u"Data"_s), cDTyg = Column(r, u"DTyg"_s),
                    cCzynnosc = Column(r, u"Czynnosc"_s), cCzas = Column(r, u"Czas"_s), cIlosc = Column(r, u"Ilosc"_s),
                    cStawka = Column(r, u"Stawka"_s), cKwota = Column(r, u"Kwota"_s), cUwagi = Column(r, u"Uwagi"_s);
    // Keys are the DTyg texts. Any other text, including the empty one of a total row, is not
    // found.
    static const QHash<QString, QColor> shades {{u"Pn"_s, Qt::white}, {u"Śr"_s, Qt::white}, {u"Pi"_s, Qt::white},
        {u"Wt"_s, QColor(243, 243, 243)}, {u"Cz"_s, QColor(243, 243, 243)}, {u"So"_s, QColor(224, 224, 224)},
        {u"Ni"_s, QColor(208, 208, 208)}};
    QColor background = Qt::white;
    qlonglong seconds = 0, quantity = 0, count = 0;
    qlonglong amount = 0; // grosze: the sum of the amounts as printed
    for (const QList<QVariant>& row : r.rows) {
        const QString day = row[cDTyg].toString();
        // A day missing from the map keeps the previous row's tint. For example, a total row right
        // after a So row is also drawn in (224, 224, 224).
        background = shades.value(day, background);
        // A row without a weekday is an operation's total (kind 7): bold, and
        // left out of the grand totals so nothing is counted twice.
        const bool total = day.isEmpty();
        b.Need(kRowHeight);
        // White needs no fill. Any other tint spans the whole region width under the row's cells.
        if (background != QColor(Qt::white))
            b.Fill(0, TReportDocument::kRegionWidth, kRowHeight, background);
        Cell(b, cols[0], row[cStatus].toString());
        // Printed as yyyy-MM-dd at 6 pt. A value that does not convert to a valid date prints
        // empty.
        Cell(b, cols[1], row[cData].toDate().toString(u"yyyy-MM-dd"_s), 6);
        Cell(b, weekday, day, 6);
        Cell(b, cols[2], row[cCzynnosc].toString(), 7, total);
        Cell(b, cols[3], F::Time(row[cCzas]));
        Cell(b, cols[4], F::Count(row[cIlosc]), 7, total);
        Cell(b, cols[5], F::Rate(row[cStawka]));
        Cell(b, cols[6], F::Amount(row[cKwota]), 7, total);
        Cell(b, cols[7], row[cUwagi].toString());
        b.Advance(kRowHeight);
        if (total)
            continue;
        // count includes only day rows, so the bar shows how many rows were not operation totals.
        ++count;
        seconds += F::Seconds(row[cCzas]);
        quantity += row[cIlosc].toLongLong();
        amount += TMoney::Grosze(row[cKwota].toDouble());
    }
    // No Need call before the bar here, because TotalsBar reserves its own height.
    TotalsBar(b, kTotalsGrey);
    b.Text(0.02, 0.5, kTotalsHeight, QString::number(count), TReportFont::Of(7), kLeft);
    Cell(b, cols[3], F::Hours(seconds), 7, false, kTotalsHeight);
    Cell(b, cols[4], F::Count(quantity), 7, false, kTotalsHeight);
    Cell(b, cols[6], F::Money(TMoney::Amount(amount)), 7, false, kTotalsHeight);
    b.Advance(kTotalsHeight);
    return b.Finish(data.jobTitle);
}

// One row per worker over the range, with time, expected time, efficiency and amount, shaded
// alternately. The title block has no first line and appears on the first page only.
TReportDocument RaportDziennyZbiorczy(const TReportData& data, TReportProgress* progress)
{
    // Wydajność values are centred while its label is right-aligned, through the fifth member,
    // labelAlign.
    const QList<TReportColumn> cols {{u"Pracownik"_s, 0.26, 2.44, kLeft}, {u"Czas"_s, 2.70, 0.63, kRight},
        {u"Z norm"_s, 3.45, 0.63, kRight}, {u"Wydajność"_s, 4.20, 0.63, kCentre, kRight},
        {u"Kwota"_s, 4.84, 0.83, kRight}};
    const TReportHeaderValues& p = data.params;
    TReportBuilder b
        = Pages({u"Raport dzienny (wielodniowy) zbiorczy"_s, QString(), RangeText(p), false, cols}, p, progress);

    const TResultSet& r = data.rows;
    // The amount is looked up as lower-case kwota. This works because Column ignores letter case.
    const qsizetype cPracownik = Column(r, u"Pracownik"_s), cCzasS = Column(r, u"CzasS"_s),
                    cZNormS = Column(r, u"ZNormS"_s), cWyd = Column(r, u"Wydajnosc"_s), cKwota = Column(r, u"kwota"_s);
    qlonglong seconds = 0, norm = 0;
    qlonglong amount = 0; // grosze: the sum of the amounts as printed
    for (qsizetype i = 0; i < r.rowCount(); ++i) {
        const QList<QVariant>& row = r.rows[i];
        b.Need(kRowHeight);
        // Alternate shades even indices, so the first worker's row is grey.
        b.Fill(0, TReportDocument::kRegionWidth, kRowHeight, Alternate(i));
        Cell(b, cols[0], row[cPracownik].toString());
        // CzasS and ZNormS hold seconds. They are printed as hours and summed as raw integers.
        Cell(b, cols[1], F::Hours(row[cCzasS]));
        Cell(b, cols[2], F::Hours(row[cZNormS]));
        Cell(b, cols[3], F::Percent(row[cWyd]));
        Cell(b, cols[4], F::Money(row[cKwota]));
        b.Advance(kRowHeight);
        seconds += row[cCzasS].toLongLong();
        norm += row[cZNormS].toLongLong();
        amount += TMoney::Grosze(row[cKwota].toDouble());
    }
    TotalsBar(b, kTotalsGrey);
    b.Text(0.02, 0.5, kTotalsHeight, QString::number(r.rowCount()), TReportFont::Of(7), kLeft);
    Cell(b, cols[1], F::Hours(seconds), 7, false, kTotalsHeight);
    Cell(b, cols[2], F::Hours(norm), 7, false, kTotalsHeight);
    Cell(b, cols[4], F::Money(TMoney::Amount(amount)), 7, false, kTotalsHeight);
    b.Advance(kTotalsHeight);
    return b.Finish(data.jobTitle);
}

} // namespace TReportLayouts
