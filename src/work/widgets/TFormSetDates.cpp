/*
 * A date-range dialog whose result is passed to DM.Recalc. Run proposes the Work table's earliest
 * and latest dates, shows the dialog modally and recalculates only after acceptance. The rights
 * check and an exclusive operation both come after acceptance. bOKClick refuses blank or reversed
 * ranges before calling accept, so exec returns Accepted only with two valid, ordered dates. An
 * editor counts as blank while it shows kEmpty, its minimum, and dateOf turns that into a null
 * QDate.
 */
#include "work/widgets/TFormSetDates.h"

#include "common/MessageDialogs.h"
#include "common/TExclusiveOperation.h"
#include "database/TDM.h"
#include "database/TRights.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/// The day below the earliest date that shows as an empty editor.
const QDate kEmpty(1899, 12, 31);

// Each editor starts blank. Its lowest allowed date equals kEmpty, and QDateEdit shows the
// special-value text instead of the date whenever the value sits at that minimum.
QDateEdit* dateEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(u"yyyy-MM-dd"_s);
    edit->setCalendarPopup(true);
    edit->setDateRange(kEmpty, QDate(2100, 12, 31));
    // A single space rather than an empty string, because Qt treats an empty special-value text as
    // no special value at all.
    edit->setSpecialValueText(u" "_s);
    edit->setDate(kEmpty);
    return edit;
}

} // namespace

TFormSetDates::TFormSetDates(TDM& dm, QWidget* parent)
    : QDialog(parent)
    , DM(dm)
    , m_eFrom(dateEdit(u"eFrom"_s, this))
    , m_eTo(dateEdit(u"eTo"_s, this))
{
    setObjectName(u"FormSetDates"_s);
    setWindowTitle(u"Przeliczanie"_s);
    resize(232, 173);
    auto* ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"bOK"_s);
    ok->setDefault(true);
    auto* form = new QFormLayout;
    form->addRow(u"Od"_s, m_eFrom);
    form->addRow(u"Do"_s, m_eTo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &TFormSetDates::bOKClick);
}

QDate TFormSetDates::dateOf(const QDateEdit* edit) const
{
    return edit->date() == kEmpty ? QDate() : edit->date();
}

int TFormSetDates::Run()
{
    // The range is proposed only when Work has rows. An empty register leaves both editors blank,
    // and OK refuses until dates are entered.
    if (DM.My->Query(u"SELECT COUNT(*) FROM Work"_s).toLongLong() > 0) {
        m_eFrom->setDate(DM.My->Query(u"SELECT MIN(Date) FROM Work"_s).toDate());
        m_eTo->setDate(DM.My->Query(u"SELECT MAX(Date) FROM Work"_s).toDate());
    }
    if (exec() != QDialog::Accepted)
        return 0;
    // Reached only after acceptance, so a cancelled dialog returns 0 without checking rights or
    // starting the operation.
    TRights::RequireWrite(DM.LoggedUser);
    const TExclusiveOperation operation(u"przeliczanie kosztów prac"_s);
    return DM.Recalc(dateOf(m_eFrom), dateOf(m_eTo));
}

void TFormSetDates::bOKClick()
{
    // Refused here, so the dialog stays open with what was typed.
    const QDate from = dateOf(m_eFrom);
    const QDate to = dateOf(m_eTo);
    if (!from.isValid() || !to.isValid()) {
        ShowWarning(u"Proszę podać obie daty."_s);
        return;
    }
    // Equal dates pass, so a one-day range is allowed.
    if (to < from) {
        ShowWarning(u"Data końcowa nie może być wcześniejsza niż początkowa."_s);
        return;
    }
    accept();
}
