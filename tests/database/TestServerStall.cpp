#include "common/Errors.h"
#include "database/TEmbeddedServer.h"
#include "database/TMyConnection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A server that stops answering in the middle of a run ends the statement with
// a Polish error after the connection's timeout instead of freezing the program.
// The server is the test run's MariaDB server behind a small relay on 127.0.0.1
// that stops passing anything on when told to.
class TestServerStall : public QObject
{
    Q_OBJECT

private slots:
    void stalledServerEndsTheStatement();
};

namespace {

// Relays one connection both ways until the file named by argv[3] appears; then
// it keeps the sockets open and passes nothing on, as a hung server would.
const char* kRelay = R"(
import os, select, socket, sys
target = (sys.argv[1], int(sys.argv[2])); freeze = sys.argv[3]
listener = socket.socket(); listener.bind(('127.0.0.1', 0)); listener.listen(1)
print(listener.getsockname()[1], flush=True)
client, _ = listener.accept(); server = socket.create_connection(target)
while True:
    ready, _, _ = select.select([client, server], [], [], 0.1)
    if os.path.exists(freeze):
        continue
    for s in ready:
        data = s.recv(65536)
        if not data:
            sys.exit(0)
        (server if s is client else client).sendall(data)
)";

} // namespace

void TestServerStall::stalledServerEndsTheStatement()
{
    const QStringList server = qEnvironmentVariable("BRENVIK_TEST_SERVER").split(u':');
    if (server.size() < 3)
        QSKIP("No MariaDB server for this run (BRENVIK_TEST_SERVER is not set).");
    TEmbeddedServer::startClientOnly();
    QTemporaryDir dir;
    const QString freeze = dir.filePath(u"freeze"_s);
    QProcess relay;
    relay.start(u"python3"_s, {u"-c"_s, QString::fromUtf8(kRelay), server.at(0), server.at(1), freeze});
    QVERIFY(relay.waitForReadyRead(30000));
    const unsigned int port = relay.readLine().trimmed().toUInt();
    QVERIFY(port > 0);

    TConnectionSettings settings;
    settings.kind = TConnectionSettings::Kind::Server;
    settings.host = u"127.0.0.1"_s;
    settings.port = port;
    settings.user = server.at(2);
    settings.password = server.mid(3).join(u':');
    TMyConnection connection(settings);
    connection.open();
    QCOMPARE(connection.execute(u"SELECT 1"_s).first().value(0, 0).toInt(), 1);

    QFile(freeze).open(QIODevice::WriteOnly);
    QElapsedTimer clock;
    clock.start();
    QString message;
    try {
        connection.execute(u"SELECT 2"_s);
    } catch (const TError& e) {
        message = e.message();
    }
    const qint64 waited = clock.elapsed();
    relay.kill();
    relay.waitForFinished();
    QVERIFY2(message.contains(u"nie odpowiedział w ciągu %1 s"_s.arg(TMyConnection::kServerIoTimeoutSeconds))
            && message.contains(u"127.0.0.1"_s),
        qPrintable(message));
    QVERIFY2(waited < (TMyConnection::kServerIoTimeoutSeconds + 15) * 1000, qPrintable(QString::number(waited)));
}

QTEST_GUILESS_MAIN(TestServerStall)
#include "TestServerStall.moc"
