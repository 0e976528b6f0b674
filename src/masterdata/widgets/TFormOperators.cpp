#include "masterdata/widgets/TFormOperators.h"

#include "common/MessageDialogs.h"
#include "common/widgets/MenuKeys.h"
#include "database/TDM.h"
#include "grid/widgets/TDataGrid.h"
#include "grid/widgets/TGridView.h"
#include "masterdata/MasterDataEdits.h"
#include "masterdata/widgets/GridWindowParts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kPass = u"Pass"_s;

} // namespace

TFormOperators::TFormOperators(TDM& dm, QWidget* parent)
    : QMainWindow(parent)
    , DM(dm)
    , tvOperators(new TDataGrid(this))
{
    setObjectName(u"FormOperators"_s);
    setWindowTitle(u"Operatorzy"_s);
    resize(472, 213);
    tvOperators->setObjectName(u"tvOperators"_s);
    tvOperators->setEmptyText(u"<Brak operatorów>"_s);
    setCentralWidget(tvOperators);
    AddExportMenu(menuBar(), tvOperators, u"Brenvik S_Opertorzy_"_s);
    AddMenuKeys(menuBar(), this);

    connect(tvOperators, &TDataGrid::editorOpening, this, &TFormOperators::onEditorOpening);
    connect(tvOperators, &TDataGrid::currentRowChanged, this, [this] { FEditMode = false; });
}

TFormOperators::~TFormOperators()
{
    qApp->removeEventFilter(this);
}

void TFormOperators::bindGrid()
{
    // Bound on the first showing to an administrator only: nobody else sees the
    // operators, not even their logins.
    if (m_bound)
        return;
    m_bound = true;
    tvOperators->setDataSet(DM.mtOperator.get(), {u"ID"_s, u"Login"_s, kPass, u"Rights"_s, u"Active"_s});
    tvOperators->setHeaderAlignment(u"ID"_s, Qt::AlignCenter);
    tvOperators->setHeaderAlignment(u"Rights"_s, Qt::AlignCenter);
    tvOperators->setHeaderAlignment(u"Active"_s, Qt::AlignCenter);
    tvOperators->setColumnWidth(u"ID"_s, 40);
    tvOperators->setColumnWidth(u"Login"_s, 96);
    tvOperators->setColumnWidth(u"Rights"_s, 90);
    tvOperators->setColumnWidth(kPass, 160);
    tvOperators->setColumnWidth(u"Active"_s, 64);
    tvOperators->setColumnMasked(kPass, true);
    // A digest is shown as 32 asterisks: whole, and without a sideways scroll
    // bar once the rows need the vertical one.
    tvOperators->widenColumnFor(kPass, QString(32, u'*'));
    QTableView* view = tvOperators->view();
    int columns = view->verticalHeader()->width() + 2 * view->frameWidth()
        + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int column = 0; column < view->model()->columnCount(); ++column)
        columns += view->isColumnHidden(column) ? 0 : view->columnWidth(column);
    if (width() < columns)
        resize(columns, height());
    tvOperators->setFooterSum(u"ID"_s, TAggregate::Count);
    tvOperators->setSearchField(u"Login"_s);
    connect(tvOperators->view()->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
        &TFormOperators::followFocusedColumn);
}

void TFormOperators::followFocusedColumn()
{
    // The search box searches the focused column; digests and check boxes are not searched.
    const QString field = tvOperators->currentField();
    if (field.compare(u"Login"_s, Qt::CaseInsensitive) == 0 || field.compare(u"Rights"_s, Qt::CaseInsensitive) == 0
        || field.compare(u"ID"_s, Qt::CaseInsensitive) == 0)
        tvOperators->setSearchField(field);
}

void TFormOperators::onEditorOpening()
{
    FEditMode = true;
    // A password being typed shows as dots, like the stored one shows as asterisks.
    if (tvOperators->currentField().compare(kPass, Qt::CaseInsensitive) == 0) {
        TGridView* view = tvOperators->view();
        if (auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex())))
            editor->setEchoMode(QLineEdit::Password);
    }
}

void TFormOperators::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!DM.LoggedUser.IsAdmin()) {
        // The main menu offers the window to administrators only; any other way here ends at once.
        QTimer::singleShot(0, this, [this] {
            hide();
            ShowError(u"Okno operatorów jest dostępne tylko dla administratorów."_s);
        });
        return;
    }
    bindGrid();
    qApp->installEventFilter(this);
}

void TFormOperators::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QMainWindow::hideEvent(event);
}

void TFormOperators::closeEvent(QCloseEvent* event)
{
    // A row left open is saved (its password hashed by the rules); a refused one keeps the window open.
    if (m_bound && !RunCommand([this] { PostPendingEdit(*DM.mtOperator); })) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool TFormOperators::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
        return QMainWindow::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (widget->window() != this || key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return QMainWindow::eventFilter(watched, event);
    if (FEditMode) {
        // The grid gets the key as well and cancels the edit in progress.
        FEditMode = false;
        return false;
    }
    close();
    return true;
}
