/*
 * Supplies the ways of saving or leaving an edited grid row to data-driven Qt tests. AddRows and
 * AddRowsWithCancel fill a _data function's columns from the shared list kSavingWays. The test
 * function then fetches "way" and passes it to LeaveBy, which performs that way on the grid.
 * StaysInRow tells which of those ways leave the value in the row without moving on.
 */
#include "GridWays.h"

#include "grid/TDataSetModel.h"
#include "grid/widgets/TDataGrid.h"
#include "grid/widgets/TGridView.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace GridWays {

// Every way listed here saves the typed value; the two ways that drop it are added only by
// AddRowsWithCancel.
static const char* const kSavingWays[] = {"post button", "append button", "next button", "refresh button", "down arrow",
    "enter", "tab", "click on another row", "closing the window", "sorting"};

void AddRows()
{
    QTest::addColumn<QString>("way");
    // The way doubles as the row's name, so a failure report names the way that broke.
    for (const char* way : kSavingWays)
        QTest::newRow(way) << QString::fromLatin1(way);
}

void AddRowsWithCancel()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("saves");
    for (const char* way : kSavingWays)
        QTest::newRow(way) << QString::fromLatin1(way) << true;
    for (const char* way : {"cancel button", "escape"})
        QTest::newRow(way) << QString::fromLatin1(way) << false;
}

static void key(TDataGrid* grid, Qt::Key key)
{
    // The key goes to the focus widget, normally the open cell editor, as a real key press would.
    // It goes to the view only when nothing has the focus.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : grid->view(), key);
}

void LeaveBy(TDataGrid* grid, const QString& way, int otherRow, const QString& otherField, const QString& sortField)
{
    // QVERIFY2 inside the lambda returns only from the lambda. A missing button marks the test
    // failed, but LeaveBy itself returns normally to its caller.
    const auto button = [grid](const char* name) {
        auto* found = grid->findChild<QToolButton*>(QString::fromLatin1(name));
        QVERIFY2(found, name);
        found->click();
    };
    if (way == u"post button"_s) {
        button("navPost");
    } else if (way == u"append button"_s) {
        button("navAppend");
    } else if (way == u"next button"_s) {
        button("navNext");
    } else if (way == u"refresh button"_s) {
        button("navRefresh");
    } else if (way == u"cancel button"_s) {
        button("navCancel");
    } else if (way == u"escape"_s) {
        key(grid, Qt::Key_Escape);
    } else if (way == u"down arrow"_s) {
        key(grid, Qt::Key_Down);
    } else if (way == u"enter"_s) {
        key(grid, Qt::Key_Return);
    } else if (way == u"tab"_s) {
        key(grid, Qt::Key_Tab);
    } else if (way == u"click on another row"_s) {
        // Clicks the centre of the other row's cell in the viewport, so that cell must be on
        // screen for the click to land on it.
        const QModelIndex other = grid->model()->index(otherRow, grid->model()->columnOf(otherField));
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->view()->visualRect(other).center());
    } else if (way == u"closing the window"_s) {
        grid->window()->close();
    } else if (way == u"sorting"_s) {
        // Emitting the header's sectionClicked runs the same connected slots a header click would,
        // without depending on where the section is drawn.
        emit grid->view()->horizontalHeader()->sectionClicked(grid->model()->columnOf(sortField));
    } else {
        QFAIL(qPrintable(u"unknown way: "_s + way));
    }
}

bool StaysInRow(const QString& way)
{
    // Enter and Tab close the editor but stay on the same row. Every other way in the list leaves
    // the row or posts it.
    return way == u"enter"_s || way == u"tab"_s;
}

} // namespace GridWays
