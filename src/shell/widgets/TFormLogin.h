#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;

/// The login window. It knows nothing about the database: the start-up
/// sequence hands it the function that checks a login and password and,
/// optionally, the one that lists the logins to offer.
///
/// Keys are seen by the window before its controls: Enter in the password box
/// logs in, Enter in a login box that is not blank moves to the password, Enter
/// never types anything; Escape cancels.
class TFormLogin : public QDialog
{
    Q_OBJECT

public:
    /// (login, password) → operator ID, 0 when the pair is not valid. A TError
    /// it throws is shown to the user and the window stays open.
    using TCheckLoginFN = std::function<qlonglong(const QString& login, const QString& pass)>;
    /// Fills the list with the logins to offer; returns how many.
    using TEnlistUsersFN = std::function<int(QStringList& list)>;

    explicit TFormLogin(QWidget* parent = nullptr);
    ~TFormLogin() override;

    TCheckLoginFN CheckLoginFN; ///< required before Run
    TEnlistUsersFN EnlistUsersFN; ///< optional
    qlonglong UserID = 0; ///< the result of the last check

    /// The bold line above the fields.
    void SetTitle(const QString& title);
    QString Title() const;

    /// Shows the window modally with defaultLogin in the login box and returns
    /// the operator ID, or 0 when the user cancelled. Throws std::logic_error
    /// when CheckLoginFN is not set, and what EnlistUsersFN throws.
    qlonglong Run(const QString& defaultLogin = {});

    /// The status panel's text for a moment: "sobota, 12 grudnia 2026, 9:05:07".
    static QString ClockText(const QDateTime& moment);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void bOKClick();
    void UpdateClock();
    /// Enter as the window handles it; the key press is always swallowed.
    void EnterPressed();

    QLabel* lTitle = nullptr;
    QComboBox* cbUser = nullptr;
    QLineEdit* ePass = nullptr;
    QPushButton* bCancel = nullptr;
    QPushButton* bOK = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanel = nullptr;
    QTimer* m_clock = nullptr;
    bool m_centred = false;
};
