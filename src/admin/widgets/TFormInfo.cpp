/*
 * A small always-on-top tool window holding an analog clock, which a 200 ms timer sets from
 * TClock::now.
 */
#include "admin/widgets/TFormInfo.h"

#include "admin/widgets/TAnalogClock.h"
#include "common/TClock.h"
#include "common/widgets/ShellLook.h"

#include <QBoxLayout>
#include <QShowEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

TFormInfo::TFormInfo(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"FormInfo"_s);
    setWindowTitle(u"Info"_s);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(192, 176);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_clock = new TAnalogClock(this);
    layout->addWidget(m_clock);

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"Timer"_s);
    // Five ticks a second keep the second hand within 200 ms of the clock's time.
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &TFormInfo::TimerTimer);
    m_timer->start();
    // This first call is made by hand so the first paint shows the current time rather than
    // midnight.
    TimerTimer();
}

void TFormInfo::TimerTimer()
{
    m_clock->SetTime(TClock::now().time());
}

void TFormInfo::showEvent(QShowEvent* event)
{
    // Centred on its owner the first time; afterwards where the user left it.
    if (!m_centred && !testAttribute(Qt::WA_Moved)) {
        if (parentWidget())
            move(parentWidget()->frameGeometry().center() - rect().center());
        else
            CentreOnScreen(this);
        m_centred = true;
    }
    QDialog::showEvent(event);
}
