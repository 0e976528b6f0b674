#pragma once

#include <QDialog>
#include <QSet>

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
///
/// The file proposed is `fileTitle` with ".pdf" in the user's home folder.
/// `written` (may be null, not owned) holds the files the same run of reports
/// has written already: none of them is proposed or accepted again, and any
/// other existing file is replaced only after the user agrees.
class TFormPrintOptions : public QDialog
{
    Q_OBJECT

public:
    TFormPrintOptions(
        const QString& fileTitle, bool allowPreview, QWidget* parent = nullptr, const QSet<QString>* written = nullptr);

    /// Shows the dialog modally; false when cancelled.
    bool Run();
    TPrintChoice Choice() const;

    /// The file proposed in `folder` for a report titled `title`: the title as
    /// a file name, with a number after it when the run has written that file.
    static QString ProposedFile(const QString& folder, const QString& title, const QSet<QString>* written);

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
    const QSet<QString>* m_written = nullptr;
    QString m_confirmed; ///< the file the user agreed to replace in the file dialog
};
