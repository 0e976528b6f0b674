/*
 * Checks the program's coffee look. The first two slots measure contrast between a text role and a
 * background role of TCoffeeStyle::Palette(), using WCAG relative luminance. The third applies the
 * look to the running application and checks that a dialog made afterwards picks up its palette
 * and its style sheet. Each data row names a colour group, a text role, a background role and the
 * lowest ratio it must reach.
 */
#include "shell/widgets/TCoffeeStyle.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Each sRGB channel in 0..1 is linearised, with small values divided straight and the rest put
// through the 2.4 power curve, then weighted with green counting most. White gives 1 and black
// gives 0.
double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

/// The WCAG contrast ratio of two colours, 1 to 21.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offset keeps the ratio finite for black: white on black gives 1.05 / 0.05 = 21, and
    // two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestCoffeeStyle : public QObject
{
    Q_OBJECT

private slots:
    void textIsReadable_data();
    void textIsReadable();
    void appliedToEveryWindow();
};

void TestCoffeeStyle::textIsReadable_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("background");
    QTest::addColumn<double>("minimum");

    // Each enabled pair below must reach 7:1; only disabled text is held to 3:1.
    const int active = QPalette::Active;
    QTest::newRow("window text") << active << int(QPalette::WindowText) << int(QPalette::Window) << 7.0;
    QTest::newRow("edit text") << active << int(QPalette::Text) << int(QPalette::Base) << 7.0;
    QTest::newRow("alternate rows") << active << int(QPalette::Text) << int(QPalette::AlternateBase) << 7.0;
    QTest::newRow("buttons") << active << int(QPalette::ButtonText) << int(QPalette::Button) << 7.0;
    QTest::newRow("selection") << active << int(QPalette::HighlightedText) << int(QPalette::Highlight) << 7.0;
    QTest::newRow("tool tips") << active << int(QPalette::ToolTipText) << int(QPalette::ToolTipBase) << 7.0;
    // Disabled text stays legible, yet visibly weaker than enabled text.
    QTest::newRow("disabled text") << int(QPalette::Disabled) << int(QPalette::WindowText) << int(QPalette::Window)
                                   << 3.0;
}

void TestCoffeeStyle::textIsReadable()
{
    QFETCH(int, group);
    QFETCH(int, text);
    QFETCH(int, background);
    QFETCH(double, minimum);

    const QPalette p = TCoffeeStyle::Palette();
    const auto g = QPalette::ColorGroup(group);
    const double ratio = contrast(p.color(g, QPalette::ColorRole(text)), p.color(g, QPalette::ColorRole(background)));
    QVERIFY2(ratio >= minimum, qPrintable(QString::number(ratio)));
    // The disabled row must also fall below the contrast of active window text, so greyed text
    // really looks weaker.
    if (group == int(QPalette::Disabled))
        QVERIFY(ratio < contrast(p.color(QPalette::Active, QPalette::WindowText), p.color(QPalette::Window)));
}

void TestCoffeeStyle::appliedToEveryWindow()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    TCoffeeStyle::Apply(*app);
    QCOMPARE(app->styleSheet(), TCoffeeStyle::StyleSheet());
    QDialog later; // made after the look was set, as every window of the program is
    auto* button = new QPushButton(u"OK"_s, &later);
    // The window and a child button both take their colours from the palette set by Apply.
    QCOMPARE(later.palette().color(QPalette::Window), TCoffeeStyle::Palette().color(QPalette::Window));
    QCOMPARE(button->palette().color(QPalette::ButtonText), TCoffeeStyle::Palette().color(QPalette::ButtonText));
}

QTEST_MAIN(TestCoffeeStyle)
#include "TestCoffeeStyle.moc"
