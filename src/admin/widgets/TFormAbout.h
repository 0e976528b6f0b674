#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class TFormLicenses;
class TUpdateChecker;

/// The program's name and version, a contact link, the two update links and
/// "Licencje", the licences of the program and of what it embeds.
class TFormAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAbout(QWidget* parent = nullptr);

    QString ServerFolder = QStringLiteral("brenviks");

    /// Prepares a checker the way both links use it; tests adjust it further.
    std::function<void(TUpdateChecker&)> PrepareChecker;

    /// Each does nothing while a check or an update of this window runs.
    void lCheckUpdateClick();
    void lUpdateClick();
    /// Shows the licences window (not modal, over this one).
    void lLicensesClick();
    /// Progress of a download: the bar shows once bytes have arrived.
    void FeedbackCont(qint64 i, qint64 cnt);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* link(const QString& name, const QString& text);
    void setUpChecker(TUpdateChecker& checker);
    /// Marks a request as running (false when one already does) and its end.
    bool begin();
    void end();

    QLabel* lProgram = nullptr;
    QLabel* lversion = nullptr;
    QLabel* lContact = nullptr;
    QLabel* lCheckUpdate = nullptr;
    QLabel* lUpdate = nullptr;
    QLabel* lLicenses = nullptr;
    TFormLicenses* m_licenses = nullptr;
    QPushButton* bOK = nullptr;
    QProgressBar* ProgressBar = nullptr;
    bool m_busy = false;
};
