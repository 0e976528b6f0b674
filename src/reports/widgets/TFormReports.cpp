/*
 * Report browser window. Run loads the catalog of a connection into the report list. Choosing a
 * report (the button, a double click or Enter) parses its parameters, builds the call statement in
 * m_statement and fills the parameter panel. Running checks the parameters, stores their last
 * values, executes the statement through the catalog and fills the TReportResultModel. Grid,
 * export, copying, printing and the chart all read that model through the grid's visible or
 * highlighted columns. Commands that can fail go through guarded, and updateActions enables the
 * commands that need rows or a statement.
 */
#include "reports/widgets/TFormReports.h"

#include "common/Errors.h"
#include "common/FileDialogs.h"
#include "common/MessageDialogs.h"
#include "common/Progress.h"
#include "grid/export/ExportGrid.h"
#include "reports/browser/TReportOutput.h"
#include "reports/browser/TReportPrint.h"
#include "reports/browser/TReportResultModel.h"
#include "reports/widgets/TReportChart.h"
#include "reports/widgets/TReportParamPanel.h"
#include "reports/widgets/TReportResultGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/// The height of six parameters' rows in the parameter panel.
constexpr int kParamsShownWhole = 8 + 6 * 28 + 8;

// A chart of more categories than this says nothing more and draws slowly.
constexpr int kMaxChartPoints = 1000;

} // namespace

// The list and result models are made before the body because the grid and buildTop use them.
TFormReports::TFormReports(const TUserData& user, TMyConnection* connection, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_user(user)
    , m_defaultConnection(connection)
    , m_list(new QStandardItemModel(this))
    , m_result(new TReportResultModel(this))
{
    setObjectName(u"FormReports"_s);
    setWindowTitle(u"Raporty"_s);
    resize(992, 693);

    m_grid = new TReportResultGrid(m_result, this);
    m_chart = new TReportChart(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"pcResult"_s);
    m_tabs->addTab(m_grid, u"Tabela"_s);
    m_tabs->addTab(m_chart, u"Wykres"_s);

    auto* lower = m_lower = new QSplitter(Qt::Horizontal, this);
    lower->setObjectName(u"spLower"_s);
    lower->addWidget(buildNavigation());
    lower->addWidget(m_tabs);
    lower->addWidget(buildCodePanel());
    lower->setStretchFactor(1, 1);
    // The code panel starts at zero width; nShowSQLClick widens it when the query is shown.
    lower->setSizes({176, 816, 0});

    auto* main = new QSplitter(Qt::Vertical, this);
    main->setObjectName(u"spMain"_s);
    main->addWidget(buildTop());
    main->addWidget(lower);
    main->setStretchFactor(1, 1);
    main->setSizes({250, 443});

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"pbSums"_s);
    m_progress->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(main, 1);
    layout->addWidget(m_progress);
    // Nothing is chosen yet, so the run button and the chart commands start disabled.
    updateActions();
}

TFormReports::~TFormReports() = default;

QWidget* TFormReports::buildTop()
{
    auto* top = new QGroupBox(u"Wybór raportu i parametrów"_s, this);
    top->setObjectName(u"gbTop"_s);

    m_list->setHorizontalHeaderLabels({u"Raport"_s, u"Opis"_s});
    m_tvReports = new QTableView(top);
    m_tvReports->setObjectName(u"tvReports"_s);
    m_tvReports->setModel(m_list);
    m_tvReports->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tvReports->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tvReports->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tvReports->horizontalHeader()->setSectionsMovable(false);
    m_tvReports->horizontalHeader()->setStretchLastSection(true);
    m_tvReports->verticalHeader()->setDefaultSectionSize(m_tvReports->fontMetrics().height() + 6);
    // The filter lets Enter in the list choose the report; see eventFilter.
    m_tvReports->installEventFilter(this);
    connect(m_tvReports, &QTableView::doubleClicked, this, &TFormReports::bSelectReportClick);
    auto* select = new QPushButton(u"&1. Wybierz raport"_s, top);
    select->setObjectName(u"bSelectReport"_s);
    connect(select, &QPushButton::clicked, this, &TFormReports::bSelectReportClick);
    auto* left = new QVBoxLayout;
    left->addWidget(m_tvReports, 1);
    left->addWidget(select);

    auto* params = new QGroupBox(u"Parametry"_s, top);
    params->setObjectName(u"gbParams"_s);
    m_title = new QLabel(u"..."_s, params);
    m_title->setObjectName(u"lTitle"_s);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(13);
    m_title->setFont(titleFont);
    // The panel has no parent here; the scroll area takes ownership in setWidget.
    m_params = new TReportParamPanel;
    connect(m_params, &TReportParamPanel::runRequested, this, &TFormReports::bRunReportClick);
    auto* scroll = new QScrollArea(params);
    scroll->setObjectName(u"sbParams"_s);
    scroll->setWidget(m_params);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* run = new QPushButton(u"&2. Uruchom raport"_s, params);
    run->setObjectName(u"bRunReport"_s);
    connect(run, &QPushButton::clicked, this, &TFormReports::bRunReportClick);
    auto* right = new QVBoxLayout(params);
    right->addWidget(m_title);
    right->addWidget(scroll, 1);
    right->addWidget(run, 0, Qt::AlignLeft);

    auto* layout = new QHBoxLayout(top);
    layout->addLayout(left, 1);
    layout->addWidget(params, 1);
    return top;
}

QAction* TFormReports::makeAction(const QString& name, const QString& text, const QString& shortcut)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcut(QKeySequence(shortcut));
        // The shortcut fires only while the focus is inside a widget that holds the action, such
        // as the grid view it is added to below.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    return action;
}

QWidget* TFormReports::buildNavigation()
{
    auto* nav = new QWidget(this);
    nav->setObjectName(u"nbMain"_s);
    auto* layout = new QVBoxLayout(nav);
    layout->setContentsMargins(0, 0, 0, 0);
    // A null entry in the list becomes a horizontal separator line.
    auto group = [&](const QString& name, const QString& caption, const QList<QAction*>& actions) {
        auto* box = new QGroupBox(caption, nav);
        box->setObjectName(name);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setSpacing(0);
        for (QAction* action : actions) {
            if (!action) {
                auto* line = new QFrame(box);
                line->setFrameShape(QFrame::HLine);
                boxLayout->addWidget(line);
                continue;
            }
            auto* button = new QToolButton(box);
            button->setObjectName(u"tb_"_s + action->objectName());
            button->setDefaultAction(action);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setAutoRaise(true);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            boxLayout->addWidget(button);
        }
        layout->addWidget(box);
    };

    QAction* html = makeAction(u"nExportHTML"_s, u"Jako plik www (HTML)"_s, u"Ctrl+1"_s);
    QAction* xml = makeAction(u"nExportXML"_s, u"Jako plik XML"_s, u"Ctrl+2"_s);
    QAction* xls = makeAction(u"nExportXLS"_s, u"Jako plik MS Excel (XLS)"_s, u"Ctrl+3"_s);
    QAction* txt = makeAction(u"nExportTXT"_s, u"Jako plik tekstowy (TXT)"_s, u"Ctrl+4"_s);
    QAction* copyAll = makeAction(u"nCopyToClip"_s, u"Kopiuj tabelę do schowka"_s, u"Ctrl+C"_s);
    QAction* copySelected = makeAction(u"nCopySelected"_s, u"Kopiuj zaznaczenie"_s);
    QAction* showSql = makeAction(u"nShowSQL"_s, u"Pokaż kod zapytania"_s);
    QAction* selCols = makeAction(u"nChartSelCols"_s, u"Wybierz kolumny"_s);
    QAction* chart = makeAction(u"nChart"_s, u"Utwórz wykres"_s);
    QAction* picture = makeAction(u"nSavePicture"_s, u"Zapisz jako obraz"_s);
    QAction* print = makeAction(u"nPrint"_s, u"Drukuj widok"_s);
    QAction* load = makeAction(u"nLoadLayout"_s, u"Wczytaj układ"_s);
    QAction* save = makeAction(u"nSaveLayout"_s, u"Zapisz układ"_s);
    // These two are disabled and no handler is connected to them.
    load->setEnabled(false);
    save->setEnabled(false);

    const QList<QAction*> exports {html, xml, xls, txt};
    for (int i = 0; i < exports.size(); ++i)
        connect(exports.at(i), &QAction::triggered, this, [this, i] { bExportClick(i + 1); });
    connect(copyAll, &QAction::triggered, this, &TFormReports::nCopyToClipClick);
    connect(copySelected, &QAction::triggered, this, &TFormReports::nCopySelectedClick);
    connect(showSql, &QAction::triggered, this, &TFormReports::nShowSQLClick);
    connect(selCols, &QAction::triggered, this, &TFormReports::nChartSelColsClick);
    connect(chart, &QAction::triggered, this, &TFormReports::nChartClick);
    connect(picture, &QAction::triggered, this, &TFormReports::nSavePictureClick);
    connect(print, &QAction::triggered, this, &TFormReports::nPrintClick);

    group(u"nbgExport"_s, u"Eksport"_s, {html, xml, xls, txt, nullptr, copyAll, copySelected, showSql});
    group(u"nbgChart"_s, u"Wykres"_s, {selCols, chart, picture});
    group(u"nbgPrint"_s, u"Wydruk"_s, {print});
    group(u"nbgLayout"_s, u"Zapamiętywanie"_s, {load, save});
    layout->addStretch();

    // The grid's context menu with its shortcuts, working while the grid has the focus.
    QTableView* view = m_grid->view();
    auto* separator = new QAction(view);
    separator->setSeparator(true);
    // These are the same QAction objects that the panel buttons use, so enabled state and
    // shortcuts are shared between the panel and the menu.
    view->addActions({html, xml, xls, txt, separator, copyAll, copySelected});
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    return nav;
}

QWidget* TFormReports::buildCodePanel()
{
    m_codePanel = new QGroupBox(u"Kod zapytania"_s, this);
    m_codePanel->setObjectName(u"pnlCode"_s);
    m_body = new QPlainTextEdit(m_codePanel);
    m_body->setObjectName(u"mBody"_s);
    m_body->setReadOnly(true);
    m_sql = new QPlainTextEdit(m_codePanel);
    m_sql->setObjectName(u"mSQL"_s);
    auto* split = new QSplitter(Qt::Vertical, m_codePanel);
    split->addWidget(m_body);
    split->addWidget(m_sql);
    auto* copy = new QPushButton(u"Kopiuj do schowka"_s, m_codePanel);
    copy->setObjectName(u"bSQLCopy"_s);
    auto* close = new QPushButton(u"Zamknij"_s, m_codePanel);
    close->setObjectName(u"bSQLClose"_s);
    connect(copy, &QPushButton::clicked, this, &TFormReports::bSQLCopyClick);
    connect(close, &QPushButton::clicked, this, &TFormReports::bSQLCloseClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(m_codePanel);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    m_codePanel->hide();
    return m_codePanel;
}

// Runs a command and turns its failure into a message: TError with its footer, any other
// std::exception with its what() text. TAbort means the user stopped the command, so nothing is
// shown.
void TFormReports::guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const TAbort&) {
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
}

void TFormReports::Open()
{
    // Without a default connection, Open does nothing.
    if (m_defaultConnection)
        Run(*m_defaultConnection);
}

void TFormReports::Run(TMyConnection& connection)
{
    m_tmc = &connection;
    m_params->Clear();
    // The panel was built with the previous catalog, so it is cleared before that catalog is
    // replaced.
    m_catalog = std::make_unique<TReportCatalog>(connection);
    m_reports = m_catalog->Reports();
    // Row n of the list is m_reports[n]; currentReport depends on that.
    m_list->removeRows(0, m_list->rowCount());
    for (const TReportEntry& report : std::as_const(m_reports)) {
        auto* name = new QStandardItem(report.name);
        auto* comment = new QStandardItem(report.comment);
        m_list->appendRow({name, comment});
    }
    m_tvReports->resizeColumnToContents(0);
    if (!m_reports.isEmpty())
        m_tvReports->setCurrentIndex(m_list->index(0, 0));
    // This chooses the first report, or shows the blank state when the catalog has none.
    bSelectReportClick();
    // nChartSelColsClick toggles, so this switches column selection off.
    if (m_columnSelectionMode)
        nChartSelColsClick();
    show();
    raise();
    activateWindow();
    m_tvReports->setFocus();
}

const TReportEntry* TFormReports::currentReport() const
{
    const int row = m_tvReports->currentIndex().row();
    // With no current index the row is -1, which gives nullptr.
    return row >= 0 && row < m_reports.size() ? &m_reports.at(row) : nullptr;
}

void TFormReports::bSelectReportClick()
{
    guarded([this] {
        // The old result, chart, parameters and statement go first, so nothing of an earlier
        // report stays under the new title, even when no report is chosen.
        m_result->clear();
        m_grid->resultChanged();
        m_chart->Clear();
        m_params->Clear();
        m_statement.clear();
        m_sql->clear();
        const TReportEntry* report = currentReport();
        if (!report || !m_catalog) {
            m_title->setText(u"..."_s);
            m_body->clear();
            updateActions();
            return;
        }
        m_title->setText(report->title());
        m_body->setPlainText(report->body);
        const QList<TReportParam> params = TReportParams::Parse(report->params);
        m_statement = TReportParams::CallStatement(report->name, params);
        updateActions();
        m_params->Build(params, *m_catalog);
        // Up to six parameters show without scrolling; more scroll.
        if (auto* scroll = findChild<QScrollArea*>(u"sbParams"_s))
            scroll->setMinimumHeight(qMin(m_params->minimumHeight(), kParamsShownWhole));
        const QStringList problems = m_params->Problems();
        if (!problems.isEmpty())
            ShowWarning(u"Tych parametrów nie można wpisać w pole ich typu; wpisz ich wartości jako tekst."_s,
                problems.join(u'\n'));
    });
}

void TFormReports::bRunReportClick()
{
    guarded([this] {
        // With no catalog, report or statement there is nothing to run, and no message is shown.
        if (!m_catalog || !currentReport() || m_statement.isEmpty())
            return;
        if (!m_params->CheckTypedDates())
            return;
        const QString missing = m_params->MissingValueLabel();
        if (!missing.isEmpty()) {
            ShowError(u"Nieprawidłowe parametry."_s, missing);
            return;
        }
        // Column selection is switched off before the grid's result is replaced.
        if (m_columnSelectionMode)
            nChartSelColsClick();
        m_result->clear();
        m_grid->resultChanged();
        m_chart->Clear();
        updateActions();
        // Last values are stored before the run, so they are kept even when the server rejects the
        // statement.
        m_catalog->StoreLastValues(m_user, m_params->LastValues());
        TResultSet result;
        {
            TProgressScope progress(u"Proszę czekać, serwer pracuje"_s);
            result = m_catalog->Run(m_statement, m_params->Values());
        }
        // The bar's range is the result's column count. It is visible only with AddSums, and it is
        // filled and hidden again right after setResult.
        m_progress->setRange(0, int(result.columnCount()));
        m_progress->setVisible(AddSums);
        m_result->setResult(std::move(result), AddSums);
        m_progress->setValue(m_progress->maximum());
        m_progress->hide();
        m_grid->resultChanged();
        updateActions();
    });
}

void TFormReports::updateActions()
{
    // The chart commands need rows in the result; the run button needs a statement.
    const bool rows = !m_result->isEmpty();
    for (const QString& name : {u"nChartSelCols"_s, u"nChart"_s})
        if (auto* action = findChild<QAction*>(name))
            action->setEnabled(rows);
    if (auto* run = findChild<QPushButton*>(u"bRunReport"_s))
        run->setEnabled(!m_statement.isEmpty());
}

void TFormReports::bExportClick(int format)
{
    guarded([this, format] {
        if (m_result->isEmpty()) {
            ShowWarning(u"Tabela jest pusta."_s);
            return;
        }
        const QString title = m_title->text();
        // The suggested file name is a fixed prefix, the report title and an underscore.
        ExportGrid(TReportOutput::ExportTable(*m_result, m_grid->visibleColumns(), title),
            u"Brenvik S_"_s + title + u"_"_s, format);
    });
}

void TFormReports::nCopyToClipClick()
{
    // All rows in the grid's visible columns are copied, in the model's data order.
    QApplication::clipboard()->setText(
        TReportOutput::TableText(*m_result, m_grid->visibleColumns(), m_result->dataOrder()));
}

void TFormReports::nCopySelectedClick()
{
    QList<QPair<int, int>> cells;
    // Each selected cell is passed as the view's (row, column) pair.
    for (const QModelIndex& index : m_grid->view()->selectionModel()->selectedIndexes())
        cells.append({index.row(), index.column()});
    QApplication::clipboard()->setText(TReportOutput::SelectionText(*m_result, m_grid->visibleColumns(), cells));
}

void TFormReports::nPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // Landscape when the columns need it; the print scales what even that cannot hold.
    TReportPrint::SetUpPage(printer, *m_result, m_grid->visibleColumns());
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(u"dlgPrintPreview"_s);
    preview.setWindowTitle(u"Podgląd wydruku"_s);
    // The preview emits paintRequested each time it needs the pages, for example after a page
    // set-up change, and the table is printed again then.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        TReportPrint::Print(*target, *m_result, m_grid->visibleColumns(), m_title->text());
    });
    preview.exec();
}

void TFormReports::nChartSelColsClick()
{
    // Each call flips the mode; the other callers call it only while the mode is on, to switch it
    // off.
    m_columnSelectionMode = !m_columnSelectionMode;
    m_grid->setColumnSelectionMode(m_columnSelectionMode);
    if (auto* action = findChild<QAction*>(u"nChartSelCols"_s))
        action->setText(m_columnSelectionMode ? u"Zakończ wybór"_s : u"Wybierz kolumny"_s);
    // Columns are picked in the grid, so the "Tabela" tab is brought forward.
    m_tabs->setCurrentIndex(0);
}

void TFormReports::nChartClick()
{
    if (m_result->isEmpty())
        return;
    if (m_columnSelectionMode)
        nChartSelColsClick();
    // The chart takes the highlighted columns in their order, with at most kMaxChartPoints
    // categories.
    m_chart->Show(TReportOutput::ChartData(*m_result, m_grid->highlightedColumnsInOrder(), kMaxChartPoints));
    m_tabs->setCurrentIndex(1);
}

void TFormReports::nSavePictureClick()
{
    guarded([this] {
        TFileDialogRequest request;
        request.mode = TFileDialogMode::Save;
        request.filter = u"Pliki bitmap (*.bmp)|*.bmp"_s;
        request.defaultSuffix = u"bmp"_s;
        const TFileDialogAnswer answer = ExecuteFileDialog(request);
        if (!answer.accepted || answer.fileName.isEmpty())
            return;
        QString fileName = answer.fileName;
        // A name without a suffix gets ".bmp". A name with another suffix is kept, but the file is
        // still written as BMP.
        if (QFileInfo(fileName).suffix().isEmpty())
            fileName += u".bmp"_s;
        if (!m_chart->Picture().save(fileName, "BMP"))
            throw TError(u"Nie można zapisać obrazu wykresu."_s, fileName);
    });
}

void TFormReports::nShowSQLClick()
{
    m_sql->setPlainText(m_statement);
    m_codePanel->show();
    // The panel was closed to nothing at the start: give it a third of the room.
    QList<int> sizes = m_lower->sizes();
    // Example: with sizes {176, 816, 0}, room is 816, the panel gets 272 and the tabs 544. Widths
    // below 100 count as closed too.
    if (sizes.size() == 3 && sizes.at(2) < 100) {
        const int room = sizes.at(1) + sizes.at(2);
        sizes[2] = room / 3;
        sizes[1] = room - sizes[2];
        m_lower->setSizes(sizes);
    }
}

void TFormReports::bSQLCopyClick()
{
    // Only the text selected in the report body view is copied, and an empty selection puts empty
    // text on the clipboard. selectedText separates lines with U+2029, which is turned into '\n'.
    QString text = m_body->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    QApplication::clipboard()->setText(text);
}

void TFormReports::bSQLCloseClick()
{
    m_codePanel->hide();
}

void TFormReports::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Esc closes the window; every other key, including Esc with a modifier, goes to
    // QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TFormReports::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the report list chooses the report, as a double click does.
    if (watched == m_tvReports && event->type() == QEvent::KeyPress) {
        // The key is consumed so the view does not handle Enter as well.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            bSelectReportClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
