/*
 * A rate box for two-decimal values from 0 to 99999.99 that rewrites every '.' and ',' to the
 * locale's decimal point before Qt validates or parses, so either separator works.
 */
#include "masterdata/widgets/TRateSpinBox.h"

#include <QKeyEvent>
#include <QSignalBlocker>

TRateSpinBox::TRateSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    setDecimals(2);
    setSingleStep(0.01);
    setRange(0, 99999.99);
    // The value commits on Enter, leaving the box or an arrow, not on each keystroke.
    setKeyboardTracking(false);
    setAccelerated(true);
}

QString TRateSpinBox::localised(QString text) const
{
    const QString point = locale().decimalPoint();
    // With a comma locale "12.50" becomes "12,50"; with a point locale "12,50" becomes "12.50".
    text.replace(QLatin1Char('.'), point);
    text.replace(QLatin1Char(','), point);
    return text;
}

QValidator::State TRateSpinBox::validate(QString& input, int& pos) const
{
    input = localised(input);
    return QDoubleSpinBox::validate(input, pos);
}

double TRateSpinBox::valueFromText(const QString& text) const
{
    return QDoubleSpinBox::valueFromText(localised(text));
}

void TRateSpinBox::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is ignored, so keypad Enter counts as plain Enter.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier) {
        QDoubleSpinBox::keyPressEvent(event);
        return;
    }
    event->accept();
    {
        // The value settles here; `entered` is its one report.
        const QSignalBlocker quiet(this);
        // The typed text is committed while signals are blocked, so valueChanged stays silent.
        interpretText();
    }
    // Selecting all lets the next typed value replace this one.
    selectAll();
    emit entered(value());
}
