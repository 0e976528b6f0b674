// Figures for the work register window (TFormWork on the data module) at 10^4
// and 10^6 entries with the start filter off, driven as a clerk drives it:
// opening it, the navigator's last row, typing an entry and posting it, sorting
// by the worker's and the operation's name, and the footer sums of a month.
// Runs on the offscreen platform unless another one is named; BENCH_SHOTS=<folder>
// saves a picture of the window after the steps.
//   bench_workwindow [small] [large]   (default 10000 1000000)
#include "BenchSupport.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"
#include "database/TMyConnection.h"
#include "database/dataset/TDataSet.h"
#include "grid/TDataSetModel.h"
#include "grid/widgets/TDataGrid.h"
#include "grid/widgets/TGridView.h"
#include "grid/widgets/TRecordNavigator.h"
#include "work/widgets/TFormWork.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

/// Lets the window do what the step queued (paints, the deferred footer sums).
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

/// Types as the keyboard does: each key to whatever has the focus then (the
/// first key opens the cell's editor, the rest go into it).
void type(QWidget* fallback, const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : fallback, c.toLatin1());
    }
}

void press(QWidget* fallback, Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : fallback, key);
}

/// With BENCH_SHOTS=<folder>, a picture of the window after a step, named by the size and the step.
void shot(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("BENCH_SHOTS");
    if (folder.isEmpty())
        return;
    settle();
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

double seconds(const std::function<void()>& step)
{
    settle();
    QElapsedTimer t;
    t.start();
    step();
    settle();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

struct TStep
{
    const char* name;
    double seconds = 0;
};

/// One clerk's session on a fresh window over the entries now in Work.
std::vector<TStep> session(TDM& dm, const QString& size)
{
    std::vector<TStep> steps;
    TDataSet& ds = *dm.mtWork;
    ds.Close();
    ds.setSort({});
    dm.My->SetParamF(QStringLiteral("FiltM"), 0); // the start filter off: every entry
    dm.FilterWorkIfSet();
    ds.Open();
    // Made on the first F9 as in the program, with the sums of every entry.
    std::unique_ptr<TFormWork> made;
    steps.push_back({"open the window (sums included)", seconds([&] {
                         made = std::make_unique<TFormWork>(dm);
                         made->resize(1200, 700);
                         made->Run();
                     })});
    TFormWork& window = *made;
    TDataGrid* grid = window.tvWork();
    QWidget* view = grid->view();
    shot(window, size + QStringLiteral("_1_open"));
    steps.push_back({"footer sums of every entry", seconds([&] { grid->refreshFooter(); })});
    steps.push_back({"navigator: last row", seconds([&] { grid->navigator()->button(TNavButton::Last)->click(); })});
    shot(window, size + QStringLiteral("_2_last_row"));
    std::printf("  rows loaded after the last row: %lld\n", static_cast<long long>(ds.RecordCount()));
    steps.push_back({"type an entry", seconds([&] {
                         view->setFocus();
                         press(view, Qt::Key_Insert);
                         press(view, Qt::Key_Tab);
                         type(view, QStringLiteral("Kowalski Jan"));
                         press(view, Qt::Key_Tab);
                         type(view, QStringLiteral("ST: Szlifowanie"));
                         press(view, Qt::Key_Tab);
                         type(view, QStringLiteral("002000"));
                         press(view, Qt::Key_Tab);
                         type(view, QStringLiteral("10"));
                         press(view, Qt::Key_Tab);
                     })});
    steps.push_back({"post it (sums refreshed)", seconds([&] {
                         if (!grid->postRow())
                             std::printf("  the entry was not posted\n");
                     })});
    shot(window, size + QStringLiteral("_3_posted"));
    const QString count = grid->footerText(QStringLiteral("ID"));
    steps.push_back({"sort by Pracownik",
        seconds([&] { grid->model()->sort(grid->model()->columnOf(QStringLiteral("Worker"))); })});
    steps.push_back({"sort by Pracownik, descending",
        seconds([&] { grid->model()->sort(grid->model()->columnOf(QStringLiteral("Worker")), Qt::DescendingOrder); })});
    shot(window, size + QStringLiteral("_4_by_worker_desc"));
    steps.push_back({"sort by Czynność",
        seconds([&] { grid->model()->sort(grid->model()->columnOf(QStringLiteral("Operation"))); })});
    steps.push_back({"filter to a month (sums included)", seconds([&] {
                         ds.setFilter(QStringLiteral("Date BETWEEN \"2026-01-01\" AND \"2026-01-31\""));
                         ds.setFiltered(true);
                     })});
    steps.push_back({"footer sums of a month", seconds([&] { grid->refreshFooter(); })});
    shot(window, size + QStringLiteral("_5_month"));
    std::printf("  entries after the post: %s, in the month: %s, time sum of the month: %s\n", qPrintable(count),
        qPrintable(grid->footerText(QStringLiteral("ID"))), qPrintable(grid->footerText(QStringLiteral("Time"))));
    window.close();
    ds.setFiltered(false);
    ds.setSort({});
    return steps;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int small = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int large = argc > 2 ? std::atoi(argv[2]) : 1000000;
    QTemporaryDir dir;
    const TConnectionSettings settings = BenchSupport::StartEmbeddedDatabase(dir.path());
    {
        TMyConnection c(settings);
        c.open();
        c.execute(QStringLiteral("INSERT INTO Worker (FirstName, LastName) VALUES ('Jan', 'Kowalski'), "
                                 "('Łucja', 'Łada'), ('Ewa', 'Żak'), ('Piotr', 'Ślusarz'), ('Anna', 'Nowak'), "
                                 "('Olga', 'Źrebiec'), ('Adam', 'Lis'), ('Zofia', 'Sowa'), ('Jan', 'Nowak'), "
                                 "('Maria', 'Adamska'), ('Igor', 'Wiśniewski'), ('Ela', 'Zając')"));
        c.execute(QStringLiteral("INSERT INTO Product (Name, Symbol) VALUES ('Stół', 'ST'), ('Szafa', 'SZ')"));
        c.execute(QStringLiteral("INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate) SELECT 1 + seq MOD 2, "
                                 "seq, IF(seq = 2, 'Szlifowanie', CONCAT('Czynność ', seq)), '00:01:00', 0.5 "
                                 "FROM seq_1_to_30"));
    }
    int result = 0;
    {
        TDM dm(settings);
        if (dm.ErrorConnection) {
            std::printf("no connection: %s\n", qPrintable(dm.ConnectionError));
            result = 1;
        } else {
            dm.SetCMod(QStringLiteral("M"));
            dm.LoggedUser.Rights = QStringLiteral("AU");
            dm.ReconnectTables();
            std::printf("== work register window: %d against %d entries, start filter off\n", small, large);
            BenchSupport::FillWork(dm.mc, small, 12);
            std::printf("at %d:\n", small);
            const std::vector<TStep> a = session(dm, QString::number(small));
            BenchSupport::FillWork(dm.mc, large, 12);
            std::printf("at %d:\n", large);
            const std::vector<TStep> b = session(dm, QString::number(large));
            std::printf("\n%-36s %10s %10s %8s\n", "step", "small", "large", "ratio");
            bool ok = true;
            for (std::size_t i = 0; i < a.size(); ++i) {
                const double ratio = a[i].seconds > 0 ? b[i].seconds / a[i].seconds : 0;
                // Below 20 ms a step is instant to a clerk whatever the ratio.
                const bool met = ratio <= 3 || b[i].seconds < 0.02;
                ok = ok && met;
                std::printf("%-36s %8.4f s %8.4f s %7.1fx  %s\n", a[i].name, a[i].seconds, b[i].seconds, ratio,
                    met ? "goal met (<= 3x)" : "GOAL MISSED (> 3x)");
            }
            std::printf(ok ? "all goals met\n" : "some goals missed\n");
        }
    }
    TEmbeddedServer::stop();
    return result;
}
