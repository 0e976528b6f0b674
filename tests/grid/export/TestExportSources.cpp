/*
 * Checks that a dataset's fields or a server result set become export columns, and that all their
 * rows reach the written files. Each test builds the work table with workSet over a test database
 * that init empties and refills. It turns that table into a TExportTable with FromDataSet or
 * FromResultSet, writes it with ExportTableToFile or ExportGrid, and reads the file back as JSON
 * through TExportReader. initTestCase must run first: it sets the Polish default locale that the
 * expected decimal commas depend on, then creates the temporary folder, the reader and the
 * database.
 */
#include "ErrorOf.h"
#include "ExportReader.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileDialogs.h"
#include "TestDatabase.h"
#include "common/TClock.h"
#include "database/dataset/TDataSet.h"
#include "grid/export/ExportGrid.h"
#include "grid/export/ExportSources.h"
#include "grid/export/TExportFile.h"

#include <QDir>
#include <QJsonArray>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fills only the name, kind, caption and size; every other property keeps its default, so callers
// set lookups, visibility and formats on the returned copy.
TFieldDef field(const QString& name, TFieldKind kind, const QString& label, int size = 0)
{
    TFieldDef f;
    f.name = name;
    f.kind = kind;
    f.displayLabel = label;
    f.size = size;
    return f;
}

/// The work table as the work register shows it: a lookup of the worker's
/// name, hidden keys, number formats.
std::unique_ptr<TDataSet> workSet(TMyConnection& connection)
{
    auto ds = std::make_unique<TDataSet>(u"mtWork"_s);
    ds->setConnection(&connection);
    ds->setTableName(u"Work"_s);
    // ID and Worker_ID are hidden, so an export that names no fields leaves both out.
    // visibleFieldsWhenNoneAreNamed expects exactly seven captions.
    TFieldDef id = field(u"ID"_s, TFieldKind::Int64, {});
    id.autoIncrement = true;
    id.visible = false;
    ds->addField(id);
    ds->addField(field(u"Date"_s, TFieldKind::Date, u"Data"_s));
    TFieldDef workerId = field(u"Worker_ID"_s, TFieldKind::Int64, {});
    workerId.visible = false;
    ds->addField(workerId);
    // The worker's text comes from the sqlExpression subquery on the hidden key. Its displayWidth
    // of 24 becomes the export column's width.
    TFieldDef worker = field(u"Worker"_s, TFieldKind::Text, u"Pracownik"_s, 96);
    worker.role = TFieldRole::Lookup;
    worker.keyField = u"Worker_ID"_s;
    worker.lookupSql = u"SELECT ID, CONCAT(LastName, ' ', FirstName) FROM Worker ORDER BY 2"_s;
    worker.sqlExpression = u"(SELECT CONCAT(w.LastName, ' ', w.FirstName) FROM Worker w WHERE w.ID = q.Worker_ID)"_s;
    worker.displayWidth = 24;
    ds->addField(worker);
    ds->addField(field(u"State"_s, TFieldKind::FixedChar, u"Status"_s, 1));
    ds->addField(field(u"Time"_s, TFieldKind::Time, u"Czas"_s));
    TFieldDef quantity = field(u"Quantity"_s, TFieldKind::Int64, u"Ilość"_s);
    ds->addField(quantity);
    TFieldDef value = field(u"Value"_s, TFieldKind::Float, u"Koszt"_s);
    // This grid pattern travels into the export column and reaches the sheets as "#,##0.00".
    value.displayFormat = u"# ##0.00"_s;
    ds->addField(value);
    ds->addField(field(u"Info"_s, TFieldKind::Text, u"Komentarz"_s, 255));
    return ds;
}

// Returns the cell at row and column of the reader's JSON, where row 0 holds the captions. A row
// or column past the end gives an empty array, so comparisons fail instead of crashing.
QJsonArray cell(const QJsonObject& book, int row, int column)
{
    return book.value(u"rows").toArray().at(row).toArray().at(column).toArray();
}

} // namespace

class TestExportSources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void dataSetColumnsFollowTheFields();
    void visibleFieldsWhenNoneAreNamed();
    void unknownFieldIsRefused();
    void filteredSortedRowsWithLookups();
    void allPagesAreExported();
    void exportGridOverTheDataSet();
    void resultSetColumnsAndValues();

private:
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_dir;
    std::unique_ptr<TExportReader> m_reader;
};

void TestExportSources::initTestCase()
{
    // The grids show a decimal comma, as on the Polish desktop the program runs on.
    QLocale::setDefault(QLocale(QLocale::Polish));
    QVERIFY(m_dir.isValid());
    m_reader = std::make_unique<TExportReader>(m_dir);
    QVERIFY2(m_reader->ready(), qPrintable(m_reader->whyNotReady()));
    m_db = std::make_unique<TestDatabase>();
}

void TestExportSources::init()
{
    // Each test starts from three workers and four work rows. Row 1 carries markup characters and
    // quotes to exercise escaping, and row 3 (state 'U') has NULL time, quantity and value.
    m_db->emptyTables();
    m_db->connection().execute(u"INSERT INTO Worker (ID, FirstName, LastName) VALUES "
                               u"(1, 'Jaźń', 'Żółkiewski'), (2, 'Anna', 'Gęślak'), (3, 'Ewa', 'Nowak')"_s);
    m_db->connection().execute(u"INSERT INTO Work (ID, Date, Worker_ID, State, Time, Quantity, Value, Info) VALUES "
                               u"(1, '2013-05-13', 1, 'P', '01:30:00', 10, 1234.5, 'zażółć <gęślą> & \"jaźń\"'),"
                               u"(2, '2013-05-15', 2, 'P', '00:45:30', 4, 0.125, NULL),"
                               u"(3, '2013-05-14', 3, 'U', NULL, NULL, NULL, 'urlop'),"
                               u"(4, '2013-05-14', 1, 'P', '10:00:00', 1, -7, NULL)"_s);
}

void TestExportSources::cleanupTestCase()
{
    m_db.reset();
}

void TestExportSources::dataSetColumnsFollowTheFields()
{
    auto ds = workSet(m_db->connection());
    // Columns follow the order of the names given, not the field order. The lower-case "date"
    // still finds Date, so names match regardless of case.
    const TExportTable table = FromDataSet(*ds, {u"Value"_s, u"date"_s, u"Worker"_s, u"Time"_s, u"Info"_s});
    const QList<TExportColumn>& columns = table.columns();
    QCOMPARE(columns.size(), 5);
    QCOMPARE(columns.at(0).caption, u"Koszt"_s);
    QCOMPARE(columns.at(0).kind, TExportKind::Float);
    QCOMPARE(columns.at(0).displayFormat, u"# ##0.00"_s);
    QCOMPARE(columns.at(1).caption, u"Data"_s);
    QCOMPARE(columns.at(1).kind, TExportKind::Date);
    QCOMPARE(columns.at(2).caption, u"Pracownik"_s);
    QCOMPARE(columns.at(2).width, 24);
    QCOMPARE(columns.at(3).kind, TExportKind::Time);
    // A long text column is kept to a readable width.
    QCOMPARE(columns.at(4).width, 50);
}

void TestExportSources::visibleFieldsWhenNoneAreNamed()
{
    auto ds = workSet(m_db->connection());
    const TExportTable table = FromDataSet(*ds, {});
    QStringList captions;
    for (const TExportColumn& column : table.columns())
        captions << column.caption;
    QCOMPARE(captions,
        (QStringList {u"Data"_s, u"Pracownik"_s, u"Status"_s, u"Czas"_s, u"Ilość"_s, u"Koszt"_s, u"Komentarz"_s}));
}

void TestExportSources::unknownFieldIsRefused()
{
    auto ds = workSet(m_db->connection());
    // A name the dataset lacks makes FromDataSet throw. The message names both the field and the
    // dataset.
    QCOMPARE(ErrorOf([&] {
        FromDataSet(*ds, {u"Date"_s, u"Brak"_s});
    }),
        u"Brak pola „Brak” w zbiorze danych mtWork."_s);
}

void TestExportSources::filteredSortedRowsWithLookups()
{
    auto ds = workSet(m_db->connection());
    // The filter keeps rows 1, 2 and 4, and the sort flag puts the latest date first: 2013-05-15,
    // then 05-14, then 05-13. Hence nrows is 4, the caption row plus three.
    ds->setFilter(u"State = \"P\""_s);
    ds->setFiltered(true);
    ds->setSort({{u"Date"_s, true}});
    ds->Open();
    const TExportTable table
        = FromDataSet(*ds, {u"Date"_s, u"Worker"_s, u"Time"_s, u"Quantity"_s, u"Value"_s, u"Info"_s});

    const QString xlsxPath = m_dir.filePath(u"praca.xlsx"_s);
    ExportTableToFile(table, xlsxPath, TExportFormat::Xlsx);
    const QJsonObject book = m_reader->read(u"xlsx"_s, xlsxPath);
    QCOMPARE(book.value(u"nrows").toInt(), 4);
    // In XLSX, dates come back as ISO date-times carrying the yyyy-mm-dd number format, and times
    // as hh:mm:ss.
    QCOMPARE(cell(book, 1, 0), (QJsonArray {u"d"_s, u"2013-05-15T00:00:00"_s, u"yyyy-mm-dd"_s, false}));
    QCOMPARE(cell(book, 1, 1).at(1).toString(), u"Gęślak Anna"_s);
    QCOMPARE(cell(book, 1, 2), (QJsonArray {u"d"_s, u"00:45:30"_s, u"hh:mm:ss"_s, false}));
    QCOMPARE(cell(book, 1, 3), (QJsonArray {u"n"_s, 4, u"General"_s, false}));
    // The cost as the grid shows it ("0,13"), so that the sheet's sums add the shown amounts.
    QCOMPARE(cell(book, 1, 4), (QJsonArray {u"n"_s, 0.13, u"#,##0.00"_s, false}));
    // The NULL comment leaves a null cell, not an empty string.
    QVERIFY(book.value(u"rows").toArray().at(1).toArray().at(5).isNull());
    QCOMPARE(cell(book, 2, 0).at(1).toString(), u"2013-05-14T00:00:00"_s);
    QCOMPARE(cell(book, 2, 1).at(1).toString(), u"Żółkiewski Jaźń"_s);
    QCOMPARE(cell(book, 2, 4).at(1).toDouble(), -7.0);
    QCOMPARE(cell(book, 3, 0).at(1).toString(), u"2013-05-13T00:00:00"_s);
    QCOMPARE(cell(book, 3, 5).at(1).toString(), u"zażółć <gęślą> & \"jaźń\""_s);

    const QString htmlPath = m_dir.filePath(u"praca.html"_s);
    ExportTableToFile(table, htmlPath, TExportFormat::Html);
    const QJsonObject page = m_reader->read(u"html"_s, htmlPath);
    const QJsonArray rows = page.value(u"rows").toArray();
    QCOMPARE(rows.size(), 4);
    QStringList first;
    // The last row is 2013-05-13, whose cost of 1234.5 shows as "1 234,50" through the field's
    // pattern and the Polish locale.
    for (const QJsonValue& c : rows.at(3).toArray())
        first << c.toObject().value(u"text").toString();
    QCOMPARE(first,
        (QStringList {u"2013-05-13"_s, u"Żółkiewski Jaźń"_s, u"01:30:00"_s, u"10"_s, u"1 234,50"_s,
            u"zażółć <gęślą> & \"jaźń\""_s}));
}

void TestExportSources::allPagesAreExported()
{
    QStringList values;
    // These 450 rows plus the 4 from init make 454. With pages of 100 the dataset holds only the
    // first page, so the export must fetch the rest itself.
    for (int i = 1; i <= 450; ++i)
        values << u"('2013-05-15', 2, 'P', %1)"_s.arg(i);
    m_db->connection().execute(u"INSERT INTO Work (Date, Worker_ID, State, Quantity) VALUES "_s + values.join(u','));
    auto ds = workSet(m_db->connection());
    ds->setPageSize(100);
    ds->Open();
    QVERIFY(ds->CanFetchMore());
    const QString path = m_dir.filePath(u"wszystko.txt"_s);
    ExportTableToFile(FromDataSet(*ds, {u"Quantity"_s}), path, TExportFormat::Text);
    const QStringList text = ExportedTextLines(path);
    // The caption line plus 454 rows. The quantity column is 10 characters wide and right-aligned,
    // so "Ilość" gets five leading blanks.
    QCOMPARE(text.size(), 1 + 454);
    QCOMPARE(text.at(0), u"     Ilość"_s);
    QCOMPARE(text.constLast(), u"       450"_s);
    // The grid's own rows are not touched by the export.
    QCOMPARE(ds->RecordCount(), 100);
}

void TestExportSources::exportGridOverTheDataSet()
{
    // A fixed clock gives the file name its 2013_05_15 suffix. The scripted dialogs accept the
    // proposed folder and confirm.
    TClock::setFixed(QDateTime(QDate(2013, 5, 15), QTime(12, 0)));
    TScriptedFileDialogs files;
    TScriptedDialogs dialogs;
    QStringList opened;
    // The opener records the path instead of opening the file. The previous opener is kept so it
    // can be put back.
    const TExportOpener previous = SetExportOpener([&](const QString& name) {
        opened << name;
        return 1;
    });
    auto ds = workSet(m_db->connection());
    ds->Open();
    files.acceptProposed(m_dir.path());
    dialogs.answerNext(TModalResult::Ok);
    const bool done = ExportGrid(*ds, {u"Worker"_s, u"Quantity"_s}, u"Brenvik S_Praca_"_s, 4);
    // Opener and clock are restored before any QVERIFY, which returns on failure and would
    // otherwise leave them altered for later tests.
    SetExportOpener(previous);
    TClock::reset();
    QVERIFY(done);
    const QString path = m_dir.filePath(u"Brenvik S_Praca_2013_05_15.txt"_s);
    QCOMPARE(opened, QStringList {path});
    // The row whose quantity is NULL ends after the name, without trailing blanks.
    QCOMPARE(ExportedTextLines(path),
        (QStringList {u"Pracownik                     Ilość"_s, u"Żółkiewski Jaźń                  10"_s,
            u"Gęślak Anna                       4"_s, u"Nowak Ewa"_s, u"Żółkiewski Jaźń                   1"_s}));
}

void TestExportSources::resultSetColumnsAndValues()
{
    // The LEFT JOIN keeps the third worker, whose only row has NULL value and time. Worker 1's sum
    // is 1234.5 − 7 = 1227.5, and the time is (1:30 + 10:00) × 10 = 414000 s, which is 115 hours.
    const TExecResult result = m_db->connection().execute(
        u"SELECT w.ID AS Nr, CONCAT(w.LastName, ' ', w.FirstName) AS Pracownik, SUM(k.Value) AS Suma, "
        u"MAX(k.Date) AS Ostatnio, SEC_TO_TIME(SUM(TIME_TO_SEC(k.Time)) * 10) AS Razem "
        u"FROM Worker w LEFT JOIN Work k ON k.Worker_ID = w.ID GROUP BY w.ID ORDER BY w.ID"_s);
    QVERIFY(result.hasResultSet());
    // The title becomes the XLS sheet name, with its colon replaced by an underscore.
    const TExportTable table = FromResultSet(result.first(), u"Raport23: karta pracy"_s);
    QList<TExportKind> kinds;
    QStringList captions;
    for (const TExportColumn& column : table.columns()) {
        kinds << column.kind;
        captions << column.caption;
    }
    QCOMPARE(captions, (QStringList {u"Nr"_s, u"Pracownik"_s, u"Suma"_s, u"Ostatnio"_s, u"Razem"_s}));
    // Only the first four kinds are compared; the fifth column's kind is left unchecked.
    QCOMPARE(kinds.mid(0, 4),
        (QList<TExportKind> {TExportKind::Integer, TExportKind::Text, TExportKind::Float, TExportKind::Date}));

    const QString path = m_dir.filePath(u"raport.xls"_s);
    ExportTableToFile(table, path, TExportFormat::Xls);
    const QJsonObject book = m_reader->read(u"xls"_s, path);
    // An empty log means the reader met no complaints while parsing the file.
    QCOMPARE(book.value(u"log").toString(), QString());
    QCOMPARE(book.value(u"sheet").toString(), u"Raport23_ karta pracy"_s);
    QCOMPARE(book.value(u"nrows").toInt(), 4);
    QCOMPARE(cell(book, 1, 0).at(1).toInt(), 1);
    QCOMPARE(cell(book, 1, 1).at(1).toString(), u"Żółkiewski Jaźń"_s);
    QCOMPARE(cell(book, 1, 2), (QJsonArray {u"n"_s, 1227.5, u"General"_s, false}));
    // 41408 is the day number of 2013-05-14, the last date for both the first and the third
    // worker.
    QCOMPARE(cell(book, 1, 3), (QJsonArray {u"d"_s, 41408, u"yyyy-mm-dd"_s, false}));
    // 115 hours do not fit a time of day: the server sends the text, and so does the file.
    QCOMPARE(cell(book, 1, 4).at(1).toString(), u"115:00:00"_s);
    // Nowak has only a holiday: no sum and no time, NULLs that stay empty cells.
    const QJsonArray nowak = book.value(u"rows").toArray().at(3).toArray();
    QCOMPARE(nowak.at(1).toArray().at(1).toString(), u"Nowak Ewa"_s);
    QVERIFY(nowak.at(2).isNull());
    QCOMPARE(nowak.at(3).toArray().at(1).toInt(), 41408);
    // The time cell may be absent from a short row or present as null; either counts as empty.
    QVERIFY(nowak.size() <= 4 || nowak.at(4).isNull());
}

QTEST_GUILESS_MAIN(TestExportSources)
#include "TestExportSources.moc"
