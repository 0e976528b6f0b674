/*
 * Tests the message, task and progress dialogs reached through the free functions of
 * MessageDialogs.h and Progress.h. initTestCase shows a plain QWidget named FormMain and builds a
 * TShellDialogs on it. That installs the shell as the message dialog handler and its TFormProgress
 * as the progress handler, and cleanupTestCase checks both are removed once the shell is
 * destroyed. Calls such as AskOkCancel block in a modal loop, so those tests first arm onModal,
 * whose polling timer finds the active modal dialog, inspects it and answers it. Layout tests
 * instead build TFormMessageDialog or TFormTaskDialog directly and show them without blocking. The
 * progress tests share one TFormProgress, which cleanup hides after each test.
 */
#include "ScriptedDialogs.h"

#include "common/MessageDialogs.h"
#include "common/Progress.h"
#include "common/widgets/DialogParts.h"
#include "common/widgets/ShellDialogs.h"
#include "common/widgets/TFormMessageDialog.h"
#include "common/widgets/TFormProgress.h"
#include "common/widgets/TFormTaskDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A single line that wraps within the default width, so it keeps the 161-pixel default height.
const QString kMessage = u"Zamierzasz usunąć jedynego użytkownika z prawami Administratora."_s;
const QString kFooter = u"Czy jesteś pewien, że chcesz to zrobić?"_s;
// Three captions for AskChoice, whose answer is the 1-based index of the pressed button.
const QStringList kUpdateChoices {u"Zmiany"_s, u"Aktualizuj"_s, u"Anuluj"_s};

// Counts the paint events a widget receives.
class TPaintCounter : public QObject
{
public:
    // Filters from construction until the counter is destroyed; the counters below live on a
    // single test's stack.
    explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets every event, paints included, reach the widget as usual.
        return false;
    }
};

// findChildren does not give left-to-right order, so visible buttons are sorted by x. Hidden
// buttons are dropped so that unused slots are not counted.
QList<QPushButton*> visibleButtons(QWidget* dialog)
{
    QList<QPushButton*> result;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isVisible())
            result << button;
    }
    std::sort(result.begin(), result.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    return result;
}

QStringList captionsOf(const QList<QPushButton*>& buttons)
{
    QStringList result;
    for (QPushButton* button : buttons)
        result << button->text();
    return result;
}

} // namespace

class TestFormMessageDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void buttonsAnswer_data();
    void buttonsAnswer();
    void windowLayout_data();
    void windowLayout();
    void heightRule_data();
    void heightRule();
    void footerStrip_data();
    void footerStrip();
    void longFooterWrapsWhole();
    void longMessageIsReadable_data();
    void longMessageIsReadable();
    void plainMessageBoxHasOneOkButton();
    void standsOverTheWindowThatAsked();
    void kindIcons_data();
    void kindIcons();
    void copyIconCopiesOnlyTheMessage();
    void taskDialogLayout();
    void progressWindow();
    void progressGoText();
    void progressBarRepaintsOnlyOnNewPosition();
    void progressProcessesPendingEvents();
    void progressEscapeOnlyHides();

private:
    // Runs action on the next modal dialog once it shows. A dialog the action
    // leaves open is closed with -1, so a broken window fails instead of hanging.
    void onModal(std::function<void(QDialog*)> action);

    std::unique_ptr<QWidget> m_mainWindow;
    std::unique_ptr<TShellDialogs> m_shell;
    // Timers made by onModal, deleted in cleanup so that a watcher left unfired cannot answer a
    // dialog of the next test.
    QList<QTimer*> m_watchers;
};

void TestFormMessageDialog::initTestCase()
{
    m_mainWindow = std::make_unique<QWidget>();
    m_mainWindow->setObjectName(u"FormMain"_s);
    m_mainWindow->resize(640, 480);
    m_mainWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_mainWindow.get()));
    m_shell = std::make_unique<TShellDialogs>(m_mainWindow.get());
    // Building the shell installs it and its progress form as the handlers that ShowInfo, Go and
    // the other free functions use.
    QCOMPARE(InstalledMessageDialogHandler(), m_shell.get());
    QCOMPARE(InstalledProgressHandler(), m_shell->formProgress());
}

void TestFormMessageDialog::cleanup()
{
    qDeleteAll(m_watchers);
    m_watchers.clear();
    // An empty text hides the shared progress form and zeroes its bar, so each progress test
    // starts from a hidden form.
    m_shell->formProgress()->Go(QString());
}

void TestFormMessageDialog::cleanupTestCase()
{
    // Destroying the shell must uninstall both handlers.
    m_shell.reset();
    QVERIFY(!InstalledMessageDialogHandler());
    QVERIFY(!InstalledProgressHandler());
}

void TestFormMessageDialog::onModal(std::function<void(QDialog*)> action)
{
    // The timer has no parent; it is owned through m_watchers.
    auto* timer = new QTimer;
    m_watchers << timer;
    // Polls every 5 ms because the dialog appears only after the blocking call made after onModal
    // has started its modal loop.
    timer->setInterval(5);
    connect(timer, &QTimer::timeout, this, [timer, action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Keeps polling until a visible modal QDialog is active.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the action so it runs only once, even though clicks inside it spin the
        // event loop.
        timer->stop();
        action(dialog);
        if (dialog->isVisible())
            dialog->done(-1);
    });
    timer->start();
}

void TestFormMessageDialog::standsOverTheWindowThatAsked()
{
    // A dialog of its own (as the multi-day one) asks: the answer comes over it,
    // not over the main window far away.
    QDialog asking;
    asking.setObjectName(u"asking"_s);
    asking.resize(200, 150);
    asking.move(500, 380);
    asking.show();
    asking.activateWindow();
    // The active window decides which window the answer stands over, so the test waits until
    // asking is truly active before calling ShowInfo.
    QVERIFY(QTest::qWaitForWindowActive(&asking));
    QWidget* parent = nullptr;
    onModal([&](QDialog* dialog) { parent = dialog->parentWidget(); });
    ShowInfo(kMessage);
    QCOMPARE(parent, &asking);
}

void TestFormMessageDialog::buttonsAnswer_data()
{
    // Each row gives a call, how it is answered, the expected window name, visible captions from
    // left to right and the returned value.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("action"); // a button's name, "Escape", "Enter" or "close"
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("expected");

    const QString message = u"FormMessageDialog"_s;
    const QString task = u"FormTaskDialog"_s;
    const QStringList okCancel {u"OK"_s, u"Cancel"_s};
    const QStringList yesNo {u"&Yes"_s, u"&No"_s};
    // AskOkCancel answers 1 for OK and for Enter, and 0 for Cancel, Escape or the close box.
    QTest::newRow("AskOkCancel OK") << u"AskOkCancel"_s << u"bButton1"_s << message << okCancel << 1;
    QTest::newRow("AskOkCancel Cancel") << u"AskOkCancel"_s << u"bButton2"_s << message << okCancel << 0;
    QTest::newRow("AskOkCancel Escape") << u"AskOkCancel"_s << u"Escape"_s << message << okCancel << 0;
    QTest::newRow("AskOkCancel close box") << u"AskOkCancel"_s << u"close"_s << message << okCancel << 0;
    QTest::newRow("AskOkCancel Enter") << u"AskOkCancel"_s << u"Enter"_s << message << okCancel << 1;
    QTest::newRow("AskYesNo Yes") << u"AskYesNo"_s << u"bButton1"_s << message << yesNo << 1;
    QTest::newRow("AskYesNo No") << u"AskYesNo"_s << u"bButton2"_s << message << yesNo << 0;
    QTest::newRow("AskChoice first") << u"AskChoice"_s << u"bButton1"_s << message << kUpdateChoices << 1;
    // AskChoice numbers buttons from 1, leaving 0 for Escape and the close box.
    QTest::newRow("AskChoice second") << u"AskChoice"_s << u"bButton2"_s << message << kUpdateChoices << 2;
    QTest::newRow("AskChoice third") << u"AskChoice"_s << u"bButton3"_s << message << kUpdateChoices << 3;
    QTest::newRow("AskChoice Escape") << u"AskChoice"_s << u"Escape"_s << message << kUpdateChoices << 0;
    QTest::newRow("AskChoice close box") << u"AskChoice"_s << u"close"_s << message << kUpdateChoices << 0;
    QTest::newRow("AskChoice fourth") << u"AskChoice4"_s << u"bButton4"_s << message
                                      << kUpdateChoices + QStringList {u"Później"_s} << 4;
    // ShowMessageDialog returns a result code cast to int, not a button index: its fourth button
    // gives 5, where AskChoice's fourth gives 4.
    QTest::newRow("ShowMessageDialog fourth")
        << u"ShowMessageDialog"_s << u"bButton4"_s << message << QStringList {u"A"_s, u"B"_s, u"C"_s, u"D"_s} << 5;
    QTest::newRow("ShowError Abort") << u"ShowError"_s << u"bButton1"_s << message << QStringList {u"&Abort"_s} << 1;
    // ShowInfo answers 1 even when dismissed with Escape.
    QTest::newRow("ShowInfo Escape") << u"ShowInfo"_s << u"Escape"_s << message << QStringList {u"OK"_s} << 1;
    QTest::newRow("TaskAskYesNo Yes") << u"TaskAskYesNo"_s << u"bYes"_s << task << yesNo << 1;
    QTest::newRow("TaskAskYesNo No") << u"TaskAskYesNo"_s << u"bNo"_s << task << yesNo << 0;
    QTest::newRow("TaskAskYesNo Enter") << u"TaskAskYesNo"_s << u"Enter"_s << task << yesNo << 1;
    // Passing 1 as the third argument makes Enter answer No, so the result is 0.
    QTest::newRow("TaskAskYesNo Enter, No default") << u"TaskAskYesNoDefaultNo"_s << u"Enter"_s << task << yesNo << 0;
    QTest::newRow("TaskAskYesNo Escape") << u"TaskAskYesNo"_s << u"Escape"_s << task << yesNo << 0;
    // The captions come in Abort, Retry, Ignore order. Escape yields 8 and Retry yields 4.
    QTest::newRow("TaskMessageDialog Escape")
        << u"TaskMessageDialog"_s << u"Escape"_s << task << QStringList {u"&Abort"_s, u"&Retry"_s, u"&Ignore"_s} << 8;
    QTest::newRow("TaskMessageDialog Retry")
        << u"TaskMessageDialog"_s << u"bRetry"_s << task << QStringList {u"&Abort"_s, u"&Retry"_s, u"&Ignore"_s} << 4;
    QTest::newRow("TaskWarning OK") << u"TaskWarning"_s << u"bOK"_s << task << QStringList {u"OK"_s} << 1;
}

void TestFormMessageDialog::buttonsAnswer()
{
    QFETCH(QString, call);
    QFETCH(QString, action);
    QFETCH(QString, window);
    QFETCH(QStringList, captions);
    QFETCH(int, expected);

    QString shownWindow;
    QStringList shownCaptions;
    bool acted = false;
    // The action records what the dialog showed before answering. A name that matches no button
    // leaves the dialog open, and onModal then ends it with -1.
    onModal([&](QDialog* dialog) {
        shownWindow = dialog->objectName();
        shownCaptions = captionsOf(visibleButtons(dialog));
        if (action == u"Escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (action == u"Enter")
            QTest::keyClick(dialog, Qt::Key_Return);
        else if (action == u"close")
            dialog->close();
        else if (auto* button = dialog->findChild<QPushButton*>(action))
            QTest::mouseClick(button, Qt::LeftButton);
        // Set even when no button matched, so acted proves only that the dialog appeared.
        acted = true;
    });

    // -100 matches no expected value, so a call name with no branch below fails the result check.
    int result = -100;
    if (call == u"AskOkCancel")
        result = AskOkCancel(kMessage, kFooter);
    else if (call == u"AskYesNo")
        result = AskYesNo(kMessage);
    else if (call == u"AskChoice")
        result = AskChoice(kMessage, kUpdateChoices);
    else if (call == u"AskChoice4")
        result = AskChoice(kMessage, kUpdateChoices + QStringList {u"Później"_s});
    else if (call == u"ShowMessageDialog")
        result = int(ShowMessageDialog(DialogKind::Warning, kMessage, {}, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    else if (call == u"ShowError")
        result = ShowError(kMessage);
    else if (call == u"ShowInfo")
        result = ShowInfo(kMessage);
    else if (call == u"TaskAskYesNo")
        result = TaskAskYesNo(kMessage, kFooter);
    else if (call == u"TaskAskYesNoDefaultNo")
        result = TaskAskYesNo(kMessage, kFooter, 1);
    else if (call == u"TaskMessageDialog")
        result = int(TaskMessageDialog(
            kMessage, DialogKind::Error, TTaskButton::Ignore | TTaskButton::Abort | TTaskButton::Retry));
    else if (call == u"TaskWarning")
        result = TaskWarning(kMessage);

    QVERIFY(acted);
    QCOMPARE(shownWindow, window);
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(result, expected);
    // The window of a call does not outlive it.
    QTRY_VERIFY(!m_mainWindow->findChild<QDialog*>(window));
}

void TestFormMessageDialog::windowLayout_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QStringList>("passed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("captions");

    QTest::newRow("warning") << DialogKind::Warning << QStringList() << u"Warning"_s << QStringList {u"OK"_s};
    QTest::newRow("error") << DialogKind::Error << QStringList() << u"Error"_s << QStringList {u"&Abort"_s};
    QTest::newRow("information") << DialogKind::Information << QStringList() << u"Information"_s
                                 << QStringList {u"OK"_s};
    QTest::newRow("confirmation") << DialogKind::Confirmation << QStringList() << u"Confirm"_s
                                  << QStringList {u"OK"_s, u"Cancel"_s};
    QTest::newRow("four buttons") << DialogKind::Confirmation << QStringList {u"A"_s, u"B"_s, u"C"_s, u"D"_s}
                                  << u"Confirm"_s << QStringList {u"A"_s, u"B"_s, u"C"_s, u"D"_s};
    QTest::newRow("gap in captions") << DialogKind::Warning << QStringList {u"A"_s, QString(), u"C"_s} << u"Warning"_s
                                     << QStringList {u"A"_s, u"C"_s};
}

void TestFormMessageDialog::windowLayout()
{
    QFETCH(DialogKind, kind);
    QFETCH(QStringList, passed);
    QFETCH(QString, title);
    QFETCH(QStringList, captions);

    // The program's own windows are cream; the dialog must still be white throughout.
    const QPalette programPalette = QApplication::palette();
    QPalette cream = programPalette;
    cream.setColor(QPalette::Window, QColor(0xEF, 0xE4, 0xD2));
    QApplication::setPalette(cream);
    // A style sheet of any content changes how palettes reach the children.
    qApp->setStyleSheet(u"QGroupBox { font-weight: bold; }"_s);
    // Restores the sheet and palette even when a failing QCOMPARE below returns early.
    const auto restorePalette = qScopeGuard([&] {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(programPalette);
    });

    TFormMessageDialog dialog(MessageDialogRequest(kind, kMessage, kFooter, passed), m_mainWindow.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage shown = dialog.grab().toImage();
    // Pixels are read in device pixels, hence the scaling by the ratio. All three points must come
    // out white despite the cream application palette.
    for (const QPoint at : {QPoint(100, 10), QPoint(110, 80), QPoint(440, 60)})
        QCOMPARE(shown.pixelColor(at * shown.devicePixelRatio()), QColor(Qt::white));

    QCOMPARE(dialog.windowTitle(), title);
    // 472x161 is the default size for a message that fits without growing.
    QCOMPARE(dialog.size(), QSize(472, 161));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(Qt::white));

    auto* icon = dialog.findChild<QLabel*>(u"imgIcon"_s);
    QVERIFY(icon);
    QCOMPARE(icon->mapTo(&dialog, QPoint()), QPoint(20, 16));
    QCOMPARE(icon->size(), QSize(64, 64));
    QVERIFY(!icon->pixmap().isNull());

    auto* message = dialog.findChild<QLabel*>(u"lMessage"_s);
    QVERIFY(message);
    QCOMPARE(message->text(), kMessage);
    QVERIFY(message->wordWrap());
    QCOMPARE(message->font().pixelSize(), 16);

    const QList<QPushButton*> buttons = visibleButtons(&dialog);
    QCOMPARE(captionsOf(buttons), captions);
    // Right-aligned in the bar, first to fourth from left to right, the first one default.
    int right = dialog.width() - 10;
    // Walks from the rightmost button leftwards. Each button is 96x33 and ends 10 pixels left of
    // the previous one, within the bottom 47 pixels. With four buttons the right edges are 462,
    // 356, 250 and 144.
    for (qsizetype i = buttons.size() - 1; i >= 0; --i) {
        const QRect frame(buttons[i]->mapTo(&dialog, QPoint()), buttons[i]->size());
        QCOMPARE(frame.size(), QSize(96, 33));
        QCOMPARE(frame.right() + 1, right);
        QVERIFY(frame.top() >= dialog.height() - 47);
        QCOMPARE(buttons[i]->font().pixelSize(), 13);
        right = frame.left() - 10;
    }
    QVERIFY(buttons.first()->isDefault());
    QCOMPARE(dialog.focusWidget(), buttons.first());

    // The window frame must be centred on its screen's available area to within 2 pixels of
    // Manhattan distance.
    const QPoint offset = dialog.frameGeometry().center() - dialog.screen()->availableGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(u"%1,%2"_s.arg(offset.x()).arg(offset.y())));
}

void TestFormMessageDialog::heightRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("height");

    QTest::newRow("one line") << kMessage << 161;
    QTest::newRow("two lines") << u"Pierwsza\r\nDruga"_s << 161;
    // Five lines add 54 pixels to the 161 base, while two lines still fit in it.
    QTest::newRow("five lines") << u"1\r\n2\r\n3\r\n4\r\n5"_s << 161 + 54;
    // A long single line wraps within the fixed 472 width and keeps the default height.
    QTest::newRow("long line wraps") << kMessage.repeated(2) << 161;
}

void TestFormMessageDialog::heightRule()
{
    QFETCH(QString, message);
    QFETCH(int, height);

    int shownHeight = 0;
    QString shownText;
    onModal([&](QDialog* dialog) {
        shownHeight = dialog->height();
        shownText = dialog->findChild<QLabel*>(u"lMessage"_s)->text();
        QCOMPARE(dialog->width(), 472);
        // reject ends ShowInfo's modal loop from inside the action.
        dialog->reject();
    });
    ShowInfo(message);
    QCOMPARE(shownHeight, height);
    // Line breaks written "\r\n" show as plain breaks.
    QVERIFY(!shownText.contains(u'\r'));
    // Each \r\n pair becomes exactly one \n.
    QCOMPARE(shownText.count(u'\n'), message.count(u"\r\n"_s));
}

void TestFormMessageDialog::longFooterWrapsWhole()
{
    const QString footer = u"Program zostanie zamknięty (może to potrwać minutę). Dane zostaną zapisane "
                           u"w folderze programu, a kopia zapasowa pozostanie bez zmian."_s;
    TFormMessageDialog dialog(MessageDialogRequest(DialogKind::Information, kMessage, footer), m_mainWindow.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* label = dialog.findChild<QLabel*>(u"lFooter"_s);
    QVERIFY(label);
    // Every wrapped line of the footer fits in its label, and the window grew for them.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    QVERIFY(dialog.height() > 161);
    // The footer's last line ends above the 47-pixel button bar.
    QVERIFY(label->mapTo(&dialog, QPoint(0, label->height())).y() <= dialog.height() - 47);
}

void TestFormMessageDialog::longMessageIsReadable_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("scrolls");

    const QString path = u"/home/biuro/dokumenty/zakład/produkcja/instrukcje/obsługa programu/wersja bieżąca/"_s;
    // A long path with no spaces must still be readable without the text area scrolling.
    QTest::newRow("manual with a long path")
        << u"Nie znaleziono pliku instrukcji:\r\n"_s + path.repeated(4) + u"brenviks.pdf"_s << false;
    QTest::newRow("long line grows the window") << kMessage.repeated(4) << false;
    // Two hundred lines exceed any screen height, so the window is capped at the screen and the
    // text area scrolls.
    QTest::newRow("server error of many lines") << (kMessage + u"\r\n"_s).repeated(200) << true;
}

void TestFormMessageDialog::longMessageIsReadable()
{
    QFETCH(QString, message);
    QFETCH(bool, scrolls);

    TFormMessageDialog dialog(MessageDialogRequest(DialogKind::Error, message), m_mainWindow.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* label = dialog.findChild<QLabel*>(u"lMessage"_s);
    auto* area = dialog.findChild<QScrollArea*>(u"sbMessage"_s);
    QVERIFY(label && area);
    // The label holds the message as converted by DialogText, not the raw string.
    QCOMPARE(label->text(), DialogText(message));
    // A non-scrolling message must grow the window past MessageDialogClientHeight; a scrolling one
    // may be capped instead.
    QVERIFY(dialog.height() > MessageDialogClientHeight(message) || scrolls);
    QVERIFY(dialog.frameGeometry().height() <= dialog.screen()->availableGeometry().height());
    // The whole text fits in its label, and the area shows all of it or scrolls to the rest.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    QCOMPARE(area->verticalScrollBar()->maximum() > 0, scrolls);
    if (!scrolls)
        QVERIFY(area->mapTo(&dialog, QPoint(0, label->height())).y() <= dialog.height() - 47);
}

void TestFormMessageDialog::plainMessageBoxHasOneOkButton()
{
    TDialogRequest request;
    // The Plain style shows a QMessageBox rather than the program's own form.
    request.style = TDialogStyle::Plain;
    request.kind = DialogKind::Error;
    request.caption = u"Brenvik S"_s;
    request.message = u"Nieprawidłowe dane."_s;
    request.buttons.append({u"OK"_s, TModalResult::Ok});
    QStringList buttons;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The zero-delay shot fires inside ExecuteDialogWindow's modal loop, once the box is active.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Escape on a box whose only button is OK still yields TModalResult::Ok.
    QCOMPARE(ExecuteDialogWindow(request, m_mainWindow.get()), TModalResult::Ok);
    QCOMPARE(text, request.message);
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QStringList {u"OK"_s});
}

void TestFormMessageDialog::footerStrip_data()
{
    QTest::addColumn<QString>("footer");
    QTest::addColumn<bool>("shown");

    QTest::newRow("empty hides") << QString() << false;
    // Only an empty footer hides the strip; a single space still shows it.
    QTest::newRow("one space shows") << u" "_s << true;
    QTest::newRow("question") << kFooter << true;
}

void TestFormMessageDialog::footerStrip()
{
    QFETCH(QString, footer);
    QFETCH(bool, shown);

    TFormMessageDialog dialog(MessageDialogRequest(DialogKind::Confirmation, kMessage, footer), m_mainWindow.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* strip = dialog.findChild<QWidget*>(u"pnFooter"_s);
    auto* label = dialog.findChild<QLabel*>(u"lFooter"_s);
    QVERIFY(strip && label);
    QCOMPARE(strip->isVisible(), shown);
    QCOMPARE(label->text(), footer);
    QCOMPARE(label->font().pixelSize(), 11);
    // The strip never changes the window's height.
    QCOMPARE(dialog.height(), 161);
    if (shown) {
        QCOMPARE(strip->height(), 31);
        // A shown strip is 31 pixels tall and ends right at the top of the 47-pixel button bar.
        QCOMPARE(strip->mapTo(&dialog, QPoint()).y() + 31, dialog.height() - 47);
        QVERIFY(label->isVisible());
    }
}

void TestFormMessageDialog::kindIcons_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<int>("hue");

    // Each probe lies on the coloured shape, and hues are in degrees with 15 degrees of tolerance
    // either way.
    QTest::newRow("warning: yellow triangle") << DialogKind::Warning << QPoint(20, 52) << 45;
    QTest::newRow("error: red square") << DialogKind::Error << QPoint(8, 32) << 0;
    QTest::newRow("information: blue circle") << DialogKind::Information << QPoint(8, 32) << 214;
    QTest::newRow("confirmation: blue circle") << DialogKind::Confirmation << QPoint(8, 32) << 214;
}

void TestFormMessageDialog::kindIcons()
{
    QFETCH(DialogKind, kind);
    QFETCH(QPoint, probe);
    QFETCH(int, hue);

    TFormMessageDialog dialog(MessageDialogRequest(kind, kMessage), m_mainWindow.get());
    const QImage image = dialog.findChild<QLabel*>(u"imgIcon"_s)->pixmap().toImage();
    QCOMPARE(image.size(), QSize(64, 64));
    const QColor colour = image.pixelColor(probe);
    QVERIFY2(qAbs(colour.hsvHue() - hue) <= 15, qPrintable(colour.name()));
    // Corners stay clear, and the sign (white or dark) stands out in the middle.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    int signPixels = 0;
    // The central 24x40 block must hold over 100 opaque, nearly unsaturated pixels, which is true
    // of a white or a dark sign alike.
    for (int y = 12; y < 52; ++y) {
        for (int x = 20; x < 44; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            signPixels += pixel.alpha() == 255 && pixel.hsvSaturation() < 40;
        }
    }
    QVERIFY2(signPixels > 100, qPrintable(QString::number(signPixels)));
    // Information and question share the circle but not the sign.
    if (kind == DialogKind::Confirmation)
        QVERIFY(image != DialogKindPixmap(DialogKind::Information, 64).toImage());
}

void TestFormMessageDialog::copyIconCopiesOnlyTheMessage()
{
    // Preset so that only the copy click can make the clipboard equal the message.
    QGuiApplication::clipboard()->setText(u"poprzednia zawartość"_s);
    const QString message = u"Nie można usunąć operacji.\r\nJest używana w 3 wpisach."_s;

    bool stayedOpen = false;
    QWidget* focusAfterCopy = nullptr;
    QWidget* firstButton = nullptr;
    QString tooltip;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    onModal([&](QDialog* dialog) {
        auto* copy = dialog->findChild<QLabel*>(u"imgCopy"_s);
        firstButton = dialog->findChild<QPushButton*>(u"bButton1"_s);
        auto* second = dialog->findChild<QPushButton*>(u"bButton2"_s);
        QVERIFY(copy && firstButton && second);
        tooltip = copy->toolTip();
        cursor = copy->cursor().shape();
        QCOMPARE(copy->size(), QSize(16, 16));
        // Focus is moved to the second button first, so the later check proves the copy click
        // sends focus back to the first.
        second->setFocus();
        QTest::mouseClick(copy, Qt::LeftButton);
        stayedOpen = dialog->isVisible();
        focusAfterCopy = dialog->focusWidget();
        // The second button answers Cancel, which AskOkCancel returns as false.
        QTest::mouseClick(second, Qt::LeftButton);
    });
    const bool answer = AskOkCancel(message, kFooter);

    QVERIFY(stayedOpen);
    QCOMPARE(answer, false);
    QCOMPARE(focusAfterCopy, firstButton);
    // The clipboard receives the message as passed, without the footer.
    QCOMPARE(QGuiApplication::clipboard()->text(), message);
    QCOMPARE(tooltip, u"Skopiuj treść komunikatu do schowka"_s);
    QCOMPARE(cursor, Qt::PointingHandCursor);
}

void TestFormMessageDialog::taskDialogLayout()
{
    TFormTaskDialog dialog(TaskDialogRequest(u"Nie wybrano żadnego pracownika"_s, DialogKind::Warning, TTaskButton::Ok,
                               u"Zaznacz co najmniej jednego pracownika na liście."_s),
        m_mainWindow.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), u"Warning"_s);
    auto* instruction = dialog.findChild<QLabel*>(u"lInstruction"_s);
    auto* content = dialog.findChild<QLabel*>(u"lContent"_s);
    QVERIFY(instruction && content);
    QVERIFY(instruction->font().bold());
    QCOMPARE(instruction->text(), u"Nie wybrano żadnego pracownika"_s);
    QCOMPARE(content->text(), u"Zaznacz co najmniej jednego pracownika na liście."_s);
    QVERIFY(content->isVisible());
    // Everything fits: the content ends above the button bar.
    const QRect contentFrame(content->mapTo(&dialog, QPoint()), content->size());
    // bottom() is the last pixel row, so a strict comparison with the bar's y means the two do not
    // overlap.
    QVERIFY(contentFrame.bottom() < dialog.findChild<QWidget*>(u"pnButtons"_s)->y());
    QVERIFY(contentFrame.height() >= content->heightForWidth(content->width()));
    QCOMPARE(captionsOf(visibleButtons(&dialog)), QStringList {u"OK"_s});
    QVERIFY(dialog.findChild<QPushButton*>(u"bOK"_s)->isDefault());
}

void TestFormMessageDialog::progressWindow()
{
    TFormProgress* form = m_shell->formProgress();
    QCOMPARE(form->objectName(), u"FormProgress"_s);
    QCOMPARE(form->windowTitle(), u"Postęp procesu"_s);
    QCOMPARE(form->size(), QSize(645, 74));
    QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    auto* info = form->findChild<QLabel*>(u"lInfo"_s);
    auto* bar = form->findChild<QProgressBar*>(u"pb"_s);
    QVERIFY(info && bar);
    QCOMPARE(info->font().pixelSize(), 16);
    QVERIFY(info->font().bold());
    QVERIFY(info->alignment().testFlag(Qt::AlignHCenter));
    // The shared form starts hidden with its default waiting text.
    QVERIFY(!form->isVisible());
    QCOMPARE(info->text(), u"proszę czekać"_s);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QRect barFrame(bar->mapTo(form, QPoint()), bar->size());
    // The bar spans the full width along the very bottom of the form.
    QCOMPARE(barFrame.bottom(), form->height() - 1);
    QCOMPARE(barFrame.width(), form->width());
}

void TestFormMessageDialog::progressGoText()
{
    TFormProgress* form = m_shell->formProgress();
    auto* info = form->findChild<QLabel*>(u"lInfo"_s);
    auto* bar = form->findChild<QProgressBar*>(u"pb"_s);
    TPaintCounter labelPaints(info);

    // Through the core call, as the data layer makes it.
    Go(u"Zapis do bazy"_s);
    QVERIFY(form->isVisible());
    QCOMPARE(info->text(), u"Zapis do bazy"_s);
    // Painted before the call returns: the caller goes on with synchronous work.
    QVERIFY(labelPaints.count > 0);

    // Position 3 of 4 shows directly as value 3.
    Go(3, 4);
    QCOMPARE(bar->value(), 3);
    // An empty text hides the form and zeroes the bar but keeps the last text in the label.
    Go(QString());
    QVERIFY(!form->isVisible());
    QCOMPARE(bar->value(), 0);
    QCOMPARE(info->text(), u"Zapis do bazy"_s);

    // A new text forgets the last position, so the same position is shown again.
    Go(u"Przeliczanie"_s);
    QCOMPARE(bar->value(), 0);
    Go(3, 4);
    QCOMPARE(bar->value(), 3);
}

void TestFormMessageDialog::progressBarRepaintsOnlyOnNewPosition()
{
    TFormProgress* form = m_shell->formProgress();
    auto* bar = form->findChild<QProgressBar*>(u"pb"_s);
    form->Go(u"Usuwanie danych"_s);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    TPaintCounter paints(bar);

    form->Go(5, 10);
    QCOMPARE(bar->maximum(), 10);
    QCOMPARE(bar->value(), 5);
    QVERIFY(paints.count > 0);

    // Repeating the position shown must cause no repaint.
    paints.count = 0;
    form->Go(5, 10);
    QCOMPARE(paints.count, 0);

    // Same position, new count: nothing changes, not even the maximum.
    form->Go(5, 20);
    QCOMPARE(paints.count, 0);
    QCOMPARE(bar->maximum(), 10);

    // A new position applies the new count as well.
    form->Go(6, 20);
    QCOMPARE(bar->maximum(), 20);
    QCOMPARE(bar->value(), 6);
    QVERIFY(paints.count > 0);
}

void TestFormMessageDialog::progressProcessesPendingEvents()
{
    TFormProgress* form = m_shell->formProgress();
    form->Go(QString());
    QVERIFY(!form->isVisible());

    bool ran = false;
    QTimer::singleShot(0, this, [&ran] { ran = true; });
    // Go(position, count) shows a hidden window and lets the caller's loop stay responsive.
    form->Go(1, 5);
    QVERIFY(form->isVisible());
    // ran proves that pending events were processed within Go itself.
    QVERIFY(ran);

    ran = false;
    QTimer::singleShot(0, this, [&ran] { ran = true; });
    form->Go(1, 5); // unchanged position: still processes events
    QVERIFY(ran);
}

void TestFormMessageDialog::progressEscapeOnlyHides()
{
    // QPointer becomes null if the form is deleted, so the checks after Escape and close prove the
    // form survives both.
    QPointer<TFormProgress> form = m_shell->formProgress();
    auto* bar = form->findChild<QProgressBar*>(u"pb"_s);
    form->Go(u"Wczytywanie danych przykładowych"_s);
    form->Go(2, 10);
    QVERIFY(QTest::qWaitForWindowExposed(form));

    QTest::keyClick(form, Qt::Key_Escape);
    QVERIFY(form);
    QVERIFY(!form->isVisible());

    // The operation goes on; its next step shows the window again.
    form->Go(3, 10);
    QVERIFY(form->isVisible());
    QCOMPARE(bar->value(), 3);

    // close also only hides the form; the next Go shows it again at the new position.
    form->close();
    QVERIFY(form);
    QVERIFY(!form->isVisible());
    form->Go(4, 10);
    QVERIFY(form->isVisible());
    QCOMPARE(bar->value(), 4);
}

QTEST_MAIN(TestFormMessageDialog)
#include "TestFormMessageDialog.moc"
