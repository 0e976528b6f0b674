#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class TMyConnection;

/// Runs SQL scripts statement after statement on one connection.
class TSqlScriptRunner
{
public:
    /// Called before each statement with its number (from 1) and the count.
    using TProgressFN = std::function<void(int index, int count)>;

    explicit TSqlScriptRunner(TMyConnection& connection);

    void setProgress(TProgressFN progress) { m_progress = std::move(progress); }

    /// Runs every statement of the script; returns how many ran. A failing
    /// statement stops the run with a TError that names the statement (its
    /// number and line) and carries the server's message; the statements
    /// before it stay done.
    int run(const QString& script);
    int runFile(const QString& fileName);

    /// Script files are read as UTF-8 when they are valid UTF-8 and as cp1250
    /// (the encoding of the backups the program writes) otherwise.
    static QString decodeScript(const QByteArray& bytes);

private:
    TMyConnection& m_connection;
    TProgressFN m_progress;
};
