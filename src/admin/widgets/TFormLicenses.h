#pragma once

#include "admin/TLicenses.h"

#include <QDialog>

class QPlainTextEdit;
class QTableWidget;

/// The program's parts with their licences; choosing one shows its full text
/// (read-only), and "Otwórz folder" opens the folder of the texts.
class TFormLicenses : public QDialog
{
    Q_OBJECT

public:
    explicit TFormLicenses(QWidget* parent = nullptr);

    /// Where the texts are read from; the folder beside the program unless a test names another.
    QString Folder = LicenseFolder();

    /// Shows the text of the entry in that row of the list.
    void ShowEntry(int row);
    void bOpenFolderClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<TLicenseEntry> m_entries = ProgramLicenses();
    QTableWidget* tvLicenses = nullptr;
    QPlainTextEdit* mText = nullptr;
};
