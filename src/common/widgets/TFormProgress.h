#pragma once

#include "common/Progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

/// The one progress window of the program: a text and a bar, on top of the other
/// windows. Made once at start-up and only shown and hidden after that; Escape
/// and the close box hide it without stopping the operation that shows it.
class TFormProgress : public QDialog, public TProgressHandler
{
    Q_OBJECT

public:
    explicit TFormProgress(QWidget* parent = nullptr);

    /// A non-empty text is shown and painted at once; an empty text resets the
    /// bar and hides the window.
    void Go(const QString& text) override;
    /// Shows the window if hidden, moves the bar when position changed (a new
    /// count becomes the bar's maximum only then) and processes pending events,
    /// so the window stays painted and responsive inside the caller's loop.
    void Go(int position, int count) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_centred = false;
    QLabel* lInfo = nullptr;
    QProgressBar* pb = nullptr;
    int oldi = -1; ///< last position shown; -1 after a text change
    int oldcnt = 0; ///< last maximum set on the bar
};
