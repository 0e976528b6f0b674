#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;
class TMyConnection;

/// "Kto pracuje": the programs working on the database now, as their
/// sessions say (operator, computer, since when), read again on every showing
/// and by F5. For administrators, before a restore or a mass deletion.
class TFormSessions : public QDialog
{
    Q_OBJECT

public:
    /// connection is not owned and outlives the window.
    explicit TFormSessions(TMyConnection& connection, QWidget* parent = nullptr);

    /// Reads the sessions again; a database error is shown in the window.
    void Fill();
    QTableWidget* List() const { return tvSessions; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TMyConnection& m_connection;
    QTableWidget* tvSessions = nullptr;
    QLabel* lSummary = nullptr;
};
