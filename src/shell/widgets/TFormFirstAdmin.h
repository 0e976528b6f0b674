#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

/// Asked instead of the login while the database has no operator at all: the
/// user makes the first administrator and is logged in as it. The window checks
/// the fields itself (TOperatorLogin::CheckFirstAdmin) and hands good data to
/// CreateAdminFN.
///
/// Enter moves from the login to the password and to its repetition; Enter there
/// is OK. Escape, "Anuluj" and the close box cancel.
class TFormFirstAdmin : public QDialog
{
    Q_OBJECT

public:
    /// (login, password) → the new operator's ID. A TError it throws is shown
    /// and the window stays open.
    using TCreateAdminFN = std::function<qlonglong(const QString& login, const QString& pass)>;

    explicit TFormFirstAdmin(QWidget* parent = nullptr);
    ~TFormFirstAdmin() override;

    TCreateAdminFN CreateAdminFN; ///< required before Run
    qlonglong UserID = 0; ///< the administrator made, 0 until then

    /// Shows the window modally; returns the new administrator's ID, or 0 when
    /// the user cancelled. Throws std::logic_error when CreateAdminFN is not set.
    qlonglong Run();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bOKClick();

    QLabel* lInfo = nullptr;
    QLineEdit* eLogin = nullptr;
    QLineEdit* ePass = nullptr;
    QLineEdit* ePass2 = nullptr;
    QPushButton* bCancel = nullptr;
    QPushButton* bOK = nullptr;
    bool m_centred = false;
};
