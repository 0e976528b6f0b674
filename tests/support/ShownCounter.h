#pragma once

#include <QObject>
#include <QString>

/// Counts the windows named objectName shown while it lives. A dialog shown
/// after the first `expected` is closed with done(-1) at once, so a window a
/// test does not expect shows in the count instead of hanging the test.
class TShownCounter : public QObject
{
public:
    TShownCounter(const QString& objectName, int expected);
    ~TShownCounter() override;

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_name;
    int m_expected;
    int m_count = 0;
};
