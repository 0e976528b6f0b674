/*
 * Tests TFormHint, a fixed-size window with a read-only text area, a copy button and an OK button.
 * Run shows given text and RunFile loads it from a file. Both return only after the window is
 * closed, so each such test first queues a zero-delay timer that fires inside the window's event
 * loop, inspects it and closes it. The file tests check that cp1250, UTF-8 and HTML bytes all come
 * out as the same plain text. They also check that LoadFile throws TError for a nonexistent file
 * and that the copy button puts the whole text on the clipboard.
 */
#include "common/Cp1250.h"
#include "common/Errors.h"
#include "common/widgets/TFormHint.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestFormHint : public QObject
{
    Q_OBJECT

private slots:
    void shape();
    void runShowsTextUntilClosed_data();
    void runShowsTextUntilClosed();
    void runFile_data();
    void runFile();
    void missingFileThrows();
    void copyTakesTheWholeText();
};

void TestFormHint::shape()
{
    TFormHint form;
    QCOMPARE(form.objectName(), u"FormHint"_s);
    QCOMPARE(form.windowTitle(), u"Podpowiedzi"_s);
    // Equal minimum and maximum sizes are how the fixed 645x350 size is checked.
    QCOMPARE(form.size(), QSize(645, 350));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    auto* check = form.findChild<QCheckBox*>(u"cbDontShowAgain"_s);
    QVERIFY(check);
    QCOMPARE(check->text(), u"  Nie pokazuj więcej tego komunikatu"_s);
    QCOMPARE(form.findChild<QPushButton*>(u"bCopyTo"_s)->text(), u"Skopiuj do schowka"_s);
    QCOMPARE(form.findChild<QPushButton*>(u"bOK"_s)->text(), u"OK"_s);
    auto* re = form.findChild<QTextEdit*>(u"re"_s);
    QVERIFY(re->isReadOnly());
    QCOMPARE(re->focusPolicy(), Qt::NoFocus);
}

void TestFormHint::runShowsTextUntilClosed_data()
{
    QTest::addColumn<int>("how"); // 0 OK button, 1 Enter, 2 Escape
    QTest::newRow("OK") << 0;
    QTest::newRow("Enter") << 1;
    QTest::newRow("Escape") << 2;
}

void TestFormHint::runShowsTextUntilClosed()
{
    QFETCH(int, how);
    TFormHint form;
    QString shown;
    bool wasVisible = false;
    // Run blocks until the window closes, so the checks and the closing action are queued here.
    // The timer fires once Run's event loop is running and the window is visible.
    QTimer::singleShot(0, &form, [&] {
        wasVisible = form.isVisible();
        shown = form.Text();
        if (how == 0)
            QTest::mouseClick(form.findChild<QPushButton*>(u"bOK"_s), Qt::LeftButton);
        else
            QTest::keyClick(&form, how == 1 ? Qt::Key_Return : Qt::Key_Escape);
    });
    // Run returns true for all three ways of closing, Escape included.
    QVERIFY(form.Run(u"Pierwsza linia\nDruga linia"_s));
    QVERIFY(wasVisible);
    QCOMPARE(shown, u"Pierwsza linia\nDruga linia"_s);
    QVERIFY(form.isHidden());
}

void TestFormHint::runFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Raw cp1250 bytes and UTF-8 bytes of the same sentence must both decode to it, so RunFile has
    // to tell the two encodings apart.
    QTest::newRow("cp1250 text") << QByteArray("Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1")
                                 << u"Zażółć gęślą jaźń"_s;
    QTest::newRow("UTF-8 text") << u"Zażółć gęślą jaźń"_s.toUtf8() << u"Zażółć gęślą jaźń"_s;
    // HTML content is rendered as rich text, so Text returns the visible words without the tags.
    QTest::newRow("HTML as rich text") << QByteArray("<html><body><b>Uwaga</b>: kopia</body></html>")
                                       << u"Uwaga: kopia"_s;
}

void TestFormHint::runFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QTemporaryDir dir;
    const QString name = dir.filePath(u"hint.txt"_s);
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    TFormHint form;
    // Escape closes the window so RunFile can return; Text is read after the window has closed.
    QTimer::singleShot(0, &form, [&form] { QTest::keyClick(&form, Qt::Key_Escape); });
    QVERIFY(form.RunFile(name));
    QCOMPARE(form.Text(), text);
}

void TestFormHint::missingFileThrows()
{
    TFormHint form;
    QTemporaryDir dir;
    // LoadFile loads without showing; a nonexistent file raises TError rather than returning a
    // status.
    QVERIFY_THROWS_EXCEPTION(TError, form.LoadFile(dir.filePath(u"brak.txt"_s)));
}

void TestFormHint::copyTakesTheWholeText()
{
    TFormHint form;
    form.SetContents(u"Skopiuj mnie"_s);
    // The copy button takes the whole contents without any text being selected first.
    QTest::mouseClick(form.findChild<QPushButton*>(u"bCopyTo"_s), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"Skopiuj mnie"_s);
    // Copying must not leave the text area with a visible selection.
    QVERIFY(!form.findChild<QTextEdit*>(u"re"_s)->textCursor().hasSelection());
}

QTEST_MAIN(TestFormHint)
#include "TestFormHint.moc"
