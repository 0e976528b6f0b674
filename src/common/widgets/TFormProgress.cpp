/*
 * Runs the program's single non-modal, always-on-top progress window, a label over a bar, through
 * TProgressHandler's two Go calls. The text form sets the label and shows the window, or resets
 * the bar and hides it when the text is empty. The position form moves the bar and pumps the event
 * loop. oldi and oldcnt remember the last position and maximum, so repeated identical calls
 * repaint nothing.
 */
#include "common/widgets/TFormProgress.h"

#include "common/widgets/ShellLook.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormProgress::TFormProgress(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"FormProgress"_s);
    setWindowTitle(u"Postęp procesu"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    lInfo = new QLabel(u"proszę czekać"_s, this);
    lInfo->setObjectName(u"lInfo"_s);
    lInfo->setAlignment(Qt::AlignCenter);
    lInfo->setTextFormat(Qt::PlainText);
    lInfo->setFont(TahomaFont(16, true));
    layout->addWidget(lInfo, 1);

    pb = new QProgressBar(this);
    pb->setObjectName(u"pb"_s);
    // The 0..100 range lasts until the first position call. Because oldcnt starts at 0, that call
    // sets any non-zero count as the maximum.
    pb->setRange(0, 100);
    pb->setValue(0);
    pb->setTextVisible(false);
    pb->setFixedHeight(20);
    layout->addWidget(pb);

    setFixedSize(645, 74);
}

void TFormProgress::showEvent(QShowEvent* event)
{
    // Centred when first shown; where the user moves it later, it stays.
    if (!m_centred) {
        CentreOnScreen(this);
        m_centred = true;
    }
    QDialog::showEvent(event);
}

void TFormProgress::Go(const QString& text)
{
    if (text.isEmpty()) {
        pb->setValue(0);
        hide();
        return;
    }
    // Resetting to -1 makes the first position after a new text redraw the bar even if it equals
    // the last one.
    oldi = -1;
    lInfo->setText(text);
    show();
    // repaint paints at once rather than queuing a paint for later.
    repaint();
    // A window shown a moment ago is only painted once the window system has
    // mapped it; user input waits for the caller's next Go(position, count).
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormProgress::Go(int position, int count)
{
    if (isHidden())
        show();
    if (position != oldi) {
        if (count != oldcnt) {
            pb->setMaximum(count);
            oldcnt = count;
        }
        // The value is clamped to the bar's range: position 120 with count 100 shows a full bar,
        // and count 0 leaves it at 0.
        pb->setValue(qBound(pb->minimum(), position, pb->maximum()));
        pb->repaint();
        oldi = position;
    }
    // Unlike the text form, this also delivers user input, so the window can be moved, or hidden
    // with Escape, during the caller's loop.
    QCoreApplication::processEvents();
}
