#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

/// Where a report goes, as chosen in "Opcje wydruku".
struct TPrintChoice
{
    enum class Destination
    {
        Printer,
        Preview,
        File
    };
    Destination destination = Destination::Preview;
    QString printerName;
    QString fileName; ///< the PDF file of the file output
};

/// The print set-up dialog "Opcje wydruku": printer, preview or a file
/// ("Adobe Acrobat (PDF)", *.pdf). Preview is the default destination; it can
/// be left out (printing from the preview). The printer choice is unavailable
/// when the system knows no printer.
class TFormPrintOptions : public QDialog
{
    Q_OBJECT

public:
    TFormPrintOptions(const QString& jobTitle, bool allowPreview, QWidget* parent = nullptr);

    /// Shows the dialog modally; false when cancelled.
    bool Run();
    TPrintChoice Choice() const;

private:
    void browse();
    void acceptIfComplete();
    void updateControls();

    QRadioButton* m_printer = nullptr;
    QRadioButton* m_preview = nullptr;
    QRadioButton* m_file = nullptr;
    QComboBox* m_printers = nullptr;
    QComboBox* m_format = nullptr;
    QLineEdit* m_fileName = nullptr;
    QPushButton* m_browse = nullptr;
};
