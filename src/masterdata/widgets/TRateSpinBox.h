#pragma once

#include <QDoubleSpinBox>

/// The rate box of "Ustaw stawki na:": two decimals, step 0.01, taking a comma
/// or a full stop as the decimal separator whatever the desktop's language.
/// Its value changes only when the user settles on one (Enter, leaving the box,
/// an arrow), not on every typed character.
class TRateSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit TRateSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;

private:
    QString localised(QString text) const;
};
