/*
 * Provides a query window where statements and SQL script files are run against a connection, with
 * the result shown in a grid. Open or Run sets the connection and shows the window; both buttons
 * do nothing until a connection has been set. Each run creates a new TQueryRunner for the user,
 * clears the earlier result, and shows any TError in a message box. Key presses from the editor,
 * the grid and the buttons pass through handleKey, so Escape and Ctrl+Return work wherever the
 * focus is.
 */
#include "reports/widgets/TFormQueries.h"

#include "common/Errors.h"
#include "common/FileDialogs.h"
#include "common/MessageDialogs.h"
#include "database/TSqlScriptRunner.h"
#include "reports/browser/TReportResultModel.h"
#include "reports/engine/TReportFormat.h"
#include "reports/queries/TQueryRunner.h"

#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The given connection is used only by Open; m_connection stays null until Open or Run sets it.
TFormQueries::TFormQueries(const TUserData& user, TMyConnection* connection, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_user(user)
    , m_defaultConnection(connection)
    , m_query(new QPlainTextEdit(u"SELECT * FROM Table"_s, this))
    , m_grid(new QTableView(this))
    , m_result(new TReportResultModel(this))
    , m_status(new QStatusBar(this))
    , m_rowLimit(new QLabel(this))
{
    setObjectName(u"FormQueries"_s);
    setWindowTitle(u"Kwerendy"_s);
    resize(632, 569);

    m_query->setObjectName(u"mQuery"_s);
    m_query->setFixedHeight(89);
    m_query->setTabChangesFocus(true);
    auto* run = new QPushButton(u"Uruchom"_s, this);
    run->setObjectName(u"bRun"_s);
    run->setFixedSize(246, 50);
    auto* script = new QPushButton(u"Uruchom skrypt"_s, this);
    script->setObjectName(u"bSctipt"_s);
    script->setFixedSize(246, 49);
    connect(run, &QPushButton::clicked, this, &TFormQueries::bRunClick);
    connect(script, &QPushButton::clicked, this, &TFormQueries::bSctiptClick);

    m_grid->setObjectName(u"grResult"_s);
    m_grid->setModel(m_result);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each row is the font's height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_status->setObjectName(u"StatusBar"_s);
    m_status->setSizeGripEnabled(false);
    m_rowLimit->setObjectName(u"lRowLimit"_s);
    m_status->addPermanentWidget(m_rowLimit);
    m_rowLimit->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(run);
    buttons->addWidget(script);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addWidget(m_query);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);

    // The window sees keys before its controls do.
    m_query->installEventFilter(this);
    m_grid->installEventFilter(this);
    // The buttons are filtered too, so the window's keys still work when a button has the focus.
    run->installEventFilter(this);
    script->installEventFilter(this);
}

void TFormQueries::Open()
{
    // Without a default connection Open does nothing, and Run must be called with a connection.
    if (m_defaultConnection)
        Run(*m_defaultConnection);
}

void TFormQueries::Run(TMyConnection& connection)
{
    // Only the pointer is kept, so the connection must stay valid for as long as the window can
    // run statements.
    m_connection = &connection;
    show();
    raise();
    activateWindow();
    m_query->setFocus();
}

void TFormQueries::bRunClick()
{
    if (!m_connection)
        return;
    const QString statement = m_query->toPlainText().trimmed();
    try {
        // The old rows and the row-limit notice are cleared first, so a failing statement leaves
        // an empty grid rather than stale results.
        m_result->clear();
        m_rowLimit->hide();
        TQueryRunner runner(*m_connection, m_user);
        TResultSet result = runner.Run(statement);
        m_result->setResult(std::move(result), false);
        m_grid->resizeColumnsToContents();
        // The statement is shown in the status bar only after it succeeds.
        m_status->showMessage(statement);
        if (runner.Truncated()) {
            // The notice appears only when the runner dropped rows past kMaxRows.
            m_rowLimit->setText(u"Pokazano tylko pierwsze %1 wierszy wyniku; zawęź zapytanie (WHERE, LIMIT)."_s.arg(
                TReportFormat::Count(TQueryRunner::kMaxRows)));
            m_rowLimit->show();
        }
    } catch (const TAbort&) {
    } catch (const TError& e) {
        // TAbort is caught before this handler, so a stopped run shows no message.
        ShowError(e.message(), e.footer());
    }
}

void TFormQueries::bSctiptClick()
{
    if (!m_connection)
        return;
    TFileDialogRequest request;
    request.mode = TFileDialogMode::Open;
    request.filter = u"Pliki kwerend (*.sql)|*.sql"_s;
    const TFileDialogAnswer answer = ExecuteFileDialog(request);
    if (!answer.accepted)
        return;
    QFile file(answer.fileName);
    // A file that went away in the meantime is passed over.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    // The file's bytes are turned into text by TSqlScriptRunner::decodeScript before the script is
    // shown and run.
    const QString script = TSqlScriptRunner::decodeScript(file.readAll());
    m_query->setPlainText(script);
    try {
        m_result->clear();
        m_rowLimit->hide();
        // A script shows no rows, and the count of statements it ran is not used.
        TQueryRunner(*m_connection, m_user).RunScript(script);
    } catch (const TAbort&) {
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    }
}

bool TFormQueries::handleKey(QKeyEvent* event)
{
    // Escape closes the window only when no modifier is held.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return true;
    }
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    // Return and keypad Enter with Ctrl both run the statement, just as the Uruchom button does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        bRunClick();
        return true;
    }
    // Every other Ctrl key stops at the window, except the editing keys a
    // statement is typed and moved with.
    static const QList<QKeySequence::StandardKey> editing {QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut,
        QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll};
    for (QKeySequence::StandardKey key : editing)
        if (event->matches(key))
            return false;
    // Any other Ctrl combination, such as Ctrl+B, is swallowed, while the Ctrl key pressed alone
    // passes through.
    return event->key() != Qt::Key_Control;
}

bool TFormQueries::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the key press before it reaches the watched control.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TFormQueries::keyPressEvent(QKeyEvent* event)
{
    // Keys that handleKey leaves alone go on to QWidget's default handling.
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}
