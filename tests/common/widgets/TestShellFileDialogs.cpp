/*
 * Drives the Qt file dialog behind TShellFileDialogs. Each test queues a step that runs once the
 * dialog is the modal window, reads what the dialog was preset to, and then presses Save or
 * Escape; meanwhile Execute blocks inside the dialog. The request's pipe-separated filter string
 * becomes the dialog's name filters, and its index selects one of them. The answer reports the
 * chosen path, the filter index and whether the choice was accepted. The last test checks that
 * handlers stack: each new one is installed, and destroying it restores the one it replaced.
 */
#include "common/widgets/TShellFileDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Five filters as description and pattern pairs separated by pipes. Requests index them from 1, so
// index 3 picks the .xls entry.
const QString kFilter = u"Strona www (*.html)|*.html|Plik xml (*.xml)|*.xml|Arkusz MS Excel (*.xls)|*.xls|"
                        u"Plik tekstowy (*.txt)|*.txt|Arkusz MS Excel 2007 (*.xlsx)|*.xlsx"_s;

/// Runs `step` on the file dialog once it is the modal window.
void whenDialogShows(std::function<void(QFileDialog&)> step)
{
    // A zero-delay timer runs the step only after Execute has entered the dialog's modal loop; a
    // direct call would run before the dialog exists. QTRY_VERIFY polls until the modal widget is
    // a QFileDialog.
    QTimer::singleShot(0, [step] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr);
        step(*qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
    });
}

void pressSave(QFileDialog& dialog)
{
    // The Save button is reached through the button box's object name inside Qt's own dialog
    // widgets.
    auto* buttons = dialog.findChild<QDialogButtonBox*>(u"buttonBox"_s);
    QVERIFY(buttons && buttons->button(QDialogButtonBox::Save));
    buttons->button(QDialogButtonBox::Save)->click();
}

} // namespace

class TestShellFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void presetsTheRequestAndAnswersTheChoice();
    void reportsASwitchedTypeList();
    void cancelAnswersNotAccepted();
    void missingFolderStartsInTheNearestOneAbove();
    void restoresThePreviousHandler();

private:
    // One temporary folder is shared by all the tests and checked once in initTestCase.
    QTemporaryDir m_dir;
};

void TestShellFileDialogs::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestShellFileDialogs::presetsTheRequestAndAnswersTheChoice()
{
    TShellFileDialogs dialogs;
    TFileDialogRequest request;
    request.title = u"Zapisz jako"_s;
    request.fileName = u"Brenvik S_Pracownicy_2013_05_15"_s;
    request.folder = m_dir.path();
    request.filter = kFilter;
    request.filterIndex = 3;

    QStringList filters;
    QString selectedFilter;
    QString typedName;
    QString folder;
    QString title;
    // Starts as true, so the check below fails if the step never ran.
    bool overwriteAsked = true;
    whenDialogShows([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        selectedFilter = dialog.selectedNameFilter();
        folder = dialog.directory().absolutePath();
        title = dialog.windowTitle();
        // The dialog must be set not to ask before overwriting a file.
        overwriteAsked = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        auto* name = dialog.findChild<QLineEdit*>(u"fileNameEdit"_s);
        QVERIFY(name);
        typedName = name->text();
        pressSave(dialog);
    });
    const TFileDialogAnswer answer = dialogs.Execute(request);

    QCOMPARE(filters,
        (QStringList {u"Strona www (*.html)"_s, u"Plik xml (*.xml)"_s, u"Arkusz MS Excel (*.xls)"_s,
            u"Plik tekstowy (*.txt)"_s, u"Arkusz MS Excel 2007 (*.xlsx)"_s}));
    QCOMPARE(selectedFilter, u"Arkusz MS Excel (*.xls)"_s);
    QCOMPARE(folder, QDir(m_dir.path()).absolutePath());
    QCOMPARE(title, u"Zapisz jako"_s);
    QCOMPARE(typedName, u"Brenvik S_Pracownicy_2013_05_15"_s);
    QVERIFY(!overwriteAsked);
    QVERIFY(answer.accepted);
    // The answer is the dialog's folder joined with the typed name, with no extension added.
    QCOMPARE(answer.fileName, QDir(m_dir.path()).filePath(u"Brenvik S_Pracownicy_2013_05_15"_s));
    QCOMPARE(answer.filterIndex, 3);
    // The folder of the last accepted choice is remembered.
    QCOMPARE(dialogs.lastFolder(), QDir(m_dir.path()).absolutePath());
}

void TestShellFileDialogs::reportsASwitchedTypeList()
{
    TShellFileDialogs dialogs;
    TFileDialogRequest request;
    request.fileName = u"wyniki"_s;
    request.folder = m_dir.path();
    request.filter = kFilter;
    request.filterIndex = 3;
    whenDialogShows([](QFileDialog& dialog) {
        // Switching to the fourth filter before saving makes the answer report index 4 instead of
        // the preset 3.
        dialog.selectNameFilter(u"Plik tekstowy (*.txt)"_s);
        pressSave(dialog);
    });
    const TFileDialogAnswer answer = dialogs.Execute(request);
    QVERIFY(answer.accepted);
    QCOMPARE(answer.filterIndex, 4);
    // The dialog adds no extension of its own; the caller decides.
    QCOMPARE(answer.fileName, QDir(m_dir.path()).filePath(u"wyniki"_s));
}

void TestShellFileDialogs::cancelAnswersNotAccepted()
{
    TShellFileDialogs dialogs;
    TFileDialogRequest request;
    request.fileName = u"wyniki"_s;
    request.folder = m_dir.path();
    request.filter = kFilter;
    // Escape closes the dialog as a cancel, and the answer then holds no name.
    whenDialogShows([](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    const TFileDialogAnswer answer = dialogs.Execute(request);
    QVERIFY(!answer.accepted);
    QVERIFY(answer.fileName.isEmpty());
}

// A proposed folder that does not exist (a documents folder never made): the
// dialog starts in the nearest folder above it, and the name saved is whole.
void TestShellFileDialogs::missingFolderStartsInTheNearestOneAbove()
{
    TShellFileDialogs dialogs;
    TFileDialogRequest request;
    request.mode = TFileDialogMode::Save;
    request.fileName = u"Brenvik S_2026_12_13.sql"_s;
    request.folder = QDir(m_dir.path()).filePath(u"Dokumenty/kopie"_s);
    QString folder;
    whenDialogShows([&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        pressSave(dialog);
    });
    const TFileDialogAnswer answer = dialogs.Execute(request);
    // Neither Dokumenty nor kopie exists, so the dialog opens two levels up, in the temporary
    // folder.
    QCOMPARE(folder, QDir(m_dir.path()).absolutePath());
    QVERIFY(answer.accepted);
    QCOMPARE(answer.fileName, QDir(m_dir.path()).filePath(u"Brenvik S_2026_12_13.sql"_s));
}

void TestShellFileDialogs::restoresThePreviousHandler()
{
    // No handler is installed while no TShellFileDialogs object exists.
    QCOMPARE(InstalledFileDialogHandler(), nullptr);
    {
        TShellFileDialogs outer;
        {
            TShellFileDialogs inner;
            // The newest handler is the one in use while it lives. Destroying it restores the
            // outer one, and destroying that leaves none.
            QCOMPARE(InstalledFileDialogHandler(), &inner);
        }
        QCOMPARE(InstalledFileDialogHandler(), &outer);
    }
    QCOMPARE(InstalledFileDialogHandler(), nullptr);
}

QTEST_MAIN(TestShellFileDialogs)
#include "TestShellFileDialogs.moc"
