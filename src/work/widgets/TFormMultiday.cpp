/*
 * Builds the multiday-state dialog: a date range frame, a worker multi-select frame over the
 * active-workers query, and a state combo box with an insert button. Run opens the query, sets up
 * both frames, points the frame's Feedback at ApplyMultidayState and shows the dialog modally. The
 * insert button asks the frame to apply its filter. ApplyMultidayState checks the ticked IDs, asks
 * about a past first day, writes through TMultidayState and accepts. After exec, Run turns the
 * frame off and closes the query.
 */
#include "work/widgets/TFormMultiday.h"

#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/widgets/TFrameDateRangeSel.h"
#include "common/widgets/WindowPlacement.h"
#include "database/TDM.h"
#include "database/dataset/TDataSet.h"
#include "grid/widgets/TFrameMultiSel.h"
#include "work/TMultidayState.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A null content leaves the group box empty.
QGroupBox* group(const QString& name, const QString& caption, QWidget* content, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    if (content)
        layout->addWidget(content);
    return box;
}

} // namespace

TFormMultiday::TFormMultiday(TDM& dm, QWidget* parent)
    : QDialog(parent)
    , DM(dm)
    , mqWorkers(std::make_unique<TDataSet>(u"mqWorkers"_s))
    , m_frameDate(new TFrameDateRangeSel(this))
    , m_frameMultiSel(new TFrameMultiSel(this))
    , m_cbStatus(new QComboBox(this))
    , m_bInsert(new QPushButton(u"Wstaw status wielodniowy"_s, this))
{
    setObjectName(u"FormMultiday"_s);
    setWindowTitle(u"Ustawianie statusu wielodniowego"_s);
    resize(580, 438);

    TFieldDef id;
    id.name = u"ID"_s;
    id.kind = TFieldKind::Int64;
    TFieldDef name;
    name.name = u"Pracownik"_s;
    name.kind = TFieldKind::Text;
    name.size = 100;
    // Only active workers are listed; all rows are fetched at once.
    mqWorkers->setSelectSql(u"SELECT ID, CONCAT(FirstName, \" \", LastName) AS Pracownik FROM Worker WHERE Active"_s);
    mqWorkers->addField(id);
    mqWorkers->addField(name);
    mqWorkers->setFetchAll(true);

    m_cbStatus->setObjectName(u"cbStatus"_s);
    // The item order must match LetterFor's indexes: 0 "U", 1 "C", 2 "D".
    m_cbStatus->addItems({u"U - Urlop"_s, u"C - Choroba"_s, u"D - Dniówka"_s});
    m_cbStatus->setFixedWidth(253);
    m_bInsert->setObjectName(u"bInsert"_s);
    m_bInsert->setFixedSize(225, 33);

    auto* statusRow = new QWidget(this);
    auto* row = new QHBoxLayout(statusRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_cbStatus);
    row->addStretch();
    row->addWidget(m_bInsert);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group(u"gbDates"_s, u"Wybierz zakres dat"_s, m_frameDate, this));
    layout->addWidget(group(u"gbWorkers"_s, u"Wybierz pracowników"_s, m_frameMultiSel, this), 1);
    layout->addWidget(group(u"gbStatus"_s, u"Wybierz status i potwierdź"_s, statusRow, this));

    connect(m_bInsert, &QPushButton::clicked, this, [this] {
        // TAbort ends the click silently; a TError is shown with its footer and the dialog stays
        // open.
        try {
            m_frameMultiSel->SetFilter();
        } catch (const TAbort&) {
        } catch (const TError& e) {
            ShowError(e.message(), e.footer());
        }
    });
}

TFormMultiday::~TFormMultiday() = default;

bool TFormMultiday::Run()
{
    // Closing before reconnecting makes every Run re-read the active workers.
    mqWorkers->Close();
    mqWorkers->setConnection(&DM.mc);
    mqWorkers->Open();
    m_frameDate->Run();
    // The frame's own run button is hidden; the dialog's insert button stands in for it.
    m_frameMultiSel->bRun()->hide();
    m_frameMultiSel->AutoFilterField = u"ID"_s;
    m_frameMultiSel->Feedback = [this](const TIntArr& ids) { ApplyMultidayState(ids); };
    m_frameMultiSel->Run(mqWorkers.get());
    m_frameMultiSel->setEnabled(true);
    centreOnParent();
    // In this code only ApplyMultidayState's accept() leads to Accepted; closing the dialog
    // returns false.
    const bool confirmed = exec() == QDialog::Accepted;
    // The frame is turned off and the query closed whatever the outcome.
    m_frameMultiSel->Off();
    mqWorkers->Close();
    return confirmed;
}

void TFormMultiday::centreOnParent()
{
    // On the work window wherever it stands now; a dialog shown again would
    // otherwise keep the place of its first showing. Made without a parent it
    // stands over the window it was asked from.
    CentreOver(this, parentWidget() ? parentWidget() : QApplication::activeWindow());
}

void TFormMultiday::ApplyMultidayState(const TIntArr& ids)
{
    if (ids.Count() == 0) {
        TaskWarning(u"Proszę wybrać przynajmniej jednego pracownika."_s);
        return;
    }
    const QDate first = m_frameDate->D1();
    const QDate last = m_frameDate->D2();
    // Compared with the first day's midnight by server time, so a first day of today at 10:00
    // already counts as past and asks.
    if (DM.My->GetServerDateTime() > QDateTime(first, QTime(0, 0))
        && !TaskAskYesNo(u"Data początkowa znajduje się w przeszłości. Czy kontynuować?"_s))
        return;
    const QChar letter = TMultidayState::LetterFor(m_cbStatus->currentIndex());
    // An exception from Write skips the clearing and accept, so the dialog stays open.
    TMultidayState::Write(DM, ids, first, last, letter);
    m_frameMultiSel->ClearFilter();
    accept();
}
