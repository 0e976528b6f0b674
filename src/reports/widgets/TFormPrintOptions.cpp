/*
 * Builds the "Opcje wydruku" dialog and checks what the user chooses in it before accepting. The
 * constructor builds the controls, proposes a PDF file in the home folder through ProposedFile,
 * and checks a default destination. updateControls then keeps the printer and file controls
 * enabled only while their radio button is on. browse fills in the file name and records the path
 * the user already agreed to replace. acceptIfComplete refuses an empty name or a file this run
 * has already written before it calls accept, and Choice reads the final state back.
 */
#include "reports/widgets/TFormPrintOptions.h"

#include "common/FileDialogs.h"
#include "common/MessageDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/// A title as a file name: characters a file system refuses become "_".
QString fileNameFor(const QString& title)
{
    QString name = title;
    for (QChar& c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'_';
    return name;
}

} // namespace

QString TFormPrintOptions::ProposedFile(const QString& folder, const QString& title, const QSet<QString>* written)
{
    const QDir dir(folder);
    QString path = dir.absoluteFilePath(fileNameFor(title) + u".pdf"_s);
    // Numbering starts at 2: if "Raport.pdf" is in the set, the proposal is "Raport (2).pdf", then
    // "Raport (3).pdf", and so on. The set is compared with absolute paths. With a null set the
    // plain name is kept even when the file already exists.
    for (int n = 2; written && written->contains(path); ++n)
        path = dir.absoluteFilePath(u"%1 (%2).pdf"_s.arg(fileNameFor(title)).arg(n));
    return path;
}

TFormPrintOptions::TFormPrintOptions(
    const QString& fileTitle, bool allowPreview, QWidget* parent, const QSet<QString>* written)
    : QDialog(parent)
    , m_written(written)
{
    setObjectName(u"FormPrintOptions"_s);
    setWindowTitle(u"Opcje wydruku"_s);
    auto* layout = new QVBoxLayout(this);

    auto* box = new QGroupBox(u"Miejsce wydruku"_s, this);
    auto* grid = new QFormLayout(box);
    m_printer = new QRadioButton(u"&Drukarka"_s, box);
    m_printer->setObjectName(u"rbPrinter"_s);
    m_printers = new QComboBox(box);
    m_printers->setObjectName(u"cbPrinter"_s);
    // With no printer the list is empty and the printer button is disabled further down.
    m_printers->addItems(QPrinterInfo::availablePrinterNames());
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    if (!defaultPrinter.isEmpty())
        m_printers->setCurrentText(defaultPrinter);
    grid->addRow(m_printer, m_printers);
    m_preview = new QRadioButton(u"&Podgląd"_s, box);
    m_preview->setObjectName(u"rbPreview"_s);
    // A hidden preview button is never checked by default, so Choice reports Preview only when the
    // preview was allowed.
    m_preview->setVisible(allowPreview);
    grid->addRow(m_preview);
    m_file = new QRadioButton(u"P&lik"_s, box);
    m_file->setObjectName(u"rbFile"_s);
    m_format = new QComboBox(box);
    m_format->setObjectName(u"cbFormat"_s);
    m_format->addItem(u"Adobe Acrobat (PDF)"_s, u"*.pdf"_s);
    grid->addRow(m_file, m_format);
    auto* fileRow = new QHBoxLayout;
    m_fileName = new QLineEdit(ProposedFile(QDir::homePath(), fileTitle, written), box);
    m_fileName->setObjectName(u"eFileName"_s);
    m_browse = new QPushButton(u"..."_s, box);
    m_browse->setObjectName(u"bBrowse"_s);
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(m_browse);
    grid->addRow(u"Nazwa pliku:"_s, fileRow);
    layout->addWidget(box);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(u"bOK"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"bCancel"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"Anuluj"_s);
    layout->addWidget(buttons);

    // The default is preview when it is allowed, otherwise the printer if any is known, otherwise
    // the file.
    const bool hasPrinter = m_printers->count() > 0;
    m_printer->setEnabled(hasPrinter);
    (allowPreview ? m_preview : hasPrinter ? m_printer : m_file)->setChecked(true);

    // Only the printer and file buttons are watched. Checking preview unchecks one of them, so
    // that toggle still fires.
    connect(m_printer, &QRadioButton::toggled, this, &TFormPrintOptions::updateControls);
    connect(m_file, &QRadioButton::toggled, this, &TFormPrintOptions::updateControls);
    connect(m_browse, &QPushButton::clicked, this, &TFormPrintOptions::browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormPrintOptions::acceptIfComplete);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The default button was checked before the signals were connected, so the enabled states are
    // set once here.
    updateControls();
}

bool TFormPrintOptions::Run()
{
    return exec() == QDialog::Accepted;
}

TPrintChoice TFormPrintOptions::Choice() const
{
    TPrintChoice choice;
    // Preview is what remains when neither the printer nor the file button is checked.
    choice.destination = m_printer->isChecked() ? TPrintChoice::Destination::Printer
        : m_file->isChecked()                   ? TPrintChoice::Destination::File
                                                : TPrintChoice::Destination::Preview;
    // The printer and file fields are filled whatever the destination is.
    choice.printerName = m_printers->currentText();
    choice.fileName = m_fileName->text().trimmed();
    // ".pdf" is added only when there is no suffix at all: "raport" becomes "raport.pdf", but
    // "raport.txt" stays as it is.
    if (!choice.fileName.isEmpty() && QFileInfo(choice.fileName).suffix().isEmpty())
        choice.fileName += u".pdf"_s;
    return choice;
}

void TFormPrintOptions::browse()
{
    TFileDialogRequest request;
    request.mode = TFileDialogMode::Save;
    request.title = u"Zapisz raport jako"_s;
    // The dialog opens in the folder of the current text, with its name already filled in.
    request.fileName = QFileInfo(m_fileName->text()).fileName();
    request.folder = QFileInfo(m_fileName->text()).absolutePath();
    request.filter = u"Adobe Acrobat (PDF) (*.pdf)|*.pdf"_s;
    request.defaultSuffix = u"pdf"_s;
    const TFileDialogAnswer answer = ExecuteFileDialog(request);
    if (answer.accepted) {
        m_fileName->setText(answer.fileName);
        m_file->setChecked(true);
        // The path stored here is the one that will actually be written, with the default suffix
        // applied, so acceptIfComplete does not ask about replacing it a second time.
        m_confirmed = QFileInfo(WrittenFileName(request, answer)).absoluteFilePath();
    }
}

void TFormPrintOptions::acceptIfComplete()
{
    if (m_file->isChecked() && m_fileName->text().trimmed().isEmpty()) {
        ShowWarning(u"Proszę podać nazwę pliku PDF."_s);
        m_fileName->setFocus();
        return;
    }
    if (m_file->isChecked()) {
        // The path goes through Choice so that the ".pdf" it adds is part of the checks below.
        const QFileInfo file(QFileInfo(Choice().fileName).absoluteFilePath());
        // A run of reports never writes over a report it has just written.
        if (m_written && m_written->contains(file.absoluteFilePath())) {
            ShowWarning(u"Plik „%1” zapisano już w tym przebiegu raportów. Proszę podać inną nazwę pliku."_s.arg(
                            file.fileName()),
                QDir::toNativeSeparators(file.absolutePath()));
            m_fileName->setFocus();
            return;
        }
        // Any path other than the one confirmed in the file dialog needs ConfirmReplace. If the
        // user refuses, the dialog stays open.
        if (file.absoluteFilePath() != m_confirmed && !ConfirmReplace(file.absoluteFilePath())) {
            m_fileName->setFocus();
            return;
        }
    }
    accept();
}

void TFormPrintOptions::updateControls()
{
    // Each control is enabled only while its own radio button is checked.
    m_printers->setEnabled(m_printer->isChecked());
    m_format->setEnabled(m_file->isChecked());
    m_fileName->setEnabled(m_file->isChecked());
    m_browse->setEnabled(m_file->isChecked());
}
