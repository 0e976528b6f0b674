/*
 * Builds the sample-data dialog and runs the insert when its button is clicked. Run shows the
 * dialog modally and returns the spin box value however the dialog was closed. bInsertClick checks
 * the count, has TSampleData load the sample workers and products unless they are already there,
 * and then inserts the random work entries. The dialog is accepted only when no TError was thrown.
 * DM and the script path are only passed on to TSampleData.
 */
#include "admin/widgets/TFormInsertRandom.h"

#include "admin/TSampleData.h"
#include "admin/widgets/AdminPictures.h"
#include "common/CommonUtils.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/TNumberFormat.h"
#include "common/widgets/ShellLook.h"
#include "common/widgets/TWindowOperation.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <climits>

using namespace Qt::StringLiterals;

TFormInsertRandom::TFormInsertRandom(TDM& dm, const QString& scriptFile, QWidget* parent)
    : QDialog(parent)
    , DM(dm)
    , m_scriptFile(scriptFile)
{
    setObjectName(u"FormInsertRandom"_s);
    setWindowTitle(u"Wczytanie przykładowych danych"_s);
    setWindowFlags(kFixedDialogFlags);
    setFont(TahomaFont(11));
    setFixedSize(634, 311);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    QWidget* top = nullptr;
    QHBoxLayout* topRow = ExplanationPanel(this, u"imgSample"_s, u"+"_s, &top);
    QLabel* text = ExplanationText(top,
        u"W celu sprawdzenia możliwości programu można wprowadzić do niego\n"
        u"przykładowe dane. Dane te obejmują:\n"
        u"\n"
        u"  •  pracowników\n"
        u"  •  produkty, czynności, stawki\n"
        u"  •  wykonaną pracę\n"
        u"\n"
        u"Proces wstawiania danych może potrwać kilka minut.\n"
        u"Podczas dalszej pracy można te dane usunąć odpowiednią opcją z menu."_s);
    topRow->addWidget(text, 1);
    layout->addWidget(top);

    auto* bottom = new QHBoxLayout;
    auto* label = new QLabel(u"Wprowadź x wpisów do tabeli pracy akordowej "_s, this);
    bottom->addWidget(label);
    eNum = new QSpinBox(this);
    eNum->setObjectName(u"eNum"_s);
    eNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The full int range lets a negative number be typed, so bInsertClick can reject it with a
    // warning instead of the spin box silently clamping it.
    eNum->setRange(INT_MIN, INT_MAX);
    // This is the count offered at first, and it is also what Run returns if the window is closed
    // without changing it.
    eNum->setValue(30000);
    eNum->setFixedWidth(100);
    label->setBuddy(eNum);
    bottom->addWidget(eNum);
    bottom->addStretch();
    bInsert = new QPushButton(u"Wprowadź dane"_s, this);
    bInsert->setObjectName(u"bInsert"_s);
    bInsert->setFixedSize(152, 57);
    // As the default button it is pressed by Enter, so Enter in the spin box leads to
    // bInsertClick.
    bInsert->setDefault(true);
    bottom->addWidget(bInsert, 0, Qt::AlignBottom);
    layout->addLayout(bottom);
    connect(bInsert, &QPushButton::clicked, this, &TFormInsertRandom::bInsertClick);
}

int TFormInsertRandom::Run()
{
    eNum->setFocus();
    exec();
    // The value is returned even after Escape or a failed insert, so the caller cannot tell from
    // it whether anything was inserted.
    return eNum->value();
}

void TFormInsertRandom::bInsertClick()
{
    // interpretText commits text still being typed in the spin box, so a number confirmed with
    // Enter is read instead of the previous value.
    eNum->interpretText();
    const int count = eNum->value();
    // Zero is allowed: the sample data are still loaded and InsertRandomWork is called with 0.
    if (count < 0) {
        ShowWarning(u"Liczba wpisów nie może być ujemna."_s);
        return;
    }
    int inserted = 0;
    try {
        // The insert lets events run between its batches: a second Enter would
        // start a second run inside this one.
        const TWindowOperation operation(u"wstawianie losowych danych"_s, {bInsert, eNum});
        TSampleData sample(DM, m_scriptFile);
        // A false result only means the sample rows exist already; it is reported as information
        // and the random work is inserted anyway.
        if (!sample.LoadSampleData())
            ShowInfo(u"Przykładowi pracownicy i produkty są już w bazie."_s, u"Nie wczytano ich ponownie."_s);
        inserted = sample.InsertRandomWork(count);
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
        // On an error the dialog stays open, so the count can be changed and the insert tried
        // again.
        return;
    }
    // The inserted count is formatted with the "# ##0" pattern, and the noun takes the form
    // NounForCount chooses for that same count.
    ShowInfo(u"Wczytano losowe dane do bazy."_s,
        u"Wstawiono %1 %2 do tabeli pracy."_s.arg(TNumberFormat::Format(qlonglong(inserted), u"# ##0"_s)).arg(
            CommonUtils::NounForCount(inserted, u"rekord"_s, u"M"_s)));
    accept();
}
