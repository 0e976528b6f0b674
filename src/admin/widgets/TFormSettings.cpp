/*
 * Builds a fixed-size, three-tab settings dialog whose fields show parameters read through
 * DM.My->GetParamF and written back through SetParamF, with the payment mode going through DM.CMod
 * and SetCMod instead. Each showing runs FormActivate through showEvent, and every close reaches
 * done, which runs FormClose. FormClose reads each stored value again and writes only the fields
 * that differ, checking write rights first. Clicking a payment-mode radio button writes the mode
 * at once. eventFilter makes Enter in the rate field close the dialog, and a mouse press in the
 * months field chooses the "last x months" option. Any TError from loading or storing is shown
 * with ShowError and does not propagate.
 */
#include "admin/widgets/TFormSettings.h"

#include "admin/widgets/AdminPictures.h"
#include "common/CommonUtils.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/widgets/ShellLook.h"
#include "common/widgets/TTypedTimeEdit.h"
#include "database/TDM.h"
#include "database/TRights.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/// width: what the label may take, beside a picture or a field.
QLabel* textLabel(QWidget* parent, const QString& text, int pixelSize, int width = 470)
{
    auto* label = new QLabel(text, parent);
    label->setFont(TahomaFont(pixelSize));
    FitTextLines(label, width);
    return label;
}

// Builds a two-decimal złoty field in the Polish locale, so the decimal separator is a comma. It
// has no arrow buttons, so the value changes only by typing.
QDoubleSpinBox* currencyField(QWidget* parent, const QString& name)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setObjectName(name);
    field->setFont(TahomaFont(16));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setLocale(QLocale(QLocale::Polish));
    field->setDecimals(2);
    field->setRange(-1e9, 1e9); // stored as entered, negative values included
    field->setSuffix(u" zł"_s);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setFixedWidth(110);
    return field;
}

/// A page's lowered panel with its picture on the left and the content column beside it.
QVBoxLayout* pagePanel(QWidget* page, const QString& name, const QString& symbol)
{
    // The caller receives the content column. The picture stays top-aligned, and the column has
    // stretch 1 so it takes the remaining width.
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(6, 6, 6, 6);
    QWidget* panel = LoweredPanel(page, name);
    outer->addWidget(panel);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 6, 6, 6);
    row->addWidget(AdminPicture(panel, name + u"Picture"_s, symbol), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    row->addLayout(column, 1);
    return column;
}

// Parameters are read as doubles and truncated toward zero: 479.9 gives 479 and -2.7 gives -2. A
// fractional stored value is therefore shown and compared as its whole part.
int storedInt(double value)
{
    return int(std::trunc(value));
}

// Rounds the stored value the way the two-decimal field shows it: 12.3456 becomes 1234.56, then
// 1235, then 12.35. Without this rounding, a stored value with more decimals would never equal the
// field and would be rewritten on every close.
double cents(double value)
{
    return std::round(value * 100) / 100;
}

} // namespace

TFormSettings::TFormSettings(TDM& dm, QWidget* parent)
    : QDialog(parent)
    , DM(dm)
{
    setObjectName(u"FormSettings"_s);
    setWindowTitle(u"Ustawienia"_s);
    setWindowFlags(kFixedDialogFlags);
    setFont(TahomaFont(11));
    setFixedSize(638, 423);

    pc1 = new QTabWidget(this);
    pc1->setObjectName(u"pc1"_s);
    pc1->setGeometry(0, 0, 638, 353);
    pc1->setStyleSheet(u"QTabBar::tab { min-width: 96px; min-height: 24px; }"_s);
    // The tabs are created in this order, so indexes 0, 1 and 2 match both the build calls below
    // and the page numbers Run accepts.
    const QList<std::pair<QString, QString>> pages
        = {{u"tsRate"_s, u"Stawka"_s}, {u"tsWorkDay"_s, u"Dniówka"_s}, {u"tsStarting"_s, u"Uruchamianie"_s}};
    for (const auto& [name, caption] : pages) {
        auto* page = new QWidget(pc1);
        page->setObjectName(name);
        pc1->addTab(page, caption);
    }
    buildRatePage(pc1->widget(0));
    buildWorkDayPage(pc1->widget(1));
    buildStartingPage(pc1->widget(2));

    bClose = new QPushButton(u"Zamknij"_s, this);
    bClose->setObjectName(u"bClose"_s);
    // Places the button in the bottom-right corner with an 8 px margin (x 468, y 359), below the
    // tab widget, which ends at 353.
    bClose->setGeometry(638 - 162 - 8, 423 - 56 - 8, 162, 56);
    // The button is not auto-default, so it does not become the default button while it has focus.
    // Enter in the rate field is handled by eventFilter instead.
    bClose->setAutoDefault(false);
    // accept goes through done, so closing with this button stores the changed fields.
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Has the same shape as pagePanel but builds two panels: the mode panel with a picture, and a rate
// panel without one.
void TFormSettings::buildRatePage(QWidget* page)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(6, 6, 6, 6);
    QWidget* modePanel = LoweredPanel(page, u"pMode"_s);
    auto* modeRow = new QHBoxLayout(modePanel);
    modeRow->setContentsMargins(6, 6, 6, 6);
    modeRow->addWidget(AdminPicture(modePanel, u"imgRate"_s, u"zł"_s), 0, Qt::AlignTop);
    auto* modeColumn = new QVBoxLayout;
    modeRow->addLayout(modeColumn, 1);
    modeColumn->addWidget(textLabel(modePanel,
        u"Program może działać w jednym z dwóch zadanych trybów wyliczania zapłaty\n"
        u"dla pracowników akordowych. Wg czasu pracy (stawka minutowa) lub wg ilości \n"
        u"wykonanych operacji. Proszę wybrać jedno z ustawień."_s,
        13));
    rbM = new QRadioButton(u"Używaj naliczania zapłaty wg stawki minutowej"_s, modePanel);
    rbM->setObjectName(u"rbM"_s);
    rbO = new QRadioButton(u"Używaj naliczania wg ilości wykonanych operacji"_s, modePanel);
    rbO->setObjectName(u"rbO"_s);
    for (QRadioButton* rb : {rbM, rbO}) {
        rb->setFont(TahomaFont(16));
        modeColumn->addWidget(rb);
        // A click writes the mode immediately through rbModeClick, not on close like the other
        // fields.
        connect(rb, &QRadioButton::clicked, this, &TFormSettings::rbModeClick);
    }
    outer->addWidget(modePanel);

    QWidget* ratePanel = LoweredPanel(page, u"pRate"_s);
    auto* rateColumn = new QVBoxLayout(ratePanel);
    rateColumn->addWidget(textLabel(ratePanel,
        u"Domyślna stawka w złotych jest szczególnie przydatna w przypadku naliczania minutowego, \n"
        u"gdy koszt minuty jest stały. Warto ustawić przykładową wartość."_s,
        13, 600));
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(textLabel(ratePanel, u"Proszę podać domyślną wartość stawki w złotych"_s, 16, 480));
    rateRow->addStretch();
    eRate = currencyField(ratePanel, u"eRate"_s);
    // The filter goes on both the spin box and its inner QLineEdit, because typed keys reach the
    // line edit that holds focus. eventFilter recognises either one through watched or its parent.
    eRate->installEventFilter(this);
    eRate->findChild<QLineEdit*>()->installEventFilter(this);
    rateRow->addWidget(eRate);
    rateColumn->addLayout(rateRow);
    outer->addWidget(ratePanel);
}

void TFormSettings::buildWorkDayPage(QWidget* page)
{
    QVBoxLayout* column = pagePanel(page, u"pWorkDay"_s, u"D"_s);
    column->addWidget(textLabel(page,
        u"Dniówka wykorzystywana jest, gdy ustawi się pracownikowi określonego dnia status \"D\".\n"
        u"Wtedy automatycznie jego zapłata wynosi wartość podanej dniówki, \n"
        u"natomiast przepracowany czas wynosi tyle, ile zdefiniowany poniżej dzienny czas pracy."_s,
        13));
    // The stretches above and below keep the two input rows centred in the space under the text.
    column->addStretch();
    auto* wageRow = new QHBoxLayout;
    wageRow->addWidget(textLabel(page, u"Proszę podać wartość dniówki w złotych"_s, 16, 350));
    wageRow->addStretch();
    eDRate = currencyField(page, u"eDRate"_s);
    wageRow->addWidget(eDRate);
    column->addLayout(wageRow);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(textLabel(page, u"Proszę podać dzienny czas pracy (godzin:minut)"_s, 16, 350));
    timeRow->addStretch();
    eDTime = new TTypedTimeEdit(page);
    eDTime->setObjectName(u"eDTime"_s);
    eDTime->setFont(TahomaFont(16));
    eDTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    eDTime->setFixedWidth(110);
    timeRow->addWidget(eDTime);
    column->addLayout(timeRow);
    column->addStretch();
}

void TFormSettings::buildStartingPage(QWidget* page)
{
    QVBoxLayout* column = pagePanel(page, u"pStarting"_s, u"▶"_s);
    column->addWidget(textLabel(page,
        u"Podczas uruchamiania programu do tabeli pracy wczytywane są\n"
        u"wszystkie wpisy. Po kilku miesiącach (kiedy liczba wpisów przekroczy \n"
        u"dziesiątki tysięcy) czas uruchamiania programu może się wydłużyć.\n"
        u"\n"
        u"W celu przyspieszenia uruchamiania zaleca się ustawić poniższą opcję \n"
        u"ograniczającą wczytywane dane do ostatnich kilku miesięcy. \n"
        u"\n"
        u"Podczas pracy z programem w dowolnym momencie można ponownie\n"
        u"włączyć podgląd wszystkich wpisów (wyłączyć filtrowanie)."_s,
        13));
    rbRunFilterNo = new QRadioButton(u"Wczytuj całą tabelę pracy"_s, page);
    rbRunFilterNo->setObjectName(u"rbRunFilterNo"_s);
    rbRunFilterNo->setFont(TahomaFont(16));
    // This only sets the state before the first load. FormActivate sets the real state on every
    // showing.
    rbRunFilterNo->setChecked(true);
    column->addWidget(rbRunFilterNo);
    auto* monthsRow = new QHBoxLayout;
    rbRunFilterYes = new QRadioButton(u"Wczytuj ostatnie x miesięcy z tabeli pracy"_s, page);
    rbRunFilterYes->setObjectName(u"rbRunFilterYes"_s);
    rbRunFilterYes->setFont(TahomaFont(16));
    monthsRow->addWidget(rbRunFilterYes);
    eRunFilterMonths = new QSpinBox(page);
    eRunFilterMonths->setObjectName(u"eRunFilterMonths"_s);
    eRunFilterMonths->setFont(TahomaFont(16));
    eRunFilterMonths->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    eRunFilterMonths->setRange(INT_MIN, INT_MAX);
    eRunFilterMonths->setValue(3);
    eRunFilterMonths->setFixedWidth(80);
    // Only a mouse click in the field chooses the months; typing does not.
    eRunFilterMonths->installEventFilter(this);
    eRunFilterMonths->findChild<QLineEdit*>()->installEventFilter(this);
    monthsRow->addWidget(eRunFilterMonths);
    monthsRow->addStretch();
    column->addLayout(monthsRow);
    // Choosing the whole table sets the months to 0. FormClose stores that 0 as FiltM, and
    // FormActivate reads 0 back as this button checked.
    connect(rbRunFilterNo, &QRadioButton::clicked, this, [this] { eRunFilterMonths->setValue(0); });
}

void TFormSettings::Run(int page)
{
    if (page >= 0)
        pc1->setCurrentIndex(page);
    // Blocks until the dialog closes. The dialog object is kept between runs, so a negative page
    // leaves the tab from the last run.
    exec();
}

void TFormSettings::showEvent(QShowEvent* event)
{
    // Loading runs before the base showEvent. If it fails, the error is shown and the window still
    // opens with whatever the fields already held.
    try {
        FormActivate();
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    }
    QDialog::showEvent(event);
}

void TFormSettings::FormActivate()
{
    // A mode other than "M" or "O" leaves both radio buttons as they were.
    const QString mode = DM.CMod();
    if (mode == u"M"_s)
        rbM->setChecked(true);
    else if (mode == u"O"_s)
        rbO->setChecked(true);
    eRate->setValue(DM.My->GetParamF(u"Rate"_s));
    eDRate->setValue(DM.My->GetParamF(u"DRate"_s));
    // DTime is kept as a whole number of minutes and shown as a time through MinutesToTime.
    eDTime->setTime(CommonUtils::MinutesToTime(storedInt(DM.My->GetParamF(u"DTime"_s))));
    const int months = storedInt(DM.My->GetParamF(u"FiltM"_s));
    eRunFilterMonths->setValue(months);
    // A negative value checks neither button.
    rbRunFilterNo->setAutoExclusive(false);
    rbRunFilterYes->setAutoExclusive(false);
    rbRunFilterNo->setChecked(months == 0);
    rbRunFilterYes->setChecked(months > 0);
    rbRunFilterNo->setAutoExclusive(true);
    rbRunFilterYes->setAutoExclusive(true);
}

void TFormSettings::rbModeClick()
{
    try {
        // RequireWrite throws TError when the user may not write. The error is shown and the
        // clicked button stays checked, but the stored mode is unchanged until the next showing
        // reloads it.
        TRights::RequireWrite(DM.LoggedUser);
        if (rbM->isChecked())
            DM.SetCMod(u"M"_s);
        else if (rbO->isChecked())
            DM.SetCMod(u"O"_s);
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    }
}

// The first refused RequireWrite throws out of FormClose, and the fields after it are not stored.
// done shows the error.
void TFormSettings::FormClose()
{
    // Each comparison reads the stored value again: another window may have changed it.
    auto changed = [this](const QString& symbol, double shown, double stored) {
        if (shown == stored)
            return;
        TRights::RequireWrite(DM.LoggedUser);
        DM.My->SetParamF(symbol, shown);
    };
    // Rate and DRate are compared with the stored value rounded to cents, because the field holds
    // only two decimals.
    changed(u"Rate"_s, eRate->value(), cents(DM.My->GetParamF(u"Rate"_s)));
    changed(u"DRate"_s, eDRate->value(), cents(DM.My->GetParamF(u"DRate"_s)));
    const int storedTime = storedInt(DM.My->GetParamF(u"DTime"_s));
    // The values are compared as times first. A stored minute count that MinutesToTime maps to the
    // shown time is left alone, even if TimeToMinutes would give a different number.
    if (eDTime->time() != CommonUtils::MinutesToTime(storedTime))
        changed(u"DTime"_s, CommonUtils::TimeToMinutes(eDTime->time()), storedTime);
    // The spin box's int and the truncated stored value are compared as doubles. Choosing the
    // whole table stores 0 here.
    changed(u"FiltM"_s, eRunFilterMonths->value(), storedInt(DM.My->GetParamF(u"FiltM"_s)));
}

void TFormSettings::done(int result)
{
    // accept, reject, Escape and closing the window all pass through done. isVisible limits
    // storing to a dialog that was shown, and so loaded by FormActivate. The dialog closes even
    // when storing failed.
    if (isVisible()) {
        try {
            FormClose();
        } catch (const TError& e) {
            ShowError(e.message(), e.footer());
        }
    }
    QDialog::done(result);
}

bool TFormSettings::eventFilter(QObject* watched, QEvent* event)
{
    // watched is either the spin box or its inner line edit. The parent check covers the line
    // edit.
    const bool inRate = watched == eRate || watched->parent() == eRate;
    if (inRate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept(); // the Enter itself goes nowhere
            return true;
        }
    }
    const bool inMonths = watched == eRunFilterMonths || watched->parent() == eRunFilterMonths;
    // The press is not consumed: it goes on to the field, so the click still places the cursor for
    // editing.
    if (inMonths && event->type() == QEvent::MouseButtonPress)
        rbRunFilterYes->setChecked(true);
    return QDialog::eventFilter(watched, event);
}
