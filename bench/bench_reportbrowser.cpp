// Figures for the report browser on a procedure that returns many rows: the
// call itself, the table's sums (computed once per result), a sort, a grouping
// with its sums, and the data of a chart. No step may hold the window for
// more than a second.
//   bench_reportbrowser [rows]   (default 100000)
#include "BenchSupport.h"
#include "database/TEmbeddedServer.h"
#include "database/TMyConnection.h"
#include "reports/browser/TReportCatalog.h"
#include "reports/browser/TReportOutput.h"
#include "reports/browser/TReportResultModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Returns the seconds since the last call and restarts the timer, so each printed time covers only
// the step since the previous print.
double seconds(QElapsedTimer& t)
{
    const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
    t.restart();
    return s;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    TMyConnection c(BenchSupport::StartEmbeddedDatabase(dir.path()));
    c.open();
    // Rows come from seq_1_to_1000000 cut at n, so any count over 1,000,000 still yields 1,000,000
    // rows.
    c.execute(u"CREATE PROCEDURE RaportDuzy(n INT) COMMENT 'wiele wierszy' "
              u"SELECT CONCAT('Pracownik ', seq % 100) Pracownik, '2013-01-01' + INTERVAL (seq % 365) DAY Data, "
              u"seq % 17 Sztuk, CAST(seq % 1000 / 7 AS DOUBLE) Wydajnosc, SEC_TO_TIME(seq % 36000) Czas, "
              u"CAST(seq % 500 / 3 AS DECIMAL(12,2)) Kwota FROM seq_1_to_1000000 WHERE seq <= n"_s);

    std::printf("== report browser, %d rows\n", rows);
    QElapsedTimer t;
    t.start();
    TReportCatalog catalog(c);
    // The :n placeholder is bound to the row count.
    TResultSet result = catalog.Run(u"CALL RaportDuzy(:n)"_s, {{u"n"_s, rows}});
    std::printf("procedure call and fetch:   %.3f s\n", seconds(t));
    TReportResultModel model;
    model.setResult(std::move(result), true);
    std::printf("table with sums:            %.3f s  (sum of Sztuk %s)\n", seconds(t), qPrintable(model.footerText(2)));
    model.sort(0, Qt::AscendingOrder);
    std::printf("sort by a text column:      %.3f s\n", seconds(t));
    model.sort(3, Qt::DescendingOrder);
    std::printf("sort by a number column:    %.3f s\n", seconds(t));
    // Column 0 is CONCAT('Pracownik ', seq % 100), so 100 rows or more give 100 groups.
    model.setGroupColumn(0);
    std::printf("group by a text column:     %.3f s  (%d groups)\n", seconds(t), model.groupCount());
    model.setAllGroupsExpanded(true);
    std::printf("expand every group:         %.3f s  (%d rows shown)\n", seconds(t), model.rowCount());
    // Columns 1 to 3 (date, pieces, productivity), with 1000 as the point count.
    const TReportOutput::TChartData chart = TReportOutput::ChartData(model, {1, 2, 3}, 1000);
    std::printf("chart data (1000 points):   %.3f s\n", seconds(t));
    // All six columns, in the model's data order.
    const QString copy = TReportOutput::TableText(model, {0, 1, 2, 3, 4, 5}, model.dataOrder());
    std::printf("copy of the whole table:    %.3f s  (%lld characters)\n", seconds(t), qlonglong(copy.size()));
    // Exit status 1 when the chart got no categories.
    const int status = chart.categories.isEmpty() ? 1 : 0;
    c.close();
    TEmbeddedServer::stop();
    return status;
}
