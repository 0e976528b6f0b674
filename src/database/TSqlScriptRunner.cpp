#include "database/TSqlScriptRunner.h"

#include "common/Cp1250.h"
#include "common/Errors.h"
#include "database/TDbError.h"
#include "database/TMyConnection.h"
#include "database/TSqlText.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// A script names its file's character set for the command-line client (a dump
// also switches it around its table definitions). The runner has already read
// the file into characters and sends them in the connection's own code page,
// so switching that code page would garble the rest.
bool namesCharacterSet(const QString& statement)
{
    static const QRegularExpression names(
        QStringLiteral(
            R"(^\s*(/\*!\d*\s*)?SET\s+(NAMES\b|CHARACTER\s+SET\b|CHARSET\b|(SESSION\s+|@@(SESSION\.)?)?character_set_(client|connection|results)\s*=))"),
        QRegularExpression::CaseInsensitiveOption);
    return names.match(statement).hasMatch();
}

} // namespace

TSqlScriptRunner::TSqlScriptRunner(TMyConnection& connection)
    : m_connection(connection)
{ }

int TSqlScriptRunner::run(const QString& script)
{
    const auto statements = TSqlText::splitScript(script);
    const int count = static_cast<int>(statements.size());
    for (int i = 0; i < count; ++i) {
        if (m_progress)
            m_progress(i + 1, count);
        const auto& statement = statements.at(i);
        if (namesCharacterSet(statement.text))
            continue;
        try {
            m_connection.execute(statement.text);
        } catch (const TError& e) {
            QString shown = statement.text.simplified();
            if (shown.size() > 200)
                shown = shown.left(200) + QStringLiteral("…");
            const QString message = QStringLiteral("Błąd w instrukcji nr %1 skryptu (wiersz %2): %3")
                                        .arg(i + 1)
                                        .arg(statement.line)
                                        .arg(e.message());
            // The server's code goes on: callers tell a missing right from a fault by it.
            if (const auto* db = dynamic_cast<const TDbError*>(&e))
                throw TDbError(message, db->code(), db->sqlState(), shown);
            throw TError(message, shown);
        }
    }
    return count;
}

int TSqlScriptRunner::runFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TError(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(fileName, file.errorString()));
    return run(decodeScript(file.readAll()));
}

QString TSqlScriptRunner::decodeScript(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Cp1250::decode(bytes);
}
