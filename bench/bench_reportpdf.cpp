// Figures for the report engine alone, without a database: laying out and
// writing to PDF a monthly report of a worker (the fixed reports' widest
// layout) with many rows, so the engine's own cost can be followed.
//   bench_reportpdf [rows] [file]   (default 50000 rows; the PDF is kept in
//   file when one is named)
#include "reports/TReportLayouts.h"
#include "reports/engine/TReportRenderer.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTime>

#include <cstdio>

namespace {

TResultSet monthlyRows(int count)
{
    TResultSet r;
    for (const char* name : {"Status", "Data", "DTyg", "Czynnosc", "Czas", "Ilosc", "Stawka", "Kwota", "Uwagi"}) {
        TDbColumn c;
        c.name = QString::fromLatin1(name);
        r.columns.append(c);
    }
    static const char* const days[] = {"Pn", "Wt", "Śr", "Cz", "Pi", "So", "Ni"};
    const QDate first(2025, 6, 1);
    for (int i = 0; i < count; ++i) {
        const QDate d = first.addDays(i / 300);
        r.rows.append({QStringLiteral("P"), d, QString::fromUtf8(days[d.dayOfWeek() - 1]),
            QStringLiteral("ST: Czynność %1").arg(1 + i % 30), QTime(0, 0).addSecs(600 + i % 3000), 1 + i % 20, 0.5,
            (i % 10000) / 7.0, QStringLiteral("uwaga")});
    }
    return r;
}

double since(QElapsedTimer& t)
{
    const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
    t.restart();
    return s;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("r.pdf"));
    TReportData data;
    data.rows = monthlyRows(rows);
    data.params = {{QStringLiteral("Login"), QStringLiteral("kierownik")},
        {QStringLiteral("DateTime"), QStringLiteral("2025-07-01 08:00")},
        {QStringLiteral("Company"), QStringLiteral("Zakład")},
        {QStringLiteral("Worker"), QStringLiteral("Kowalski Jan")},
        {QStringLiteral("Date1"), QStringLiteral("2025-06-01")},
        {QStringLiteral("Date2"), QStringLiteral("2025-06-30")}};
    data.jobTitle = QStringLiteral("Raport miesięczny pracownika");

    QElapsedTimer t;
    t.start();
    const TReportDocument doc = TReportLayouts::RaportMiesiecznyPracownika(data);
    const double layout = since(t);
    TReportRenderer::WritePdf({doc}, pdf);
    const double write = since(t);
    std::printf("%d rows, %lld pages: layout %.3f s, PDF %.3f s (%.1f µs a row), file %.1f MB\n", rows,
        static_cast<long long>(doc.pages.size()), layout, write, rows > 0 ? write * 1e6 / rows : 0.0,
        QFile(pdf).size() / 1048576.0);
    return 0;
}
