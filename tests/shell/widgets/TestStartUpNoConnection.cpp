#include "ScriptedDialogs.h"
#include "common/TIniFile.h"
#include "database/TEmbeddedServer.h"
#include "shell/widgets/TStartUp.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Start-up when the database cannot be reached: a server connection to a port
// where nothing listens (its own process, as the client library starts once).
class TestStartUpNoConnection : public QObject
{
    Q_OBJECT

private slots:
    void errorIsShownAndTheRunEnds();
};

void TestStartUpNoConnection::errorIsShownAndTheRunEnds()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"B"_s));
    const QString ini = dir.filePath(u"B/brenviks.ini"_s);
    TIniFile file(ini);
    file.WriteString(u"connect"_s, u"server"_s, u"1"_s);
    file.WriteString(u"connect"_s, u"host"_s, u"127.0.0.1"_s);
    file.WriteString(u"connect"_s, u"port"_s, u"9"_s); // discard: nothing listens
    file.WriteString(u"connect"_s, u"base"_s, u"BrenvikS"_s);
    file.WriteString(u"connect"_s, u"user"_s, u"brenviks"_s);

    TScriptedDialogs dialogs;
    QStringList lines;
    bool loginShown = false;
    TStartUp::TOptions o;
    o.programFile = dir.filePath(u"B/brenviks"_s);
    o.workDir = dir.path();
    o.realDialogs = false;
    o.observer = [&lines](const QString& line) { lines.append(line); };
    o.login = [&loginShown](TDM&, QWidget*) -> qlonglong {
        loginShown = true;
        return 1;
    };
    o.exec = [](TWindowRegistry&) { return 0; };

    QCOMPARE(TStartUp(o).Run(), 1);
    QVERIFY(!loginShown);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QVERIFY(!dialogs.last().message.isEmpty());
    QCOMPARE(lines.constLast(), u"Zamykanie programu."_s);
    QVERIFY(!lines.contains(u"Tworzenie formularza głównego."_s));
    QVERIFY(!TIniFile(ini).SectionExists(u"FormMain"_s));
    TEmbeddedServer::stop();
}

QTEST_MAIN(TestStartUpNoConnection)
#include "TestStartUpNoConnection.moc"
