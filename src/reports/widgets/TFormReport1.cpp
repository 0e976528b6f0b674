/*
 * Builds the fixed-reports window and drives one run of reports through it. Run takes the report
 * kind, makes a read-only list query of workers or products and hands it to the multi-select
 * frame, whose Feedback is GenerateReports. "Uruchom raport" only calls the frame's SetFilter; the
 * ticked identifiers reach GenerateReports through that Feedback. GenerateReports checks the
 * selection and the dates, makes one TReportRun for the run, then builds each job's document under
 * a TFormReportStatus and passes it to Output. A TAbort from the status window or from the output
 * ends the remaining jobs, and ClearFilter gives the list back on every way out.
 */
#include "reports/widgets/TFormReport1.h"

#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/TIntArr.h"
#include "common/widgets/TFrameDateRangeSel.h"
#include "common/widgets/TFrameSmartLog.h"
#include "common/widgets/TRadioGroup.h"
#include "database/TDM.h"
#include "database/dataset/TDataSet.h"
#include "database/dataset/TFieldDef.h"
#include "grid/widgets/TFrameMultiSel.h"
#include "reports/widgets/TFormReportStatus.h"
#include "reports/widgets/TReportRun.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormReport1::TFormReport1(TDM& dm, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , DM(dm)
    , m_reports(dm)
{
    setObjectName(u"FormReport1"_s);
    setWindowTitle(u"Raport dzienny pracownika"_s);
    resize(632, 453);
    buildLayout();
    // The default Output needs m_run, which GenerateReports makes before the first PrintReport. A
    // false answer becomes TAbort, so GenerateReports logs "Przerwano." and skips the jobs still
    // left. The preview flag is not used here because TReportRun was given it when it was made.
    Output = [this](const TReportDocument& doc, bool) {
        // "Anuluj" in "Opcje wydruku" ends the run like a stop in "Status raportu".
        if (!m_run->Output(doc))
            throw TAbort();
    };
    // Esc closes the window wherever the focus is inside it, since the shortcut belongs to the
    // window itself.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
}

TFormReport1::~TFormReport1()
{
    // SelDS exists only after the first Run. The frame was given that dataset, so it is switched
    // off here, while the dataset still lives; member destruction frees SelDS before QWidget's
    // destructor deletes the child frame.
    if (SelDS)
        m_frameMultiSel->Off();
}

void TFormReport1::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(u"Splitter1"_s);
    layout->addWidget(splitter);

    auto* upper = new QGroupBox(
        u"Proszę podać zakres dat dla raportów dziennych/miesięcznych, oraz wybrać pracowników"_s, splitter);
    upper->setObjectName(u"GroupBox1"_s);
    auto* upperLayout = new QVBoxLayout(upper);
    m_frameDate = new TFrameDateRangeSel(upper);
    m_frameDate->setObjectName(u"FrameDate"_s);
    // The stored dates go in before the first Run; Run attaches the handlers again.
    m_frameDate->DetachDateHandlers();
    upperLayout->addWidget(m_frameDate);
    m_frameMultiSel = new TFrameMultiSel(upper);
    m_frameMultiSel->setObjectName(u"FrameMultiSel"_s);
    upperLayout->addWidget(m_frameMultiSel, 1);
    splitter->addWidget(upper);

    auto* lower = new QGroupBox(u"Uruchom"_s, splitter);
    lower->setObjectName(u"GroupBox2"_s);
    auto* lowerLayout = new QVBoxLayout(lower);
    auto* panel = new QWidget(lower);
    panel->setObjectName(u"Panel1"_s);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_bRun = new QPushButton(u"Uruchom raport"_s, panel);
    m_bRun->setObjectName(u"bRun"_s);
    m_cbPreview = new QCheckBox(u"Podgląd przed wydrukiem"_s, panel);
    m_cbPreview->setObjectName(u"cbPreview"_s);
    m_cbPreview->setChecked(true);
    panelLayout->addWidget(m_bRun);
    panelLayout->addWidget(m_cbPreview);
    panelLayout->addStretch(1);
    lowerLayout->addWidget(panel);
    m_log = new TFrameSmartLog(lower);
    m_log->setObjectName(u"FrameSmartLog"_s);
    lowerLayout->addWidget(m_log, 1);
    splitter->addWidget(lower);
    // A 3 to 1 stretch gives the dates and the list three quarters of any extra height, and the
    // log one quarter.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    connect(m_bRun, &QPushButton::clicked, this, &TFormReport1::bRunClick);
}

void TFormReport1::Run(int reportNum)
{
    const TFixedReportKind& kind = TFixedReports::Kind(reportNum);
    m_reportNum = reportNum;

    // The list's columns differ between workers and products: the list query
    // is made anew for each opening.
    m_frameMultiSel->Off();
    SelDS = makeList(kind);
    SelDS->Open();

    m_frameDate->show();
    // Date changes start nothing here; GenerateReports reads D1 and D2 only when the run starts.
    m_frameDate->Feedback = [](const TDateRange&) {};
    m_frameDate->Run();

    // The frame's own run button is hidden; the window's "Uruchom raport" does its work through
    // SetFilter.
    m_frameMultiSel->bRun()->hide();
    // "ID" is the first field that makeList gives every list, whether it holds workers or
    // products.
    m_frameMultiSel->AutoFilterField = u"ID"_s;
    m_frameMultiSel->Feedback = [this](const TIntArr& ids) { GenerateReports(ids); };
    m_frameMultiSel->Run(SelDS.get());
    m_frameMultiSel->setEnabled(true);

    m_log->Memo()->clear();

    setWindowTitle(kind.caption);
    setUnit(kind.unit);
    // Report 3 always covers the whole list: "select all" is ticked and the list is locked. If the
    // box is already ticked, setChecked(true) changes nothing, so the change handler is called
    // directly to select the rows of the new list.
    if (reportNum == 3) {
        auto* selectAll = m_frameMultiSel->findChild<QCheckBox*>(u"cbSelectAll"_s);
        if (selectAll && selectAll->isChecked())
            m_frameMultiSel->cbSelectAllPropertiesChange();
        else if (selectAll)
            selectAll->setChecked(true);
        m_frameMultiSel->setEnabled(false);
    }
    // The window is reused for every kind, so the show() above brings the selector back for kinds
    // that need dates.
    if (!kind.dateShown)
        m_frameDate->hide();

    show();
    raise();
    activateWindow();
}

std::unique_ptr<TDataSet> TFormReport1::makeList(const TFixedReportKind& kind)
{
    const auto field = [](const QString& name, TFieldKind fieldKind, int size = 0) {
        TFieldDef f;
        f.name = name;
        f.kind = fieldKind;
        f.size = size;
        return f;
    };
    auto ds = std::make_unique<TDataSet>(u"SelDS"_s);
    ds->setConnection(&DM.mc);
    ds->setSelectSql(TFixedReports::ListStatement(kind.kind));
    ds->addField(field(u"ID"_s, TFieldKind::Int64));
    // Workers get one text column and products two. The field names must match the columns that
    // ListStatement returns for the kind.
    if (kind.workers) {
        ds->addField(field(u"Pracownik"_s, TFieldKind::Text, 97));
    } else {
        ds->addField(field(u"Produkt"_s, TFieldKind::Text, 128));
        ds->addField(field(u"Symbol"_s, TFieldKind::Text, 12));
    }
    ds->setReadOnly(true);
    ds->setFetchAll(true);
    return ds;
}

void TFormReport1::setUnit(const QString& unit)
{
    TRadioGroup* group = m_frameDate->gbUnit();
    // Item captions are compared without their '&' mnemonic marks, so a caption "&Dzień" matches
    // "Dzień". If no caption matches, the unit stays as it was; if several match, the last one
    // wins.
    for (int i = 0; i < group->Count(); ++i)
        if (group->item(i)->text().remove(u'&') == unit)
            group->setItemIndex(i);
}

void TFormReport1::bRunClick()
{
    m_frameMultiSel->SetFilter();
}

void TFormReport1::GenerateReports(const TIntArr& ids)
{
    // This is called on each way out: the warning, a declined future date, an abort, an error and
    // a finished run.
    const auto restoreList = [this] { m_frameMultiSel->ClearFilter(); };
    try {
        // An empty selection stops the run only for kinds that have a warning text; other kinds go
        // on with no identifiers.
        if (ids.Count() == 0) {
            const QString warning = TFixedReports::EmptySelectionWarning(m_reportNum);
            if (!warning.isEmpty()) {
                TaskWarning(warning);
                restoreList();
                return;
            }
        }
        const QDate firstDay = m_frameDate->D1();
        const QDate lastDay = m_frameDate->D2();
        // Its result is not used, so a range it rejects can stop the run only by throwing, and the
        // handlers below catch that.
        TFixedReports::CheckRange(m_reportNum, firstDay, lastDay);
        // The server's time is compared with midnight at the start of the last day. A last day of
        // today passes, because the server time is already past that midnight, while tomorrow asks
        // first. An invalid last day skips the question.
        if (lastDay.isValid() && DM.My->GetServerDateTime() < lastDay.startOfDay()
            && !TaskAskYesNo(u"Data końcowa znajduje się w przyszłości. Czy kontynuować?"_s)) {
            restoreList();
            return;
        }
        QList<qlonglong> list;
        // The 32-bit identifiers are widened to qlonglong for Jobs.
        for (const qint32 id : ids.a)
            list.append(id);
        const bool preview = m_cbPreview->isChecked();
        // Each run gets a new TReportRun, and the previous run's one is freed here.
        m_run = std::make_unique<TReportRun>(preview, this);
        // The log line is written before the report is made, so the line for a report that was
        // stopped stays in the log.
        for (const TFixedReports::TJob& job : m_reports.Jobs(m_reportNum, list, firstDay, lastDay)) {
            m_log->Log(job.logLine);
            PrintReport(job, preview, firstDay, lastDay);
        }
    } catch (const TAbort&) {
        // Stopped in "Status raportu": the reports after it are not made either.
        m_log->Log(u"Przerwano."_s);
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    }
    restoreList();
}

void TFormReport1::PrintReport(
    const TFixedReports::TJob& job, bool preview, const QDate& firstDay, const QDate& lastDay)
{
    TReportDocument doc;
    {
        // The status window lives only in this block. Its destructor hides it before Output shows
        // any print dialog or preview.
        TFormReportStatus status(this);
        doc = m_reports.Build(m_reportNum, job, firstDay, lastDay, &status);
    }
    // With no Output set, the document is built and then dropped.
    if (Output)
        Output(doc, preview);
}

bool TFormReport1::Preview() const
{
    return m_cbPreview->isChecked();
}

void TFormReport1::SetPreview(bool preview)
{
    m_cbPreview->setChecked(preview);
}

QDate TFormReport1::Date1() const
{
    return m_frameDate->D1();
}

void TFormReport1::SetDate1(const QDate& date)
{
    // An empty stored field leaves the selector as it is.
    if (date.isValid())
        m_frameDate->setD1(date);
}

QDate TFormReport1::Date2() const
{
    return m_frameDate->D2();
}

void TFormReport1::SetDate2(const QDate& date)
{
    if (date.isValid())
        m_frameDate->setD2(date);
}
