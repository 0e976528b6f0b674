#pragma once

#include "common/MessageDialogs.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QWidget;

/// The program's message window: the kind's icon on the left, the message in
/// large type with a copy icon beside it, an optional footer strip in small type
/// and a bar of up to four buttons. A message longer than the designed height
/// grows the window up to the screen's height and then scrolls. One window is
/// made per call; exec() returns the pressed button's TModalResult as an int
/// (Close for Escape and the close box).
class TFormMessageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFormMessageDialog(const TDialogRequest& request, QWidget* parent = nullptr);

    /// Escape and the close box answer Close: no button's action.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createButtonBar(const TDialogRequest& request);
    /// The tallest client height the screen allows, never below the designed minimum.
    int screenRoom() const;
    void copyMessage();

    bool m_centred = false;
    QString m_message;
    QLabel* m_copyIcon = nullptr;
    QList<QPushButton*> m_buttons;
};

/// Shows request in a new modal window owned by parent and destroys it after
/// the answer. Without a running QApplication a task dialog cannot be shown
/// (None) and a message dialog answers Close.
TModalResult ExecuteDialogWindow(const TDialogRequest& request, QWidget* parent);
