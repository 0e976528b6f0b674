/*
 * Checks that exporting a grid writes a text file holding only the visible columns in their
 * on-screen order, named from a prefix plus the fixed clock's date, and that a grid with no data
 * set exports nothing. initTestCase seeds two Worker rows and freezes TClock so the proposed file
 * name can be predicted; cleanupTestCase undoes both. Scripted file and message dialogs stand in
 * for the user: the save dialog accepts the proposed name in a temporary directory, and the
 * question asked after the export is answered with Cancel.
 */
#include "ExportReader.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileDialogs.h"
#include "TestDatabase.h"
#include "common/TClock.h"
#include "database/dataset/TDataSet.h"
#include "grid/export/ExportGrid.h"
#include "grid/export/widgets/ExportGridView.h"
#include "grid/widgets/TDataGrid.h"
#include "grid/widgets/TGridView.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a field definition from its parts; width stays 0 for a field given no display width, as
// the Active field below is.
TFieldDef field(const QString& name, TFieldKind kind, const QString& label, int width = 0)
{
    TFieldDef f;
    f.name = name;
    f.kind = kind;
    f.displayLabel = label;
    f.displayWidth = width;
    return f;
}

} // namespace

class TestExportGridView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void exportsTheVisibleColumnsInTheirOrder();
    void gridWithoutDataSetExportsNothing();

private:
    // Created once in initTestCase and shared by both tests; reset in cleanupTestCase after the
    // clock.
    std::unique_ptr<TestDatabase> m_db;
    // The scripted save dialog accepts its path, so the exported file lands here.
    QTemporaryDir m_dir;
};

void TestExportGridView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = std::make_unique<TestDatabase>();
    m_db->connection().execute(u"INSERT INTO Worker (ID, FirstName, LastName, Active) VALUES "
                               u"(1, 'Jaźń', 'Żółkiewski', 1), (2, 'Anna', 'Gęślak', 0)"_s);
    // A fixed clock makes the date suffix of the proposed file name the same on every run.
    TClock::setFixed(QDateTime(QDate(2013, 5, 15), QTime(9, 0)));
}

void TestExportGridView::cleanupTestCase()
{
    TClock::reset();
    m_db.reset();
}

void TestExportGridView::exportsTheVisibleColumnsInTheirOrder()
{
    TDataSet workers(u"mtWorker"_s);
    workers.setConnection(&m_db->connection());
    workers.setTableName(u"Worker"_s);
    TFieldDef id = field(u"ID"_s, TFieldKind::Int64, u"Nr"_s, 4);
    id.autoIncrement = true;
    workers.addField(id);
    workers.addField(field(u"LastName"_s, TFieldKind::Text, u"Nazwisko"_s, 12));
    workers.addField(field(u"FirstName"_s, TFieldKind::Text, u"Imię"_s, 8));
    workers.addField(field(u"Active"_s, TFieldKind::Boolean, u"Aktywny"_s));
    workers.Open();

    TDataGrid grid;
    grid.setDataSet(&workers);
    // With ID hidden only three columns remain to export.
    grid.setColumnVisible(u"ID"_s, false);
    // The user dragged the first name in front of the last name.
    QHeaderView* header = grid.view()->horizontalHeader();
    // Logical column 2 is FirstName and 1 is LastName (fields were added ID, LastName, FirstName,
    // Active), so FirstName's section moves to where LastName was shown.
    header->moveSection(header->visualIndex(2), header->visualIndex(1));
    QCOMPARE(grid.visibleFieldNames(), (QStringList {u"FirstName"_s, u"LastName"_s, u"Active"_s}));

    TScriptedFileDialogs files;
    TScriptedDialogs dialogs;
    files.acceptProposed(m_dir.path());
    // Answers the one question the export asks afterwards; the last comparison checks that this
    // was the only message.
    dialogs.answerNext(TModalResult::Cancel);
    QVERIFY(ExportGrid(grid, u"Brenvik S_Pracownicy_"_s, 4));
    // The prefix gets the clock's date appended as year_month_day; the recorded name has no
    // extension, while the file on disk ends in .txt.
    QCOMPARE(files.last().fileName, u"Brenvik S_Pracownicy_2013_05_15"_s);
    // Each column but the last is padded to its display width plus one space: the 4-letter first
    // name fills width 8 plus 1, so it is followed by 5 spaces, and the 10-letter last name fills
    // width 12 plus 1 with 3.
    QCOMPARE(ExportedTextLines(m_dir.filePath(u"Brenvik S_Pracownicy_2013_05_15.txt"_s)),
        (QStringList {
            u"Imię     Nazwisko     Aktywny"_s, u"Jaźń     Żółkiewski   Tak"_s, u"Anna     Gęślak       Nie"_s}));
    QCOMPARE(dialogs.messages(), QStringList {ExportDoneQuestion()});
}

void TestExportGridView::gridWithoutDataSetExportsNothing()
{
    TDataGrid grid;
    TScriptedFileDialogs files;
    // With no data set the export fails before the save dialog is ever shown.
    QVERIFY(!ExportGrid(grid, u"Brenvik S_Pracownicy_"_s, 3));
    QCOMPARE(files.count(), 0);
}

QTEST_MAIN(TestExportGridView)
#include "TestExportGridView.moc"
