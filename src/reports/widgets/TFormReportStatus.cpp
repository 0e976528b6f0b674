#include "reports/widgets/TFormReportStatus.h"

#include "common/Errors.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/// Events are let through at most this often: a page is laid out in far less,
/// and painting the window for each of thousands of pages would cost more than
/// the report.
constexpr qint64 kEventsEveryMs = 40;

} // namespace

TFormReportStatus::TFormReportStatus(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"FormReportStatus"_s);
    setWindowTitle(u"Status raportu"_s);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(u"lStatus"_s);
    m_text->setMinimumWidth(260);
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(u"Anuluj"_s, this);
    m_cancel->setObjectName(u"bCancel"_s);
    m_cancel->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &TFormReportStatus::reject);
}

TFormReportStatus::~TFormReportStatus()
{
    hide();
}

void TFormReportStatus::Preparing(qsizetype page)
{
    report(u"Przygotowanie strony %1"_s.arg(page));
}

void TFormReportStatus::Printing(qsizetype page)
{
    report(u"Drukuję stronę %1"_s.arg(page));
}

QString TFormReportStatus::Text() const
{
    return m_text->text();
}

void TFormReportStatus::reject()
{
    m_stopped = true;
    m_cancel->setEnabled(false);
}

void TFormReportStatus::report(const QString& text)
{
    if (m_stopped)
        throw TAbort();
    m_text->setText(text);
    const bool first = !isVisible();
    if (first) {
        show();
        raise();
        activateWindow();
    }
    // The first page always lets events through, so the window is painted and
    // a stop asked for at once is heard; later pages only now and then.
    if (first || !m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= kEventsEveryMs) {
        QCoreApplication::processEvents();
        m_sinceEvents.start();
    }
    if (m_stopped)
        throw TAbort();
}
