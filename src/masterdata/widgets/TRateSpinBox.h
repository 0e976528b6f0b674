#pragma once

#include <QDoubleSpinBox>

/// The rate box of "Ustaw stawki na:": two decimals, step 0.01, taking a comma
/// or a full stop as the decimal separator whatever the desktop's language.
/// Its value changes only when the user settles on one (leaving the box, an
/// arrow), not on every typed character. Enter is its own: it reports the
/// typed value by `entered` (even when that value was in the box already),
/// without valueChanged, and goes no further (a menu around the box would
/// otherwise run its highlighted entry).
class TRateSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit TRateSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;

signals:
    void entered(double value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString localised(QString text) const;
};
