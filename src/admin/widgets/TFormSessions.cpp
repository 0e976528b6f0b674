/*
 * Lists the sessions TSession::Alive reports on the connection, one row each with the login, the
 * computer and the start time, and marks the session of this workstation. The list is refilled on
 * every showing and on F5. If a TError is thrown, the table stays empty and the summary line shows
 * its message.
 */
#include "admin/widgets/TFormSessions.h"

#include "common/Errors.h"
#include "common/widgets/ShellLook.h"
#include "database/TSession.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormSessions::TFormSessions(TMyConnection& connection, QWidget* parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setObjectName(u"FormSessions"_s);
    setWindowTitle(u"Kto pracuje"_s);
    setFont(TahomaFont(11));
    auto* layout = new QVBoxLayout(this);
    tvSessions = new QTableWidget(0, 3, this);
    tvSessions->setObjectName(u"tvSessions"_s);
    tvSessions->setHorizontalHeaderLabels({u"Operator"_s, u"Komputer"_s, u"Pracuje od"_s});
    tvSessions->horizontalHeader()->setStretchLastSection(true);
    tvSessions->verticalHeader()->hide();
    tvSessions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvSessions->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(tvSessions, 1);
    lSummary = new QLabel(this);
    lSummary->setObjectName(u"lSummary"_s);
    layout->addWidget(lSummary);
    resize(460, 260);
}

void TFormSessions::Fill()
{
    // The table is emptied first, so a failed query shows no rows from an earlier fill.
    tvSessions->setRowCount(0);
    try {
        const QList<TSession::TInfo> sessions = TSession::Alive(m_connection);
        tvSessions->setRowCount(int(sessions.size()));
        for (int row = 0; row < sessions.size(); ++row) {
            const TSession::TInfo& s = sessions.at(row);
            // The session of this workstation gets a suffix after its login, so it can be told
            // apart from the others.
            const QString login = s.mine ? u"%1 (to stanowisko)"_s.arg(s.login) : s.login;
            tvSessions->setItem(row, 0, new QTableWidgetItem(login));
            tvSessions->setItem(row, 1, new QTableWidgetItem(s.host));
            tvSessions->setItem(row, 2, new QTableWidgetItem(s.started.toString(u"dd.MM.yyyy HH:mm"_s)));
        }
        lSummary->setText(u"Pracujących stanowisk: %1. F5 odświeża listę."_s.arg(sessions.size()));
    } catch (const TError& e) {
        lSummary->setText(e.message());
    }
}

void TFormSessions::showEvent(QShowEvent* event)
{
    Fill();
    QDialog::showEvent(event);
}

void TFormSessions::keyPressEvent(QKeyEvent* event)
{
    // F5 refills the list and is not passed on. All other keys go to QDialog, so Escape still
    // closes the window.
    if (event->key() == Qt::Key_F5) {
        Fill();
        return;
    }
    QDialog::keyPressEvent(event);
}
