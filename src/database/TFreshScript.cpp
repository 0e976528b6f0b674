/*
 * Loads a fresh-data script through one connection. Run splits the text into statements and asks
 * IsTransactional about each; when every statement qualifies, they run between START TRANSACTION
 * and COMMIT and the first failure rolls all back, otherwise they run one by one and the error
 * reports which were already applied. RunFile only reads and decodes a file before handing it to
 * Run. Both paths throw TError naming the file, the failing statement's number and line, with a
 * shortened copy of the statement as footer.
 */
#include "database/TFreshScript.h"

#include "common/Errors.h"
#include "database/TMyConnection.h"
#include "database/TSqlScriptRunner.h"
#include "database/TSqlText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

QString shownStatement(const QString& text)
{
    // Line breaks and runs of spaces collapse to single spaces so the statement fits a footer;
    // beyond 200 characters it is cut and an ellipsis added.
    QString shown = text.simplified();
    if (shown.size() > 200)
        shown = shown.left(200) + QStringLiteral("…");
    return shown;
}

QString nativeName(const QString& name)
{
    return QDir::toNativeSeparators(name);
}

} // namespace

TFreshScript::TFreshScript(TMyConnection& connection)
    : m_connection(connection)
{ }

bool TFreshScript::IsTransactional(const QString& statement)
{
    // An executable comment ("/*!40101 SET ... */") counts as its content.
    static const QRegularExpression lead(QStringLiteral(R"(^\s*(?:/\*[!+]\d*\s*)?([A-Za-z]+)(?:\s+([A-Za-z_@.]+))?)"));
    const QRegularExpressionMatch m = lead.match(statement);
    // A statement that does not start with a word, such as one opening with a parenthesis, counts
    // as not transactional and sends the whole script down the statement-by-statement path.
    if (!m.hasMatch())
        return false;
    const QString word = m.captured(1).toUpper();
    const QString next = m.captured(2).toUpper();
    static const QStringList data {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("REPLACE"), QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("DO")};
    if (data.contains(word))
        return true;
    if (word == QStringLiteral("SET")) {
        // These end or change the transaction itself.
        static const QStringList ending {QStringLiteral("AUTOCOMMIT"), QStringLiteral("@@AUTOCOMMIT"),
            QStringLiteral("TRANSACTION"), QStringLiteral("PASSWORD"), QStringLiteral("GLOBAL"),
            QStringLiteral("@@GLOBAL.AUTOCOMMIT")};
        // The whole-text search also catches autocommit set later in the list, e.g. "SET @x = 1,
        // autocommit = 0" is not transactional.
        return !ending.contains(next) && !statement.contains(QStringLiteral("autocommit"), Qt::CaseInsensitive);
    }
    // Every other first word (CREATE, DROP, ALTER and the like) is not transactional.
    return false;
}

void TFreshScript::RunFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TError(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(nativeName(fileName), file.errorString()));
    Run(TSqlScriptRunner::decodeScript(file.readAll()), fileName);
}

void TFreshScript::Run(const QString& script, const QString& name)
{
    const auto statements = TSqlText::splitScript(script);
    const int count = static_cast<int>(statements.size());
    // A single non-transactional statement decides the path for the whole script; an empty script
    // stays transactional and commits an empty transaction.
    bool transactional = true;
    for (const auto& statement : statements)
        transactional = transactional && IsTransactional(statement.text);

    if (transactional) {
        m_connection.execute(QStringLiteral("START TRANSACTION"));
        // The counter lives outside the try so the handler knows which statement failed; when it
        // equals count the COMMIT itself failed, so no statement is named and the footer is empty.
        int i = 0;
        try {
            for (; i < count; ++i)
                m_connection.execute(statements.at(i).text);
            m_connection.execute(QStringLiteral("COMMIT"));
        } catch (const TError& e) {
            try {
                m_connection.execute(QStringLiteral("ROLLBACK"));
            } catch (const TError&) {
                // A lost connection rolls back on its own.
            }
            const QString where = i < count ? QStringLiteral("Instrukcja nr %1 (wiersz %2): %3")
                                                  .arg(i + 1)
                                                  .arg(statements.at(i).line)
                                                  .arg(e.message())
                                            : e.message();
            throw TError(QStringLiteral("Nie wprowadzono danych z pliku %1. %2\nBaza danych pozostała bez zmian; "
                                        "plik nie został usunięty.")
                             .arg(nativeName(name), where),
                i < count ? shownStatement(statements.at(i).text) : QString());
        }
        return;
    }

    // Statements that succeeded before a failure stay applied; the message lists them.
    for (int i = 0; i < count; ++i) {
        try {
            m_connection.execute(statements.at(i).text);
        } catch (const TError& e) {
            const QString applied = i == 0 ? QStringLiteral("Nie wykonano żadnej instrukcji pliku.")
                : i == 1 ? QStringLiteral("Wykonano tylko instrukcję nr 1 (wiersz %1).").arg(statements.at(0).line)
                         : QStringLiteral("Wykonano instrukcje nr 1–%1 (wiersze %2–%3) z %4.")
                               .arg(i)
                               .arg(statements.at(0).line)
                               .arg(statements.at(i - 1).line)
                               .arg(count);
            throw TError(QStringLiteral("Błąd w instrukcji nr %1 (wiersz %2) pliku %3: %4\n%5 Pozostałych instrukcji "
                                        "nie wykonano. Plik zmienia budowę tabel, więc nie można było go wczytać "
                                        "w całości albo wcale; plik nie został usunięty.")
                             .arg(i + 1)
                             .arg(statements.at(i).line)
                             .arg(nativeName(name), e.message(), applied),
                shownStatement(statements.at(i).text));
        }
    }
}
