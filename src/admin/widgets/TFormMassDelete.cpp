/*
 * Offers two kinds of deletion in one fixed-size dialog. The first deletes whole tables chosen by
 * three check boxes; the second deletes work entries between two typed dates. Each showing refills
 * the dates from DM.GetWorkDateRange. The table deletion first has TMassDelete check the choice
 * and then asks twice; the range deletion parses the dates and asks once. Both run inside a
 * TWindowOperation and TLongStatements scope, report their outcome, and accept the dialog only on
 * success.
 */
#include "admin/widgets/TFormMassDelete.h"

#include "admin/TMassDelete.h"
#include "admin/widgets/AdminPictures.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/widgets/ShellLook.h"
#include "common/widgets/TWindowOperation.h"
#include "database/TDM.h"
#include "database/TLongStatements.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Makes a date text box whose maximum length of 10 exactly fits the yyyy-mm-dd shape. The text is
// not checked here; TMassDelete::ParseRange receives it when the range button is clicked.
QLineEdit* dateField(QWidget* parent, const QString& name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(u"rrrr-mm-dd"_s);
    field->setMaxLength(10);
    field->setFixedWidth(110);
    return field;
}

} // namespace

TFormMassDelete::TFormMassDelete(TDM& dm, QWidget* parent)
    : QDialog(parent)
    , DM(dm)
{
    setObjectName(u"FormMassDelete"_s);
    setWindowTitle(u"Usuwanie danych z bazy"_s);
    setWindowFlags(kFixedDialogFlags);
    setFont(TahomaFont(11));
    setFixedSize(634, 335);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    QWidget* top = nullptr;
    QHBoxLayout* topRow = ExplanationPanel(this, u"imgDelete"_s, u"✖"_s, &top);
    QLabel* text = ExplanationText(top,
        u"Operacja usunięcia danych pozwala na rozpoczęcie pracy z pustą bazą.\n"
        u"M.in. można w ten sposób usunąć wprowadzone wcześniej dane \n"
        u"demonstracyjne.\n"
        u"\n"
        u"Ze względu na powiązania między tabelami program nie pozwoli \n"
        u"na usunięcie tabeli pracowników lub produktów bez wcześniejszego\n"
        u"usunięcia wszystkich danych z tabeli pracy akordowej."_s);
    topRow->addWidget(text, 1);
    layout->addWidget(top);

    auto* bottom = new QHBoxLayout;
    auto* all = new QGroupBox(u"Usuwanie wszystkich danych z bazy"_s, this);
    all->setObjectName(u"gbDelAll"_s);
    auto* allColumn = new QVBoxLayout(all);
    cbDelWork = new QCheckBox(u"Usuwanie danych pracy akordowej"_s, all);
    cbDelWork->setObjectName(u"cbDelWork"_s);
    cbDelWorkers = new QCheckBox(u"Usuwanie danych pracowników"_s, all);
    cbDelWorkers->setObjectName(u"cbDelWorkers"_s);
    cbDelProducts = new QCheckBox(u"Usuwanie danych produktów"_s, all);
    cbDelProducts->setObjectName(u"cbDelProducts"_s);
    for (QCheckBox* cb : {cbDelWork, cbDelWorkers, cbDelProducts}) {
        // All three boxes start checked, so the default choice is to delete everything.
        cb->setChecked(true);
        allColumn->addWidget(cb);
    }
    // Only the workers and products boxes are connected: ticking either one ticks the work box
    // again. Unticking the work box itself is not undone here; that combination is only checked
    // when bDelAll is clicked.
    connect(cbDelWorkers, &QCheckBox::clicked, this, &TFormMassDelete::cbDelMasterClick);
    connect(cbDelProducts, &QCheckBox::clicked, this, &TFormMassDelete::cbDelMasterClick);
    bDelAll = new QPushButton(u"Usuń wszystkie dane z bazy"_s, all);
    bDelAll->setObjectName(u"bDelAll"_s);
    bDelAll->setFixedSize(225, 41);
    bDelAll->setAutoDefault(false);
    allColumn->addWidget(bDelAll);
    connect(bDelAll, &QPushButton::clicked, this, &TFormMassDelete::bDelAllClick);
    bottom->addWidget(all);

    auto* range = new QGroupBox(u"Usuwanie danych prac akordowych"_s, this);
    range->setObjectName(u"gbDelRange"_s);
    auto* rangeColumn = new QVBoxLayout(range);
    auto* form = new QFormLayout;
    eDate1 = dateField(range, u"eDate1"_s);
    eDate2 = dateField(range, u"eDate2"_s);
    form->addRow(u"Od daty:"_s, eDate1);
    form->addRow(u"Do daty:"_s, eDate2);
    rangeColumn->addLayout(form);
    bDelForRange = new QPushButton(u"Usuń dla zakresu"_s, range);
    bDelForRange->setObjectName(u"bDelForRange"_s);
    bDelForRange->setFixedSize(177, 41);
    bDelForRange->setAutoDefault(false);
    rangeColumn->addWidget(bDelForRange);
    connect(bDelForRange, &QPushButton::clicked, this, &TFormMassDelete::bDelForRangeClick);
    bottom->addWidget(range);
    layout->addLayout(bottom);
}

int TFormMassDelete::Run()
{
    // The result of exec is ignored; 1 is returned in every case.
    exec();
    return 1;
}

void TFormMassDelete::showEvent(QShowEvent* event)
{
    // An error while reading the date range is shown, but the window still opens, with the date
    // fields as they were.
    try {
        FormActivate();
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    }
    QDialog::showEvent(event);
}

void TFormMassDelete::FormActivate()
{
    const TDateRange range = DM.GetWorkDateRange();
    // Both fields are filled only when the start of the range holds a valid date; otherwise both
    // are cleared.
    if (range.d1.isValid() && range.d1.date().isValid()) {
        eDate1->setText(range.d1.date().toString(u"yyyy-MM-dd"_s));
        eDate2->setText(range.d2.date().toString(u"yyyy-MM-dd"_s));
    } else {
        eDate1->clear();
        eDate2->clear();
    }
}

void TFormMassDelete::cbDelMasterClick()
{
    // This keeps workers and products from being chosen without the work entries. For example,
    // ticking products while work is off ticks work again.
    if ((cbDelWorkers->isChecked() || cbDelProducts->isChecked()) && !cbDelWork->isChecked())
        cbDelWork->setChecked(true);
}

void TFormMassDelete::bDelAllClick()
{
    const TMassDeleteTables tables {cbDelWork->isChecked(), cbDelWorkers->isChecked(), cbDelProducts->isChecked()};
    try {
        // A choice that cannot be carried out is refused before any question.
        TMassDelete(DM).CheckTables(tables);
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
        return;
    }
    // There are two separate confirmations; cancelling either one leaves the data untouched and
    // the window open.
    if (!AskOkCancel(u"Czy na pewno usunąć wszystkie dane?"_s, u"Zaleca się utworzenie kopii."_s))
        return;
    if (!AskOkCancel(u"Czy jesteś pewien?"_s, u"Operacja jest nieodwracalna."_s))
        return;
    try {
        // The operation and long-statement scopes begin only after both answers and end with the
        // try block, before the closing message.
        const TWindowOperation operation(u"usuwanie danych"_s, {bDelAll, bDelForRange});
        const TLongStatements longStatements;
        TMassDelete(DM).DeleteTables(tables);
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
        return;
    }
    // The dialog closes only after this success message; every error path above has already
    // returned with the window open.
    ShowPlainMessage(u"Zakończono proces usuwania danych."_s);
    accept();
}

void TFormMassDelete::bDelForRangeClick()
{
    try {
        // Parsing happens inside the same try block, so a TError from the dates is shown by the
        // same handler, and nothing is asked or deleted.
        const TWorkDateRange range = TMassDelete::ParseRange(eDate1->text(), eDate2->text());
        if (!AskOkCancel(u"Czy na pewno usunąć dane dla wskazanego zakresu dat?"_s, range.Text()))
            return;
        const TWindowOperation operation(u"usuwanie danych"_s, {bDelAll, bDelForRange});
        const TLongStatements longStatements;
        TMassDelete(DM).DeleteRange(range);
        // Unlike in bDelAllClick, this message appears while the operation and long-statement
        // scopes are still alive, because they end with the try block.
        ShowInfo(u"Zakończono proces usuwania danych."_s, range.Text());
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
        return;
    }
    // This is reached only on success; cancelling the question or an error returns earlier and
    // keeps the window open.
    accept();
}
