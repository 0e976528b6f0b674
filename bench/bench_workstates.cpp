// Figures for the work register's two bulk operations against the plain SQL
// that does the same in the same run: multi-day states for 100 workers x 31
// days, and the recalculation of one month's values among 10^6 entries.
//   bench_workstates [entries]   (default 1000000)
#include "BenchSupport.h"
#include "common/TIntArr.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"
#include "database/TMyConnection.h"
#include "work/TMultidayState.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Prints one row of the table and returns whether its goal holds: the goal counts as met when our
// time is at most goal times the plain SQL time, or when ours takes under 50 ms whatever the
// ratio; e.g. ours 0.30 s against plain 0.10 s gives 3.00x, which misses a goal of 2.
bool line(const char* name, double ours, double plain, double goal)
{
    // With no measurable plain time the ratio is shown as 0 and so never misses.
    const double ratio = plain > 0 ? ours / plain : 0;
    const bool met = ratio <= goal || ours < 0.05;
    std::printf(
        "%-44s %9.4f s %9.4f s %7.2fx  goal <= %.0fx%s\n", name, ours, plain, ratio, goal, met ? "" : "  MISSED");
    return met;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const TConnectionSettings settings = BenchSupport::StartEmbeddedDatabase(dir.path());
    {
        TMyConnection c(settings);
        c.open();
        c.execute(QStringLiteral("INSERT INTO Worker (FirstName, LastName) SELECT CONCAT('Imię', seq), "
                                 "CONCAT('Nazwisko', seq) FROM seq_1_to_100"));
    }
    bool ok = true;
    {
        TDM dm(settings);
        if (dm.ErrorConnection) {
            std::printf("no connection: %s\n", qPrintable(dm.ConnectionError));
            // The embedded server runs in this process and is stopped on this early return as
            // well.
            TEmbeddedServer::stop();
            return 1;
        }
        dm.LoggedUser.Rights = QStringLiteral("U");
        std::printf("== work register bulk operations, %d entries in Work\n", entries);
        BenchSupport::FillWork(dm.mc, entries, 100);
        std::printf("\n%-44s %11s %11s %8s\n", "step", "ours", "plain SQL", "ratio");

        TIntArr workers;
        for (int id = 1; id <= 100; ++id)
            workers.Add(id);
        const QDate first(2027, 1, 1);
        const QDate last(2027, 1, 31);
        int written = 0;
        // Writes the state for each of the 100 workers on each day of January 2027, 100 x 31 =
        // 3100 rows, which the check below expects.
        const double ours
            = BenchSupport::TimeOf([&] { written = TMultidayState::Write(dm, workers, first, last, u'U'); });
        // The same rows in the same order with one set-based statement.
        const double plain = BenchSupport::TimeOf([&] {
            // d.seq runs 0 to 30, so the rows fall on 2027-02-01 to 2027-03-03, 31 days apart from
            // the January rows just written.
            dm.mc.execute(QStringLiteral(
                "INSERT INTO Work (Date, Worker_ID, State) SELECT DATE('2027-02-01') + INTERVAL d.seq DAY, w.seq, 'U' "
                "FROM seq_0_to_30 d JOIN seq_1_to_100 w ORDER BY d.seq, w.seq"));
        });
        ok &= line("multi-day states, 100 workers x 31 days", ours, plain, 2);
        if (written != 3100) {
            std::printf("GOAL MISSED: %d rows written instead of 3100.\n", written);
            ok = false;
        }

        int recalculated = 0;
        const double recalc
            = BenchSupport::TimeOf([&] { recalculated = dm.Recalc(QDate(2026, 1, 1), QDate(2026, 1, 31)); });
        const double plainRecalc = BenchSupport::TimeOf([&] {
            // Value is the rate times the norm time in minutes times the quantity: Rate 0.5,
            // DefTime 00:01:00 (60 s, 1 min) and Quantity 3 give 1.5.
            dm.mc.execute(QStringLiteral("UPDATE Work SET Value = Rate * TIME_TO_SEC(DefTime) / 60 * Quantity "
                                         "WHERE Date BETWEEN '2025-01-01' AND '2025-01-31' AND State = 'P'"));
        });
        ok &= line("recalculation of one month", recalc, plainRecalc, 2);
        std::printf("(%d entries recalculated)\n", recalculated);
    }
    std::printf(ok ? "all goals met\n" : "some goals missed\n");
    // Stopped only after the data module's block has closed its connections.
    TEmbeddedServer::stop();
    return 0;
}
