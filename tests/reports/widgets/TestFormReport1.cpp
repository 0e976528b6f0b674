// The fixed-reports window as a clerk drives it, on the real database: kinds,
// captions and lists, the ticked workers or products, the order of the
// reports and their log lines, the warnings and the future-date question.
// Runs on the embedded database and again on the MariaDB server (@server).

#include "../ReportFixture.h"
#include "ModalSteps.h"
#include "PdfText.h"
#include "ScriptedDialogs.h"
#include "ShownCounter.h"

#include "common/widgets/TFrameDateRangeSel.h"
#include "common/widgets/TFrameSmartLog.h"
#include "grid/widgets/TFrameMultiSel.h"
#include "reports/widgets/TFormReport1.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// `form` is built once in `initTestCase` and shared by most tests, so its kind, ticks, preview box
// and log carry over from one test to the next. `previewBoxDecidesTheOutput` therefore turns
// preview back on at its end.
class TestFormReport1 : public QObject
{
    Q_OBJECT

    std::unique_ptr<TReportFixture> f;
    std::unique_ptr<TFormReport1> form;
    // Holds every document the `Output` callback received during the current test, in the order it
    // was printed. `init` empties it before each test.
    QList<TReportDocument> printed;
    // Runs parallel to `printed`: the preview flag passed with the document at the same index.
    QList<bool> previews;

    /// Ticks the list's rows whose text contains one of names, by Space on each
    /// (in `window`, by default the window of the tests).
    void tick(const QStringList& names, TFormReport1* window = nullptr)
    {
        // A null `window` means the shared form. The helper works on the view of the multi-select
        // frame, because that is where the clerk ticks rows.
        QTableView* tv = (window ? window : form.get())->FrameMultiSel()->tv();
        QAbstractItemModel* model = tv->model();
        tv->setFocus();
        // Each row's columns are joined with trailing spaces, so a name matches whichever column
        // holds it. For example, the symbol "KRZ" and the name "Krzesło" both find the same
        // product row.
        for (int row = 0; row < model->rowCount(); ++row) {
            QString text;
            for (int c = 0; c < model->columnCount(); ++c)
                text += model->index(row, c).data().toString() + u' ';
            for (const QString& name : names) {
                // Space is pressed once for every name in `names` that this row's text contains.
                if (text.contains(name)) {
                    // Space acts on the view's current index, so the matching row is made current
                    // first, in column 1.
                    tv->setCurrentIndex(model->index(row, 1));
                    QTest::keyClick(tv, Qt::Key_Space);
                }
            }
        }
    }

    // Sets only the shared form's date frame, `D1` first and then `D2`. The two tests that use
    // their own window set these dates directly.
    void setRange(const QDate& d1, const QDate& d2)
    {
        form->FrameDate()->setD1(d1);
        form->FrameDate()->setD2(d2);
    }

    /// "Uruchom raport" from the keyboard.
    void run()
    {
        // The object-name check makes sure `RunButton()` really returns "bRun" before the keyboard
        // press goes to it.
        QPushButton* button = form->RunButton();
        QCOMPARE(button->objectName(), u"bRun"_s);
        // The button gets focus and is pressed with Space rather than clicked, as a clerk on the
        // keyboard would press it.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }

    // Returns the `jobTitle` of each printed document, in print order. The tests compare this list
    // to check both which reports ran and in what order.
    QStringList titles() const
    {
        QStringList t;
        for (const TReportDocument& d : printed)
            t << d.jobTitle;
        return t;
    }

private slots:
    void initTestCase()
    {
        // The fixture must exist first, because the form is built on its `dm`.
        f = std::make_unique<TReportFixture>();
        form = std::make_unique<TFormReport1>(*f->dm);
        // Replacing `Output` keeps reports away from any printer or preview window. Each call only
        // records the document and its preview flag.
        form->Output = [this](const TReportDocument& doc, bool preview) {
            printed.append(doc);
            previews.append(preview);
        };
    }
    void init()
    {
        // Both lists are emptied here, so every test sees only its own reports.
        printed.clear();
        previews.clear();
    }
    void cleanupTestCase()
    {
        // The form is destroyed before the fixture, because it was built on the fixture's `dm`.
        form.reset();
        f.reset();
    }

    // Each row gives a report kind, the caption expected for it, a text that must appear somewhere
    // in its list, and whether the date frame is shown. Kinds 2 and 7 share one caption, and kind
    // 6 lists products by a symbol and hides its dates.
    void kindsSetCaptionAndList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<bool>("dates");
        QTest::newRow("1") << 1 << u"Raport dzienny pracownika"_s << u"Jan Kowalski"_s << true;
        QTest::newRow("2") << 2 << u"Raport miesięczny pracownika"_s << u"Żaneta Łęcka"_s << true;
        QTest::newRow("7") << 7 << u"Raport miesięczny pracownika"_s << u"Jan Kowalski"_s << true;
        QTest::newRow("3") << 3 << u"Raport dzienny zbiorczy"_s << u"Jan Kowalski"_s << true;
        QTest::newRow("4") << 4 << u"Raport wykonania produktu"_s << u"Stół dębowy"_s << true;
        QTest::newRow("5") << 5 << u"Raport wykonania produktu - szczegółowy"_s << u"Krzesło"_s << true;
        QTest::newRow("6") << 6 << u"Raport - karta produktu"_s << u"KRZ"_s << false;
    }
    void kindsSetCaptionAndList()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QString, listed);
        QFETCH(bool, dates);
        // `Run(kind)` sets the window up for that kind and shows it; it is then waited for until
        // exposed.
        form->Run(kind);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->windowTitle(), caption);
        QCOMPARE(form->FrameDate()->isVisible(), dates);
        QAbstractItemModel* model = form->FrameMultiSel()->tv()->model();
        // For every kind the fixture's data give exactly two rows, whether the list holds workers
        // or products.
        QCOMPARE(model->rowCount(), 2);
        QString all;
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                all += model->index(r, c).data().toString() + u' ';
        QVERIFY2(all.contains(listed), qPrintable(all));
        // Only kind 3 greys out the list: the collective report covers everyone, so nothing can be
        // ticked.
        QCOMPARE(form->FrameMultiSel()->isEnabled(), kind != 3);
        // The frame's own run button stays hidden; the form's "bRun" button is the one that starts
        // a run.
        QVERIFY(!form->FrameMultiSel()->bRun()->isVisible());
        QVERIFY(form->FrameSmartLog()->Lines().isEmpty());
    }

    void dailyReportsGoDayByDayThenWorkerByWorker()
    {
        form->Run(1);
        // Worked example: 3 and 4 June are two days and two workers are ticked, so the run makes 2
        // × 2 = 4 reports. Days form the outer loop and workers the inner one.
        setRange({2026, 6, 3}, {2026, 6, 4});
        tick({u"Kowalski"_s, u"Łęcka"_s});
        run();
        // Each title is the caption, "_", then the worker's surname and forename. The same two
        // titles come once for each day.
        QCOMPARE(titles(),
            QStringList({u"Raport dzienny pracownika_Kowalski Jan"_s, u"Raport dzienny pracownika_Łęcka Żaneta"_s,
                u"Raport dzienny pracownika_Kowalski Jan"_s, u"Raport dzienny pracownika_Łęcka Żaneta"_s}));
        // The log gets one line per report, "date: surname forename", in the same day-then-worker
        // order as the titles.
        QCOMPARE(form->FrameSmartLog()->Lines(),
            QStringList({u"2026-06-03: Kowalski Jan"_s, u"2026-06-03: Łęcka Żaneta"_s, u"2026-06-04: Kowalski Jan"_s,
                u"2026-06-04: Łęcka Żaneta"_s}));
        // Every report goes out with the preview flag set, because the preview box is on.
        QCOMPARE(previews, QList<bool>({true, true, true, true}));
        // To look at the window: BRENVIK_SHOT_DIR=/some/folder saves a picture of it there.
        if (const QString shots = qEnvironmentVariable("BRENVIK_SHOT_DIR"); !shots.isEmpty())
            form->grab().save(shots + u"/FormReport1.png"_s);
        // The list shows every row again, with the ticks kept.
        QCOMPARE(form->FrameMultiSel()->tv()->model()->rowCount(), 2);
    }

    void previewBoxDecidesTheOutput()
    {
        form->Run(2);
        setRange({2026, 6, 1}, {2026, 6, 30});
        // The "cbPreview" box is found by name and toggled with Space, so it is unticked and
        // `Preview()` reads false.
        auto* preview = form->findChild<QCheckBox*>(u"cbPreview"_s);
        preview->setFocus();
        QTest::keyClick(preview, Qt::Key_Space);
        QVERIFY(!form->Preview());
        tick({u"Kowalski"_s});
        run();
        QCOMPARE(titles(), QStringList({u"Raport miesięczny pracownika_Kowalski Jan"_s}));
        // The flag passed to `Output` follows the box, so this one report goes out without
        // preview.
        QCOMPARE(previews, QList<bool>({false}));
        // Turns preview back on, because later tests on the shared form expect reports with
        // preview.
        form->SetPreview(true);
    }

    void collectiveReportTicksEveryoneAndPrintsOnce()
    {
        form->Run(3);
        setRange({2026, 6, 1}, {2026, 6, 30});
        // Nothing is ticked here: kind 3 disables the list and still runs.
        QVERIFY(!form->FrameMultiSel()->isEnabled());
        run();
        // One report for the whole month, titled with the bare caption and no worker. Its single
        // log line is only the start date, 2026-06-01.
        QCOMPARE(titles(), QStringList({u"Raport dzienny zbiorczy"_s}));
        QCOMPARE(form->FrameSmartLog()->Lines(), QStringList({u"2026-06-01"_s}));
    }

    // "Status raportu" shows the page being laid out; Escape there ends the
    // run: no report of it is printed, nor of the workers after it.
    void stopInStatusEndsTheRun()
    {
        form->Run(2);
        setRange({2026, 6, 1}, {2026, 6, 30});
        tick({u"Kowalski"_s, u"Łęcka"_s});
        QString title, text;
        // The callback fires when the status window appears. It records the window's title and
        // label, optionally saves a picture, then presses Escape in it.
        WhenShown(u"FormReportStatus"_s, [&](QWidget* status) {
            title = status->windowTitle();
            text = status->findChild<QLabel*>(u"lStatus"_s)->text();
            if (const QString shots = qEnvironmentVariable("BRENVIK_SHOT_DIR"); !shots.isEmpty())
                status->grab().save(shots + u"/FormReportStatus.png"_s);
            QTest::keyClick(status, Qt::Key_Escape);
        });
        // Kowalski's report is stopped while its first page is laid out, so Łęcka's report is
        // never started.
        run();
        QCOMPARE(title, u"Status raportu"_s);
        QCOMPARE(text, u"Przygotowanie strony 1"_s);
        QVERIFY(printed.isEmpty());
        // The log shows the started worker followed by "Przerwano.", and nothing after it.
        QCOMPARE(form->FrameSmartLog()->Lines(), QStringList({u"2026-06-01: Kowalski Jan"_s, u"Przerwano."_s}));
        // The status window no longer exists once the run has ended.
        QVERIFY(!form->findChild<QWidget*>(u"FormReportStatus"_s));
        // The next run is not stopped.
        form->FrameSmartLog()->Memo()->clear();
        run();
        QCOMPARE(printed.size(), 2);
    }

    // Workers and products each have their own warning text. An empty string for kind 6 means no
    // message at all is expected.
    void emptySelectionWarns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("warning");
        QTest::newRow("2 workers") << 2 << u"Proszę wybrać przynajmniej jednego pracownika."_s;
        QTest::newRow("4 products") << 4 << u"Proszę wybrać przynajmniej jeden produkt."_s;
        QTest::newRow("5 products") << 5 << u"Proszę wybrać przynajmniej jeden produkt."_s;
        QTest::newRow("6 nothing to print, no warning") << 6 << QString();
    }
    void emptySelectionWarns()
    {
        QFETCH(int, kind);
        QFETCH(QString, warning);
        // `dialogs` collects the messages shown while it lives, so the check below sees only this
        // run's messages.
        TScriptedDialogs dialogs;
        form->Run(kind);
        setRange({2026, 6, 1}, {2026, 6, 30});
        run();
        // Whether or not a warning appears, no report may be printed.
        QVERIFY(printed.isEmpty());
        QCOMPARE(dialogs.messages(), warning.isEmpty() ? QStringList() : QStringList {warning});
    }

    void futureEndAsksFirst_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("yes");
        QTest::newRow("2, no") << 2 << false;
        QTest::newRow("2, yes") << 2 << true;
        QTest::newRow("6 with its dates hidden, yes") << 6 << true;
    }
    void futureEndAsksFirst()
    {
        QFETCH(int, kind);
        QFETCH(bool, yes);
        TScriptedDialogs dialogs;
        // The answer is queued before the run, so the future-date question can be answered as soon
        // as it is asked.
        dialogs.answerNext(yes ? TModalResult::Yes : TModalResult::No);
        form->Run(kind);
        // "Today" comes from the server's clock, and the end date is one day after it, so it lies
        // in the future by the server's clock.
        const QDate today = f->dm->My->GetServerDateTime().date();
        setRange(today, today.addDays(1));
        // Both a worker and a product are named. Only the one found in this kind's list gets
        // ticked, which leaves one entry for either kind.
        tick({u"Kowalski"_s, u"Stół"_s});
        run();
        QCOMPARE(dialogs.messages(), QStringList({u"Data końcowa znajduje się w przyszłości. Czy kontynuować?"_s}));
        // "Yes" lets the single ticked entry print one report; "No" ends the run with none. Kind 6
        // asks too, even though its dates are hidden.
        QCOMPARE(printed.size(), yes ? 1 : 0);
    }

    // Two products to PDF files with the real "Opcje wydruku": the dialog is
    // asked once per run, the first report goes to the file typed there and
    // the second into the same folder under its own name (the product's
    // symbol). A file from before the run is replaced only with the clerk's word.
    void aRunAsksOnceAndNamesEachPdf_data()
    {
        QTest::addColumn<int>("existing"); // 0 none, 1 the second report's file exists and is kept, 2 replaced
        QTest::newRow("folder empty") << 0;
        QTest::newRow("second file exists, kept") << 1;
        QTest::newRow("second file exists, replaced") << 2;
    }
    void aRunAsksOnceAndNamesEachPdf()
    {
        QFETCH(int, existing);
        // The folder and every file in it are removed when the test ends.
        QTemporaryDir folder;
        // This is the name the second report (the product "KRZ") is expected to get in the same
        // folder.
        const QString second = folder.filePath(u"Raport wykonania produktu_KRZ_2026-06-01_2026-06-30.pdf"_s);
        if (existing) {
            QFile old(second);
            // The file gets known content, so the test can tell afterwards whether it was kept or
            // written over.
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("stary plik");
        }
        TScriptedDialogs dialogs;
        // An answer to the overwrite question is queued only when the file already exists. Ok
        // means replace it, Cancel means keep it.
        if (existing)
            dialogs.answerNext(existing == 2 ? TModalResult::Ok : TModalResult::Cancel);
        // A separate window whose `Output` is left as it is, so the real print options dialog and
        // PDF writing run. The shared form's recorder stays untouched.
        TFormReport1 window(*f->dm);
        window.Run(4);
        window.SetPreview(true);
        window.FrameDate()->setD1({2026, 6, 1});
        window.FrameDate()->setD2({2026, 6, 30});
        tick({u"Stół dębowy"_s, u"Krzesło"_s}, &window);

        // The path typed into the dialog for the first report; a path in the temporary folder.
        const QString first = folder.filePath(u"stół.pdf"_s);
        QString proposed;
        // Counts how many times "FormPrintOptions" is shown during the run.
        TShownCounter shown(u"FormPrintOptions"_s, 1);
        // The handler keeps the file name the dialog proposed. It then chooses output to a file,
        // replaces the whole name field with `first`, and accepts with Return.
        WhenModal(u"FormPrintOptions"_s, [&](QDialog* options) {
            proposed = QFileInfo(options->findChild<QLineEdit*>(u"eFileName"_s)->text()).fileName();
            QTest::keyClick(options->findChild<QRadioButton*>(u"rbFile"_s), Qt::Key_Space);
            auto* name = options->findChild<QLineEdit*>(u"eFileName"_s);
            name->setFocus();
            name->selectAll();
            TypeText(options, first);
            QTest::keyClick(name, Qt::Key_Return);
            // Return must close the dialog before the handler returns.
            QVERIFY(!options->isVisible());
        });
        // Calls the run slot directly on this window rather than through the shared form's `run()`
        // helper.
        window.bRunClick();

        QCOMPARE(shown.count(), 1);
        // The proposal is the caption, the product symbol, `D1` and `D2` joined by "_" plus
        // ".pdf", here for the first product, STD. The second report follows the same pattern with
        // KRZ, which gives `second`.
        QCOMPARE(proposed, u"Raport wykonania produktu_STD_2026-06-01_2026-06-30.pdf"_s);
        // The overwrite question names only the second report's file, and it is asked only when
        // that file existed before.
        QCOMPARE(dialogs.messages(),
            existing ? QStringList {u"Plik „Raport wykonania produktu_KRZ_2026-06-01_2026-06-30.pdf” już istnieje. "
                                    u"Czy go zastąpić?"_s}
                     : QStringList());
        // Exactly two files: the typed "stół.pdf" and the KRZ file, whether newly written or kept.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
        // `PdfText::Layout` gives the PDF's text, so the test can check that each file holds only
        // its own product.
        const QString firstText = PdfText::Layout(first);
        QVERIFY2(firstText.contains(u"Stół dębowy"_s) && !firstText.contains(u"Krzesło"_s), qPrintable(firstText));
        // When Cancel kept the old file, its bytes must be unchanged.
        if (existing == 1) {
            QFile old(second);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("stary plik"));
        } else {
            const QString secondText = PdfText::Layout(second);
            QVERIFY2(
                secondText.contains(u"Krzesło"_s) && !secondText.contains(u"Stół dębowy"_s), qPrintable(secondText));
        }
    }

    // "Anuluj" in "Opcje wydruku" ends the run: no report, no further dialog.
    // A preview chosen once previews every report of the run in turn.
    void cancelStopsTheRunAndPreviewGoesOn_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("Anuluj") << true;
        QTest::newRow("Podgląd") << false;
    }
    void cancelStopsTheRunAndPreviewGoesOn()
    {
        QFETCH(bool, cancel);
        TFormReport1 window(*f->dm);
        window.Run(2);
        window.SetPreview(true);
        window.FrameDate()->setD1({2026, 6, 1});
        window.FrameDate()->setD2({2026, 6, 30});
        tick({u"Kowalski"_s, u"Łęcka"_s}, &window);
        // The options dialog must appear once per run. Previews appear twice, one per worker, or
        // never when the run is cancelled.
        TShownCounter options(u"FormPrintOptions"_s, 1);
        TShownCounter previews(u"FormReportPreview"_s, cancel ? 0 : 2);
        int closed = 0;
        // Before pressing Escape, the handler re-arms itself for the next preview, so it is
        // already waiting when that preview opens. It stops re-arming after the second close.
        std::function<void(QDialog*)> closePreview = [&](QDialog* preview) {
            if (++closed < 2)
                WhenModal(u"FormReportPreview"_s, closePreview);
            QTest::keyClick(preview, Qt::Key_Escape);
        };
        WhenModal(u"FormPrintOptions"_s, [&](QDialog* dialog) {
            // The preview option is already chosen in the dialog, because `SetPreview(true)` was
            // called on this window.
            QVERIFY(dialog->findChild<QRadioButton*>(u"rbPreview"_s)->isChecked());
            if (!cancel)
                WhenModal(u"FormReportPreview"_s, closePreview);
            // Escape cancels the dialog and so the whole run; Return accepts it with preview.
            QTest::keyClick(dialog->findChild<QRadioButton*>(u"rbPreview"_s), cancel ? Qt::Key_Escape : Qt::Key_Return);
        });
        window.bRunClick();
        QCOMPARE(options.count(), 1);
        QCOMPARE(previews.count(), cancel ? 0 : 2);
        // After a cancel the log holds the first worker and "Przerwano."; otherwise it holds both
        // workers for 2026-06-01.
        QCOMPARE(window.FrameSmartLog()->Lines(),
            cancel ? QStringList({u"2026-06-01: Kowalski Jan"_s, u"Przerwano."_s})
                   : QStringList({u"2026-06-01: Kowalski Jan"_s, u"2026-06-01: Łęcka Żaneta"_s}));
    }

    void escapeCloses()
    {
        form->Run(1);
        // The window must be active, or the Escape key would not reach it.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_Escape);
        // `QTRY_VERIFY` keeps polling until the window has hidden.
        QTRY_VERIFY(!form->isVisible());
    }
};

// `QTEST_MAIN` builds the application and runs the private slots in the order they are declared,
// so the shared form's state passes from each test to the next.
QTEST_MAIN(TestFormReport1)
#include "TestFormReport1.moc"
