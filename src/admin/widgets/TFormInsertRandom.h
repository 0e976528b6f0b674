#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;
class TDM;

/// Loads the sample workers, products and operations and has the database
/// invent the chosen number of work entries. Escape closes without inserting.
class TFormInsertRandom : public QDialog
{
    Q_OBJECT

public:
    /// dm is not owned and outlives the window. scriptFile: the sample script,
    /// empty for "data/demo.sql" beside the program.
    explicit TFormInsertRandom(TDM& dm, const QString& scriptFile = {}, QWidget* parent = nullptr);

    /// Shows the window modally; returns the value of eNum when it closes.
    int Run();

private:
    void bInsertClick();

    TDM& DM;
    QString m_scriptFile;
    QSpinBox* eNum = nullptr;
    QPushButton* bInsert = nullptr;
};
