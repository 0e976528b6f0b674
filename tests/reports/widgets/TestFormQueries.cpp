// Runs on the embedded database and again on the MariaDB server (@server).

#include "../ReportFixtures.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileDialogs.h"
#include "TestDatabase.h"
#include "database/TMyConnection.h"
#include "database/TUserData.h"
#include "reports/browser/TReportResultModel.h"
#include "reports/widgets/TFormQueries.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

// The query window driven by keyboard on the real database.
class TestFormQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ctrlEnterRunsAQuery();
    void otherStatementsShowNoRows();
    void serverErrorKeepsTheStatusBar();
    void readOnlyOperatorIsRefusedFirst();
    void scriptFileIsLoadedAndRun();
    void bigResultShowsTheFirstRowsWithANote();
    void escapeCloses();

private:
    void type(const QString& statement);

    std::unique_ptr<TestDatabase> m_db;
    // Rights "AU" may write; the empty text only reads.
    TUserData m_admin {1, u"admin"_s, u"AU"_s};
    TUserData m_reader {2, u"gosc"_s, u""_s};
    std::unique_ptr<TFormQueries> m_form;
    // Collects the message boxes the form raises, for the slots to read back.
    std::unique_ptr<TScriptedDialogs> m_dialogs;
};

void TestFormQueries::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
}

void TestFormQueries::init()
{
    FillReportEntries(*m_db);
    m_dialogs = std::make_unique<TScriptedDialogs>();
    m_form = std::make_unique<TFormQueries>(m_admin, &m_db->connection());
    m_form->Open();
    // Waits until shown and active so the key clicks reach the editor.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestFormQueries::cleanup()
{
    m_form.reset();
    m_dialogs.reset();
}

void TestFormQueries::type(const QString& statement)
{
    QPlainTextEdit* query = m_form->Query();
    query->setFocus();
    // Ctrl+A then Delete clears the editor before typing.
    QTest::keyClick(query, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(query, Qt::Key_Delete);
    // Line breaks are keys of their own.
    const QStringList lines = statement.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A Return only between lines, so the typed text equals the statement.
        if (i > 0)
            QTest::keyClick(query, Qt::Key_Return);
        QTest::keyClicks(query, lines.at(i));
    }
}

void TestFormQueries::ctrlEnterRunsAQuery()
{
    QCOMPARE(m_form->windowTitle(), u"Kwerendy"_s);
    // The form opens with a sample statement.
    QCOMPARE(m_form->Query()->toPlainText(), u"SELECT * FROM Table"_s);
    type(u"\n  select LastName, FirstName from Worker order by LastName"_s);
    // Ctrl+Return runs the statement instead of breaking the line.
    QTest::keyClick(m_form->Query(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY2(m_dialogs->isEmpty(), qPrintable(m_dialogs->messages().join(u'|')));
    // The statement is run, the text keeps no new line break.
    QCOMPARE(m_form->Query()->toPlainText(), u"\n  select LastName, FirstName from Worker order by LastName"_s);
    TReportResultModel* result = m_form->Result();
    QCOMPARE(result->rowCount(), 3);
    QCOMPARE(result->columnCount(), 2);
    // Ordered by last name, Stary is third.
    QCOMPARE(result->data(result->index(2, 0)).toString(), u"Stary"_s);
    // The status bar shows the statement without its leading break and blanks.
    QCOMPARE(m_form->StatusBar()->currentMessage(), u"select LastName, FirstName from Worker order by LastName"_s);
    // With BRENVIK_SHOTS set, a screenshot is saved into that folder.
    if (const QString shots = qEnvironmentVariable("BRENVIK_SHOTS"); !shots.isEmpty())
        QVERIFY(m_form->grab().save(shots + u"/queries.png"_s));
    // Other Ctrl keys stop at the window.
    QTest::keyClick(m_form->Query(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(m_form->Query()->toPlainText(), u"\n  select LastName, FirstName from Worker order by LastName"_s);
}

void TestFormQueries::otherStatementsShowNoRows()
{
    type(u"UPDATE Worker SET Active = 1"_s);
    // The bRun button runs it like the key.
    QTest::mouseClick(m_form->findChild<QPushButton*>(u"bRun"_s), Qt::LeftButton);
    QVERIFY(m_dialogs->isEmpty());
    QCOMPARE(m_form->Result()->rowCount(), 0);
    // All three workers are active after the UPDATE.
    QCOMPARE(m_db->connection().execute(u"SELECT SUM(Active) FROM Worker"_s).first().value(0, 0).toInt(), 3);
    type(u"SHOW TABLES"_s);
    // Ctrl with the keypad Enter runs too.
    QTest::keyClick(m_form->Query(), Qt::Key_Enter, Qt::ControlModifier);
    QCOMPARE(m_form->Result()->rowCount(), 0);
    QCOMPARE(m_form->StatusBar()->currentMessage(), u"SHOW TABLES"_s);
}

void TestFormQueries::serverErrorKeepsTheStatusBar()
{
    type(u"SELECT 1"_s);
    QTest::keyClick(m_form->Query(), Qt::Key_Return, Qt::ControlModifier);
    type(u"SELECT * FROM Nieistniejaca"_s);
    QTest::keyClick(m_form->Query(), Qt::Key_Return, Qt::ControlModifier);
    // The one dialog is the error of the failed query.
    QCOMPARE(m_dialogs->count(), 1);
    QCOMPARE(m_dialogs->last().kind, DialogKind::Error);
    QVERIFY2(m_dialogs->last().message.contains(u"nieistniejaca"_s, Qt::CaseInsensitive),
        qPrintable(m_dialogs->last().message));
    QCOMPARE(m_form->Result()->columnCount(), 0);
    // The status bar keeps the last statement that ran.
    QCOMPARE(m_form->StatusBar()->currentMessage(), u"SELECT 1"_s);
}

void TestFormQueries::readOnlyOperatorIsRefusedFirst()
{
    // Replaces the form from init with one for the reader.
    m_form = std::make_unique<TFormQueries>(m_reader, &m_db->connection());
    m_form->Open();
    type(u"DELETE FROM Worker"_s);
    QTest::keyClick(m_form->Query(), Qt::Key_Return, Qt::ControlModifier);
    // The refusal is the only dialog, and no worker is deleted.
    QCOMPARE(m_dialogs->messages(), QStringList {u"Brak uprawnień do zmiany danych."_s});
    QCOMPARE(m_db->connection().execute(u"SELECT COUNT(*) FROM Worker"_s).first().value(0, 0).toInt(), 3);
    type(u"select count(*) from Work"_s);
    QTest::keyClick(m_form->Query(), Qt::Key_Return, Qt::ControlModifier);
    // Still one dialog: reading succeeds.
    QCOMPARE(m_dialogs->count(), 1);
    QCOMPARE(m_form->Result()->data(m_form->Result()->index(0, 0)).toString(), u"4"_s);
}

void TestFormQueries::scriptFileIsLoadedAndRun()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"skrypt.sql"_s);
    // A DELIMITER block that creates a function, then an UPDATE with a non-ASCII name.
    const QByteArray script = "DELIMITER $$\nCREATE FUNCTION Dwa() RETURNS INT RETURN 2 $$\nDELIMITER ;\n"
                              "UPDATE Worker SET FirstName = 'Żaneta' WHERE ID = 2;\n";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    TScriptedFileDialogs files;
    // The next open-file dialog answers with this path.
    files.acceptNext(path);
    QTest::mouseClick(m_form->findChild<QPushButton*>(u"bSctipt"_s), Qt::LeftButton);
    QCOMPARE(files.last().filter, u"Pliki kwerend (*.sql)|*.sql"_s);
    QCOMPARE(files.last().mode, TFileDialogMode::Open);
    QVERIFY2(m_dialogs->isEmpty(), qPrintable(m_dialogs->messages().join(u'|')));
    // The file's text is loaded into the editor as UTF-8.
    QCOMPARE(m_form->Query()->toPlainText(), QString::fromUtf8(script));
    // Both the function and the update took effect.
    QCOMPARE(m_db->connection().execute(u"SELECT Dwa(), FirstName FROM Worker WHERE ID = 2"_s).first().rows.first(),
        (QList<QVariant> {qlonglong(2), u"Żaneta"_s}));
    m_db->connection().execute(u"DROP FUNCTION Dwa"_s);
    // A file gone in the meantime is passed over.
    files.acceptNext(dir.filePath(u"brak.sql"_s));
    QTest::mouseClick(m_form->findChild<QPushButton*>(u"bSctipt"_s), Qt::LeftButton);
    QVERIFY(m_dialogs->isEmpty());
}

void TestFormQueries::bigResultShowsTheFirstRowsWithANote()
{
    QLabel* note = m_form->RowLimitNote();
    QCOMPARE(note->objectName(), u"lRowLimit"_s);
    QVERIFY(!note->isVisible());
    // 25000 rows in descending order, more than the 10 000 cap.
    type(u"select seq from seq_1_to_25000 order by seq desc"_s);
    QTest::keyClick(m_form->Query(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY2(m_dialogs->isEmpty(), qPrintable(m_dialogs->messages().join(u'|')));
    TReportResultModel* result = m_form->Result();
    QCOMPARE(result->rowCount(), 10000);
    // The first row is 25000, so the order applied before the cap.
    QCOMPARE(result->data(result->index(0, 0)).toString(), u"25000"_s);
    QCOMPARE(m_form->StatusBar()->currentMessage(), u"select seq from seq_1_to_25000 order by seq desc"_s);
    QVERIFY(note->isVisible());
    // The note gives the cap with Polish grouped thousands.
    QCOMPARE(note->text(), u"Pokazano tylko pierwsze 10 000 wierszy wyniku; zawęź zapytanie (WHERE, LIMIT)."_s);
    if (const QString shots = qEnvironmentVariable("BRENVIK_SHOTS"); !shots.isEmpty())
        QVERIFY(m_form->grab().save(shots + u"/queries_limit.png"_s));
    // A result that fits takes the note away.
    type(u"select 1"_s);
    QTest::keyClick(m_form->Query(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(result->rowCount(), 1);
    // A result under the cap hides the note again.
    QVERIFY(!note->isVisible());
}

void TestFormQueries::escapeCloses()
{
    QTest::keyClick(m_form->Query(), Qt::Key_Escape);
    // Escape hides the window.
    QVERIFY(!m_form->isVisible());
}

QTEST_MAIN(TestFormQueries)
#include "TestFormQueries.moc"
