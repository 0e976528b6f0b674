// Figures for the master-data functions at a realistic size: renumbering 1,000
// workers, the work-entry check before deleting a product, and copying a product
// with 200 operations, each beside the plain SQL that does the same work in the
// same run. Goal: at most twice the plain time.
//   bench_masterdata [entries]   (default 1000000)
#include "BenchSupport.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"
#include "database/TMyConnection.h"
#include "masterdata/TProductFunctions.h"
#include "masterdata/TWorkerFunctions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Workers get IDs 2..2000 and entries cycle over them; 20 products of 200 operations make the
// 4,000 operations the entries refer to.
constexpr int kWorkers = 1000;
constexpr int kProducts = 20;
constexpr int kOpsPerProduct = 200;

/// The median of `runs` timings of `step`.
double median(int runs, const std::function<void()>& step)
{
    // runs must be at least 1, or the index below has no element.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        times.push_back(BenchSupport::Seconds(t));
    }
    std::sort(times.begin(), times.end());
    // The middle element after sorting: for 21 runs index 10, the 11th smallest; for an even
    // count, the upper of the two middle ones.
    return times[times.size() / 2];
}

bool report(const char* what, double ours, double plain)
{
    // A plain time of zero gives ratio 0, which counts as met.
    const double ratio = plain > 0 ? ours / plain : 0;
    const bool met = ratio <= 2.0;
    std::printf("%-40s ours %9.4f s   plain SQL %9.4f s   ratio %5.2f  %s\n", what, ours, plain, ratio,
        met ? "(goal met: at most 2)" : "(GOAL MISSED: more than 2)");
    return met;
}

void fill(TMyConnection& c, int entries)
{
    // Workers with gaps (IDs 2, 4, …, 2000), so renumbering changes every one of them.
    c.execute(QStringLiteral("INSERT INTO Worker (ID, FirstName, LastName) SELECT 2 * seq, CONCAT('Imię', seq),"
                             " CONCAT('Nazwisko', seq) FROM seq_1_to_%1")
                  .arg(kWorkers));
    c.execute(QStringLiteral("INSERT INTO Product (Name, Symbol, Date) SELECT CONCAT('Produkt ', seq),"
                             " CONCAT('P', seq), CURDATE() FROM seq_1_to_%1")
                  .arg(kProducts));
    // seq 0..3999 in blocks of 200: seq 399 goes to product 1 + 1 = 2 as Numer 1 + 199 = 200, and
    // seq 400 to product 3 as Numer 1.
    c.execute(QStringLiteral("INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate) SELECT 1 + seq DIV %1,"
                             " 1 + seq MOD %1, CONCAT('Czynność ', seq), '00:01:00', 0.5 FROM seq_0_to_%2")
                  .arg(kOpsPerProduct)
                  .arg(kProducts * kOpsPerProduct - 1));
    // Worker_ID 2 * (1 + seq MOD 1000) lands only on the even IDs made above: seq 999 gives 2000,
    // seq 1000 gives 2.
    c.execute(QStringLiteral("INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Rate, Quantity, DefTime,"
                             " ExpTime, Productivity, Value, CMod) SELECT CURDATE() - INTERVAL (seq MOD 365) DAY,"
                             " 2 * (1 + seq MOD %1), 'P', 1 + seq MOD %2, '00:10:00', 0.5, 10, '00:01:00',"
                             " '00:10:00', 100, 5.0, 'M' FROM seq_1_to_%3")
                  .arg(kWorkers)
                  .arg(kProducts * kOpsPerProduct)
                  .arg(entries));
}

/// Puts the workers back on IDs 2, 4, … (their entries follow through the trigger).
void spreadWorkers(TMyConnection& c)
{
    // Highest first, so no new ID meets an old one: IDs 1, 2, 3 become 6, 4, 2 in that order,
    // whereas going upward 1 → 2 would meet the existing 2.
    c.execute(QStringLiteral("UPDATE Worker SET ID = 2 * ID ORDER BY ID DESC"));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const TConnectionSettings settings = BenchSupport::StartEmbeddedDatabase(dir.path());
    bool allMet = true;
    {
        TDM dm(settings);
        if (dm.ErrorConnection) {
            // The server is stopped before leaving, as on the normal path.
            std::printf("no connection: %s\n", qPrintable(dm.ConnectionError));
            TEmbeddedServer::stop();
            return 1;
        }
        // A connection of its own for the plain SQL.
        TMyConnection plain(settings);
        plain.open();
        std::printf("== filling: %d workers, %d products of %d operations, %d work entries\n", kWorkers, kProducts,
            kOpsPerProduct, entries);
        QElapsedTimer t;
        t.start();
        fill(plain, entries);
        std::printf("filled in %.1f s\n\n", BenchSupport::Seconds(t));
        dm.LoggedUser = {1, QStringLiteral("admin"), QStringLiteral("AU")};
        dm.ReconnectTables();

        // Renumbering: the same UPDATE per changed worker in one transaction, by hand.
        t.restart();
        const QVariantList ids = [&] {
            QVariantList list;
            const TExecResult r = plain.execute(QStringLiteral("SELECT ID FROM Worker ORDER BY ID"));
            for (qsizetype i = 0; i < r.first().rowCount(); ++i)
                list << r.first().value(i, 0);
            return list;
        }();
        plain.execute(QStringLiteral("START TRANSACTION"));
        // Position i takes ID i + 1 when its ID is higher: IDs 2, 4, 6 become 1, 2, 3. Going
        // upward, each target is below the row's own ID and above those already given out, so it
        // is free.
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (ids.at(i).toLongLong() > i + 1)
                plain.execute(
                    QStringLiteral("UPDATE Worker SET ID = %1 WHERE ID = %2").arg(i + 1).arg(ids.at(i).toLongLong()));
        }
        plain.execute(QStringLiteral("COMMIT"));
        const double plainRenumber = BenchSupport::Seconds(t);
        // Back to IDs 2..2000 so that RenumberInTransaction changes the same 1,000 workers.
        spreadWorkers(plain);
        TWorkerFunctions workers(dm);
        t.restart();
        const int changed = workers.RenumberInTransaction();
        const double ourRenumber = BenchSupport::Seconds(t);
        std::printf("renumbered %d workers\n", changed);
        // &= keeps allMet false once any goal is missed.
        allMet &= report("renumbering 1,000 workers", ourRenumber, plainRenumber);

        // The check before deleting a product: how many entries use its operations.
        const qlonglong product = kProducts / 2;
        int counted = 0;
        // Median of 21 runs on each side, the 11th fastest, so a single disturbed run does not
        // decide.
        const double ourCheck = median(21, [&] { counted = dm.CountWorkForProduct(product); });
        const double plainCheck = median(21, [&] {
            plain.execute(QStringLiteral("SELECT COUNT(*) FROM Work WHERE Operation_ID IN"
                                         " (SELECT ID FROM Operation WHERE Product_ID = %1)")
                              .arg(product));
        });
        std::printf("product %lld has %d work entries\n", product, counted);
        allMet &= report("deleting a product: the entries check", ourCheck, plainCheck);

        // Copying a product with 200 operations, focused in the shared dataset as the window does.
        TProductFunctions products(dm);
        const double ourCopy = median(11, [&] {
            // Each run focuses product 10 again before copying.
            dm.mtProduct->Locate(QStringLiteral("ID"), product);
            products.CopyFocusedProduct();
        });
        // The plain side calls the CopyProduct procedure directly, also 11 times.
        const double plainCopy
            = median(11, [&] { plain.execute(QStringLiteral("CALL CopyProduct(%1)").arg(product)); });
        allMet &= report("copying a product of 200 operations", ourCopy, plainCopy);
        plain.close();
    }
    TEmbeddedServer::stop();
    std::printf("\n%s\n", allMet ? "all goals met" : "some goals missed");
    return 0;
}
