// The report's way out, driven from the keyboard: "Opcje wydruku" (preview by
// default, a PDF file, cancel) and the preview "Podgląd" (paging, zoom,
// printing from it, Escape).

#include "ModalSteps.h"
#include "PdfText.h"

#include "common/Errors.h"
#include "reports/TReportLayouts.h"
#include "reports/widgets/TFormPrintOptions.h"
#include "reports/widgets/TFormReportPreview.h"
#include "reports/widgets/TReportRun.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/// The collective layout with `count` rows: several pages when count is large.
TReportDocument report(int count)
{
    TResultSet r;
    for (const QString& name : {u"Pracownik"_s, u"kwota"_s, u"CzasS"_s, u"ZNormS"_s, u"Wydajnosc"_s}) {
        TDbColumn c;
        c.name = name;
        r.columns.append(c);
    }
    for (int i = 1; i <= count; ++i)
        r.rows.append({u"Pracownik %1"_s.arg(i), 10.0, qlonglong(3600), qlonglong(3600), 100.0});
    // Login, Date1 and Date2 go in as name/value pairs next to the result set, followed by the
    // report's title.
    return TReportLayouts::Build(u"RaportDziennyZbiorczy"_s,
        {r, {}, {{u"Login"_s, u"kierownik"_s}, {u"Date1"_s, u"2026-06-01"_s}, {u"Date2"_s, u"2026-06-30"_s}},
            u"Raport dzienny zbiorczy"_s});
}

// The file output is picked from the keyboard: Space on the focused rbFile checks it, and only
// then must eFileName be enabled. Ctrl+A selects the proposed name so that the typed path replaces
// it rather than joining it, and Return accepts the dialog. A failed QVERIFY here returns from
// this helper only, though the failure is still recorded for the test.
void chooseFile(QDialog* options, const QString& path)
{
    options->findChild<QRadioButton*>(u"rbFile"_s)->setFocus();
    QTest::keyClick(options->focusWidget(), Qt::Key_Space);
    auto* name = options->findChild<QLineEdit*>(u"eFileName"_s);
    QVERIFY(name->isEnabled());
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, path);
    QTest::keyClick(name, Qt::Key_Return);
}

} // namespace

// `dir` is shared by every test in the class for the PDFs they write, and it is removed when the
// test object goes.
class TestReportOutput : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void optionsOfferPreviewFirst()
    {
        // WhenModal runs the handler once the named dialog is shown, and Output returns whether or
        // not that happened, so `seen` is the proof that the dialog was opened.
        bool seen = false;
        WhenModal(u"FormPrintOptions"_s, [&](QDialog* options) {
            QCOMPARE(options->windowTitle(), u"Opcje wydruku"_s);
            QVERIFY(options->findChild<QRadioButton*>(u"rbPreview"_s)->isChecked());
            // The printer choice is enabled exactly when the system lists at least one printer.
            QCOMPARE(options->findChild<QRadioButton*>(u"rbPrinter"_s)->isEnabled(),
                !QPrinterInfo::availablePrinterNames().isEmpty());
            seen = true;
            QTest::keyClick(options, Qt::Key_Escape);
        });
        TReportRun(true, nullptr).Output(report(3)); // cancelled: nothing happens
        QVERIFY(seen);
    }

    void fileOutputWritesThePdf()
    {
        const QString pdf = dir.filePath(u"zbiorczy.pdf"_s);
        WhenModal(u"FormPrintOptions"_s, [&](QDialog* options) { chooseFile(options, pdf); });
        TReportRun(true, nullptr).Output(report(3));
        // Three rows fit one page, and the last row's worker name must appear in the text read
        // back.
        const QStringList pages = PdfText::Pages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.first().contains(u"Pracownik 3"_s));
    }

    // The file proposed is the report's own name; one the run has written
    // already gets a number, and is refused when typed.
    void optionsProposeTheReportsFileButNoneTheRunWrote()
    {
        // The slash in the report's name cannot stand in a file name: the proposal in the home
        // folder has an underscore there and ends in ".pdf".
        TReportDocument doc = report(1);
        doc.fileName = u"Raport wykonania produktu_ST/D_2026-06-01_2026-06-30"_s;
        const QString home
            = QDir(QDir::homePath()).absoluteFilePath(u"Raport wykonania produktu_ST_D_2026-06-01_2026-06-30.pdf"_s);
        const QSet<QString> none;
        TFormPrintOptions fresh(doc.fileName, true, nullptr, &none);
        QCOMPARE(fresh.findChild<QLineEdit*>(u"eFileName"_s)->text(), home);
        // With the plain name and its " (2)" variant both written already, the proposal skips to "
        // (3)". chopped(4) strips ".pdf" before the number is added.
        const QSet<QString> written {home, home.chopped(4) + u" (2).pdf"_s};
        TFormPrintOptions again(doc.fileName, true, nullptr, &written);
        QCOMPARE(again.findChild<QLineEdit*>(u"eFileName"_s)->text(), home.chopped(4) + u" (3).pdf"_s);
    }

    void previewPagesZoomsAndPrintsToFile()
    {
        // At least three pages are needed so that PageDown, End and Home each show a different
        // page number.
        const TReportDocument doc = report(150);
        QVERIFY(doc.pages.size() >= 3);
        const QString pdf = dir.filePath(u"z-podgladu.pdf"_s);
        QStringList seen;
        WhenModal(u"FormPrintOptions"_s, [&](QDialog* options) {
            QTest::keyClick(options, Qt::Key_Return); // preview, the default
            // This handler is registered inside the options handler, so it is armed only after
            // Return has accepted the options and the preview is about to open.
            WhenModal(u"FormReportPreview"_s, [&](QDialog* preview) {
                auto* form = qobject_cast<TFormReportPreview*>(preview);
                QCOMPARE(form->windowTitle(), u"Podgląd"_s);
                QCOMPARE(form->size(), QSize(824, 600));
                QCOMPARE(form->Zoom(), 100);
                // Every button shows at this width, "Zamknij" the last of them.
                auto* bar = form->findChild<QToolBar*>(u"tbPreview"_s);
                // Each action of the form must have a visible toolbar widget that lies within the
                // bar's rectangle; the action's text names the one that fails.
                for (QAction* action : form->actions()) {
                    QWidget* button = bar->widgetForAction(action);
                    QVERIFY2(button && button->isVisible()
                            && bar->rect().contains(button->geometry().adjusted(0, 0, -1, -1)),
                        qPrintable(action->text()));
                }
                auto* pageNo = form->findChild<QLabel*>(u"lPageNo"_s);
                // The label is read after each key. PageDown goes from page 1 to 2, End goes to
                // the last page, and Home goes back to 1.
                seen << pageNo->text().trimmed();
                QTest::keyClick(form, Qt::Key_PageDown);
                seen << pageNo->text().trimmed();
                QTest::keyClick(form, Qt::Key_End);
                seen << pageNo->text().trimmed();
                QTest::keyClick(form, Qt::Key_Home);
                seen << pageNo->text().trimmed();
                // The zoom moves in steps of 25: Ctrl+Minus takes 100 to 75, then two Ctrl+Plus
                // take it to 100 and then 125.
                QTest::keyClick(form, Qt::Key_Minus, Qt::ControlModifier);
                QCOMPARE(form->Zoom(), 75);
                QTest::keyClick(form, Qt::Key_Plus, Qt::ControlModifier);
                QTest::keyClick(form, Qt::Key_Plus, Qt::ControlModifier);
                QCOMPARE(form->Zoom(), 125);
                // Printing from the preview: the same options without the preview.
                WhenModal(u"FormPrintOptions"_s, [&](QDialog* again) {
                    QVERIFY(!again->findChild<QRadioButton*>(u"rbPreview"_s)->isVisible());
                    chooseFile(again, pdf);
                });
                QTest::keyClick(form, Qt::Key_P, Qt::ControlModifier);
                QTest::keyClick(form, Qt::Key_Escape);
                QVERIFY(!form->isVisible());
            });
        });
        TReportRun(true, nullptr).Output(doc);
        // With four pages the expected labels are "Strona 1 z 4", "Strona 2 z 4", "Strona 4 z 4"
        // and "Strona 1 z 4". The PDF printed from the preview must hold every page of the
        // document.
        const QString count = QString::number(doc.pages.size());
        QCOMPARE(seen,
            QStringList({u"Strona 1 z "_s + count, u"Strona 2 z "_s + count, u"Strona %1 z %1"_s.arg(count),
                u"Strona 1 z "_s + count}));
        QCOMPARE(PdfText::Pages(pdf).size(), doc.pages.size());
    }

    // "Status raportu" counts the pages written; Escape there stops the report
    // and leaves no file, not even a partial one.
    void stopInStatusLeavesNoPdf()
    {
        // A folder of its own, so the final listing sees only what this run left behind.
        QTemporaryDir folder;
        const QString pdf = folder.filePath(u"przerwany.pdf"_s);
        QString title, text;
        bool blocksOthers = false;
        WhenModal(u"FormPrintOptions"_s, [&](QDialog* options) {
            // The status handler is armed before chooseFile accepts the options, so it is ready
            // when the status window appears during the writing. Escape there makes Output throw
            // TAbort.
            WhenShown(u"FormReportStatus"_s, [&](QWidget* status) {
                title = status->windowTitle();
                text = status->findChild<QLabel*>(u"lStatus"_s)->text();
                blocksOthers = QApplication::activeModalWidget() == status;
                QTest::keyClick(status, Qt::Key_Escape);
            });
            chooseFile(options, pdf);
        });
        QVERIFY_THROWS_EXCEPTION(TAbort, TReportRun(true, nullptr).Output(report(150)));
        QCOMPARE(title, u"Status raportu"_s);
        QCOMPARE(text, u"Drukuję stronę 1"_s);
        QVERIFY(blocksOthers);
        // Hidden files are listed too, so a hidden partial file would also fail the check.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void noPrinterIsAClearError()
    {
        // The error only shows up on a machine without a default printer. Output must throw a
        // TError whose message begins with the expected text, and it must not return normally.
        if (!QPrinterInfo::defaultPrinterName().isEmpty())
            QSKIP("this machine has a printer");
        try {
            TReportRun(false, nullptr).Output(report(1));
            QFAIL("no error");
        } catch (const TError& e) {
            QVERIFY2(e.message().startsWith(u"Nie znaleziono drukarki."_s), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TestReportOutput)
#include "TestReportOutput.moc"
