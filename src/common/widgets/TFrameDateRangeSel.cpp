/*
 * A panel for choosing a date range. Edits to either QDateEdit reach de1PropertiesChange or
 * de2PropertiesChange, which clamp the date to AllowedRng, keep the start no later than the end
 * (or copy it across when synchronised), refresh the weekday and day-count labels, and publish.
 * Radio-group changes and the step buttons go through gbChange or step, which use TDateRangeLogic
 * to snap both dates to a whole period. The shared flag changing switches off reordering and
 * publication while both dates are assigned together, and m_dateHandlers keeps the handlers off
 * until Run. Nothing is published before Run sets ImmediatePost.
 */
#include "common/widgets/TFrameDateRangeSel.h"

#include "common/TClock.h"
#include "common/TDateRangeLogic.h"
#include "common/TIniFile.h"
#include "common/widgets/TRadioGroup.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;
namespace L = TDateRangeLogic;

namespace {

QDateEdit* makeDateEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(u"yyyy-MM-dd"_s);
    edit->setCalendarPopup(true);
    // A half-typed year must not be taken (and pulled into the range) as a date.
    edit->setKeyboardTracking(false);
    // Only a starting limit: Run replaces it with AllowedRng on both edits.
    edit->setDateRange(QDate(1900, 1, 1), QDate(2100, 12, 31));
    return edit;
}

QLabel* makeFramedLabel(const QString& name, const QString& text, int width, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(width);
    return label;
}

QToolButton* makeButton(const QString& name, const QString& hint, QStyle::StandardPixmap icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

// The edit's dateChanged is blocked, so neither m_hasD1/m_hasD2 nor the property handlers react.
// Each caller sets the flag and runs the follow-up itself.
void setSilently(QDateEdit* edit, const QDate& date)
{
    const QSignalBlocker blocker(edit);
    edit->setDate(date);
}

} // namespace

// Both m_hasD flags start false, so D1 and D2 are null until a date is set, typed or filled in by
// Run.
TFrameDateRangeSel::TFrameDateRangeSel(QWidget* parent)
    : QWidget(parent)
    , m_de1(makeDateEdit(u"de1"_s, this))
    , m_de2(makeDateEdit(u"de2"_s, this))
    , m_cbSynchro(new QCheckBox(this))
    , m_lWD1(makeFramedLabel(u"lWD1"_s, u"??"_s, 48, this))
    , m_lWD2(makeFramedLabel(u"lWD2"_s, u"??"_s, 48, this))
    , m_lCnt(makeFramedLabel(u"lCnt"_s, u"0"_s, 48, this))
    , m_gbUnit(new TRadioGroup(u"Zakres"_s, {u"Dzień"_s, u"Tydzień"_s, u"Miesiąc"_s, u"Rok"_s}, 2, this))
    , m_gbRange(new TRadioGroup(u"Czas"_s, {u"Poprzedni"_s, u"Obecny"_s, u"Następny"_s}, 1, this))
{
    setObjectName(u"FrameDate"_s);
    resize(600, 96);
    m_cbSynchro->setObjectName(u"cbSynchro"_s);
    m_cbSynchro->setToolTip(u"Synchronizuj obie daty"_s);
    m_gbUnit->setObjectName(u"gbUnit"_s);
    m_gbRange->setObjectName(u"gbRange"_s);
    // The starting Day and Current items are chosen before the changed signals are connected
    // below, so construction never runs gbChange.
    m_gbUnit->setItemIndex(L::Day);
    m_gbRange->setItemIndex(L::Current);

    auto* label1 = new QLabel(u"data początkowa:"_s, this);
    label1->setObjectName(u"cxLabel1"_s);
    auto* label2 = new QLabel(u"data końcowa:"_s, this);
    label2->setObjectName(u"cxLabel2"_s);
    auto* label3 = new QLabel(u"dni:"_s, this);
    label3->setObjectName(u"cxLabel3"_s);
    auto* bDec = makeButton(u"bDec"_s, u"wcześniej"_s, QStyle::SP_ArrowLeft, this);
    auto* bZero = makeButton(u"bZero"_s, u"obecnie"_s, QStyle::SP_BrowserReload, this);
    auto* bInc = makeButton(u"bInc"_s, u"później"_s, QStyle::SP_ArrowRight, this);
    auto* bGo = makeButton(u"bGo"_s, u"Zapisz"_s, QStyle::SP_DialogApplyButton, this);

    auto* dates = new QGridLayout;
    dates->addWidget(label1, 0, 0);
    dates->addWidget(m_de1, 0, 2);
    dates->addWidget(m_lWD1, 0, 3);
    dates->addWidget(label2, 1, 0);
    dates->addWidget(m_cbSynchro, 1, 1);
    dates->addWidget(m_de2, 1, 2);
    dates->addWidget(m_lWD2, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(label3);
    buttons->addWidget(m_lCnt);
    buttons->addStretch();
    for (QToolButton* b : {bDec, bZero, bInc, bGo})
        buttons->addWidget(b);
    dates->addLayout(buttons, 2, 0, 1, 4);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addLayout(dates);
    layout->addWidget(m_gbUnit);
    layout->addWidget(m_gbRange);

    connect(m_gbUnit, &TRadioGroup::changed, this, [this] { gbChange(TSender::Unit); });
    connect(m_gbRange, &TRadioGroup::changed, this, [this] { gbChange(TSender::Range); });
    connect(bDec, &QToolButton::clicked, this, &TFrameDateRangeSel::bDecClick);
    connect(bInc, &QToolButton::clicked, this, &TFrameDateRangeSel::bIncClick);
    connect(bZero, &QToolButton::clicked, this, &TFrameDateRangeSel::bZeroClick);
    connect(bGo, &QToolButton::clicked, this, &TFrameDateRangeSel::bGoClick);
    // Any dateChanged that is not blocked marks the date as present, even while DetachDateHandlers
    // keeps the handler from running.
    connect(m_de1, &QDateEdit::dateChanged, this, [this] {
        m_hasD1 = true;
        if (m_dateHandlers)
            de1PropertiesChange();
    });
    connect(m_de2, &QDateEdit::dateChanged, this, [this] {
        m_hasD2 = true;
        if (m_dateHandlers)
            de2PropertiesChange();
    });
}

QDate TFrameDateRangeSel::D1() const
{
    return m_hasD1 ? m_de1->date() : QDate();
}

QDate TFrameDateRangeSel::D2() const
{
    return m_hasD2 ? m_de2->date() : QDate();
}

void TFrameDateRangeSel::setD1(const QDate& date)
{
    // The flag is tested first, so the first assignment counts as a change even when the edit
    // already shows that date. The silent set keeps the lambda from running the handler a second
    // time.
    const bool changed = !m_hasD1 || m_de1->date() != date;
    m_hasD1 = true;
    setSilently(m_de1, date);
    if (changed && m_dateHandlers)
        de1PropertiesChange();
}

void TFrameDateRangeSel::setD2(const QDate& date)
{
    const bool changed = !m_hasD2 || m_de2->date() != date;
    m_hasD2 = true;
    setSilently(m_de2, date);
    if (changed && m_dateHandlers)
        de2PropertiesChange();
}

TDateRange TFrameDateRangeSel::DX() const
{
    return L::DayBounds(D1(), D2());
}

void TFrameDateRangeSel::Run()
{
    // Null ends are filled in here before the edits take the limits.
    AllowedRng = L::AllowedOrDefault(AllowedRng);
    for (QDateEdit* edit : {m_de1, m_de2}) {
        // setDateRange can move a date that falls outside the new limits. Blocking the signal
        // keeps that move from marking the date or running a handler before Run is ready.
        const QSignalBlocker blocker(edit);
        edit->setDateRange(AllowedRng.d1.date(), AllowedRng.d2.date());
    }
    changing = false;
    ImmediatePost = true;
    if (!m_hasD1) {
        m_hasD1 = true;
        // An empty start becomes today, pulled into the allowed range. An empty end copies the
        // start, giving a one-day range.
        setSilently(m_de1, L::Clamp(TClock::today(), AllowedRng));
    }
    if (!m_hasD2) {
        m_hasD2 = true;
        setSilently(m_de2, m_de1->date());
    }
    // The handlers must be on before gbChange, because its setD1/setD2 calls rely on them to clamp
    // and refresh the labels.
    m_dateHandlers = true;
    // gbChange snaps and publishes when a unit is chosen. The two explicit handler calls still
    // refresh the labels when it returns early with no unit; a second publication of the same
    // dates is skipped by publish.
    gbChange(TSender::None);
    de1PropertiesChange();
    de2PropertiesChange();
}

void TFrameDateRangeSel::gbChange(TSender sender)
{
    // Guards against the nested call that the range group's changed signal makes from inside this
    // method.
    if (changing)
        return;
    changing = true;
    // Choosing a range item first puts D1 on today, so the snap below measures Previous, Current
    // or Next from today rather than from the old D1.
    if (sender == TSender::Range && m_gbRange->ItemIndex() >= 0)
        setD1(TClock::today());
    const int unit = m_gbUnit->ItemIndex();
    // With no unit chosen, the dates stay as they are and nothing is published.
    if (unit < 0) {
        changing = false;
        return;
    }
    const L::TPeriod period = L::Snap(unit, L::RangeStep(m_gbRange->ItemIndex()), D1());
    // Because changing is true, setting the first date does not drag the end along or publish a
    // half-moved range. Example: from March to May, D1 becomes 1 May while D2 is still 31 March,
    // and no intermediate range is posted.
    assignBoth(period.first, period.last);
    m_gbRange->setItemIndex(L::RangeItemFor(unit, D1(), TClock::today())); // re-enters and returns at once
    changing = false;
    // One publication, after both dates and the range item are final.
    if (ImmediatePost)
        publish();
}

void TFrameDateRangeSel::step(int direction)
{
    // Snap with -1 or +1 from D1 gives the neighbouring period of the selected unit.
    const L::TPeriod period = L::Snap(m_gbUnit->ItemIndex(), direction, D1());
    // Same reason as in gbChange: both dates move before any reordering or publication can happen.
    changing = true;
    assignBoth(period.first, period.last);
    changing = false;
    // Either way the period stays where it is; only the range item is derived again.
    if (m_gbRange->ItemIndex() < 0)
        gbChange(TSender::None);
    else
        m_gbRange->setItemIndex(L::NoRange);
}

void TFrameDateRangeSel::bZeroClick()
{
    // changing keeps setD1 from reordering or publishing. If Current is already selected,
    // setItemIndex would emit nothing, so gbChange is called directly. Otherwise selecting Current
    // runs gbChange(Range) through the signal, which puts D1 on today again and snaps.
    changing = true;
    setD1(TClock::today());
    changing = false;
    if (m_gbRange->ItemIndex() == L::Current)
        gbChange(TSender::None);
    else
        m_gbRange->setItemIndex(L::Current);
}

void TFrameDateRangeSel::de1PropertiesChange()
{
    // The clamp is applied silently, so it does not re-enter this handler.
    const QDate clamped = L::Clamp(m_de1->date(), AllowedRng);
    if (clamped != m_de1->date())
        setSilently(m_de1, clamped);
    // Synchronising copies the start into the end even during a grouped assignment.
    if (m_cbSynchro->isChecked())
        setSilently(m_de2, m_de1->date());
    // Reordering is skipped while changing, because the caller sets the end next. Example: typing
    // a start of 10 May over an end of 1 May also moves the end to 10 May.
    if (!changing && m_de2->date() < m_de1->date())
        setSilently(m_de2, m_de1->date());
    showWeekDay(m_lWD1, m_de1->date());
    showWeekDay(m_lWD2, m_de2->date()); // the other date may have moved with this one
    showDayCount();
    // During a grouped assignment the caller publishes once at the end.
    if (!changing && ImmediatePost)
        publish();
}

void TFrameDateRangeSel::de2PropertiesChange()
{
    // Mirror of de1PropertiesChange: here the start is pulled back to the end instead.
    const QDate clamped = L::Clamp(m_de2->date(), AllowedRng);
    if (clamped != m_de2->date())
        setSilently(m_de2, clamped);
    if (m_cbSynchro->isChecked())
        setSilently(m_de1, m_de2->date());
    if (!changing && m_de1->date() > m_de2->date())
        setSilently(m_de1, m_de2->date());
    showWeekDay(m_lWD1, m_de1->date());
    showWeekDay(m_lWD2, m_de2->date());
    showDayCount();
    if (!changing && ImmediatePost)
        publish();
}

void TFrameDateRangeSel::publish()
{
    // The pair is compared at midnight on both ends. DX's 23:59:59 end is not what is stored, so
    // LastPosted holds this pair and not DX.
    const TDateRange fields {QDateTime(D1(), QTime(0, 0)), QDateTime(D2(), QTime(0, 0))};
    // Unchanged dates publish nothing, so pressing bGo twice without an edit calls Feedback only
    // once.
    if (fields == LastPosted)
        return;
    if (Feedback)
        Feedback(DX());
    // LastPosted is updated even when no Feedback is set.
    LastPosted = fields;
}

void TFrameDateRangeSel::assignBoth(const QDate& first, const QDate& last)
{
    setD1(first);
    setD2(last);
}

void TFrameDateRangeSel::showWeekDay(QLabel* label, const QDate& date)
{
    // Polish short weekday name. Sunday is shown red and other days in the frame's own text
    // colour.
    label->setText(QLocale(QLocale::Polish).toString(date, u"ddd"_s));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText,
        date.dayOfWeek() == Qt::Sunday ? QColor(255, 0, 0) : palette().color(QPalette::WindowText));
    label->setPalette(p);
}

void TFrameDateRangeSel::showDayCount()
{
    m_lCnt->setText(QString::number(L::DayCount(m_de1->date(), m_de2->date())));
}

QString TFrameDateRangeSel::sectionName() const
{
    // The parent's object name keys the section, so each host window keeps its own values; without
    // a parent it falls back to the frame's own name.
    return parentWidget() ? parentWidget()->objectName() : objectName();
}

void TFrameDateRangeSel::WriteINI(TIniFile& ini) const
{
    const QString section = sectionName();
    // BeginUpdate/EndUpdate group the four writes.
    ini.BeginUpdate();
    ini.WriteDate(section, u"d1"_s, m_de1->date());
    ini.WriteDate(section, u"d2"_s, m_de2->date());
    ini.WriteInteger(section, u"unit"_s, m_gbUnit->ItemIndex());
    ini.WriteInteger(section, u"range"_s, m_gbRange->ItemIndex());
    ini.EndUpdate();
}

void TFrameDateRangeSel::ReadINI(TIniFile& ini)
{
    const QString section = sectionName();
    // The defaults are the current values, so missing keys leave the frame as it is.
    const QDate d1 = ini.ReadDate(section, u"d1"_s, m_de1->date());
    const QDate d2 = ini.ReadDate(section, u"d2"_s, m_de2->date());
    const int unit = ini.ReadInteger(section, u"unit"_s, m_gbUnit->ItemIndex());
    const int range = ini.ReadInteger(section, u"range"_s, m_gbRange->ItemIndex());
    // With the handlers attached, these calls clamp and reorder like typed dates. After
    // DetachDateHandlers they only fill the fields.
    setD1(d1);
    setD2(d2);
    // A unit or range that differs from the current item emits changed and runs gbChange here,
    // whatever m_dateHandlers is. That can re-snap the dates just read, and a stored range item
    // first moves D1 to today.
    m_gbUnit->setItemIndex(unit);
    m_gbRange->setItemIndex(range);
}
