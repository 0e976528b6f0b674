/*
 * Shared helpers for the benchmark programs: wall-clock seconds from a QElapsedTimer, the
 * process's peak resident memory read from Linux's /proc files, and a database to measure on.
 * StartEmbeddedDatabase comes first, and the settings it returns open the connections that
 * AddOwners and FillWork work on. FillWork calls AddOwners so that its entries have workers and
 * operations to refer to. ResetPeak and PeakMegabytes are used as a pair around a measured step.
 */
#include "BenchSupport.h"

#include "database/TDatabaseSetup.h"
#include "database/TEmbeddedServer.h"

#include <QElapsedTimer>
#include <QFile>

namespace BenchSupport {

double Seconds(const QElapsedTimer& timer)
{
    // Nanoseconds to seconds: 1,500,000,000 ns gives 1.5.
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double TimeOf(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return Seconds(timer);
}

double PeakMegabytes()
{
    // VmHWM is the high-water mark of resident memory in kB; a line such as "VmHWM:   204800 kB"
    // loses its label, is trimmed, and its first word 204800 divided by 1024 gives 200 MB.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

void ResetPeak()
{
    // Writing 5 resets the peak resident size (Linux).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void AddOwners(TMyConnection& c, int workers, int operations)
{
    // (A sequence from 1 to 0 would count down, not be empty.)
    if (workers > 0)
        c.execute(QStringLiteral("INSERT IGNORE INTO Worker (ID, FirstName, LastName) SELECT seq, "
                                 "CONCAT('Imię ', seq), CONCAT('Nazwisko ', seq) FROM seq_1_to_%1")
                      .arg(workers));
    if (operations > 0) {
        c.execute(
            QStringLiteral("INSERT IGNORE INTO Product (ID, Name, Symbol, Date) VALUES (1, 'Wyrób', 'W', CURDATE())"));
        c.execute(QStringLiteral("INSERT IGNORE INTO Operation (ID, Product_ID, Numer, Name, Time, Rate) SELECT "
                                 "seq, 1, seq, CONCAT('Czynność ', seq), '00:01:00', 0.5 FROM seq_1_to_%1")
                      .arg(operations));
    }
}

void FillWork(TMyConnection& c, int entries, int workers)
{
    // Thirty operations, matching the `1 + seq MOD 30` of the entries below.
    AddOwners(c, workers, 30);
    // Emptying skips Work's triggers: its day sums are emptied with it.
    c.execute(QStringLiteral("TRUNCATE TABLE Work"));
    c.execute(QStringLiteral("TRUNCATE TABLE WorkDaySum"));
    // For seq 731 the date is one day before the start (731 MOD 730 = 1), Time is
    // SEC_TO_TIME(1331) = 00:22:11 and Quantity 12; dates repeat every 730 numbers.
    c.execute(QStringLiteral(
        "INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Rate, Quantity, DefTime, ExpTime, "
        "Productivity, Value, CMod) SELECT DATE('2026-03-01') - INTERVAL (seq MOD 730) DAY, 1 + seq MOD %2, "
        "'P', 1 + seq MOD 30, SEC_TO_TIME(600 + seq MOD 3000), 0.5, 1 + seq MOD 20, '00:01:00', "
        "'00:10:00', 100, (seq MOD 10000) / 7.0, 'M' FROM seq_1_to_%1")
                  .arg(entries)
                  .arg(workers));
}

TConnectionSettings StartEmbeddedDatabase(const QString& folder)
{
    TEmbeddedServer::start(folder);
    TConnectionSettings settings;
    settings.kind = TConnectionSettings::Kind::Embedded;
    {
        // Opened without a database, which may not exist yet; the block closes it before the
        // database name goes into the returned settings.
        TMyConnection c(settings);
        c.open();
        TDatabaseSetup::ensureSystemTables(c);
        TDatabaseSetup::ensureDatabase(c, TDatabaseSetup::databaseName());
    }
    settings.database = TDatabaseSetup::databaseName();
    return settings;
}

} // namespace BenchSupport
