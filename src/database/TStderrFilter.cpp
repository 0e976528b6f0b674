/*
 * Points descriptor 2 at a temporary file while the object lives. The destructor puts the saved
 * descriptor back and writes the held lines to stderr again, dropping each line that holds an
 * expected text.
 */
#include "database/TStderrFilter.h"

#include <QByteArray>
#include <QString>

#include <unistd.h>

TStderrFilter::TStderrFilter(QStringList expected)
    : m_expected(std::move(expected))
{
    // Flushing first keeps earlier buffered output out of the held file.
    std::fflush(stderr);
    m_held = std::tmpfile();
    if (!m_held)
        return; // nothing held back: the lines simply go through
    m_saved = ::dup(STDERR_FILENO);
    // When either dup fails, everything is undone, and the destructor then finds nothing held.
    if (m_saved < 0 || ::dup2(::fileno(m_held), STDERR_FILENO) < 0) {
        if (m_saved >= 0)
            ::close(m_saved);
        m_saved = -1;
        std::fclose(m_held);
        m_held = nullptr;
    }
}

TStderrFilter::~TStderrFilter()
{
    if (!m_held)
        return;
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    std::rewind(m_held);
    char buffer[4096];
    QByteArray line;
    const auto pass = [this](const QByteArray& text) {
        const QString s = QString::fromLocal8Bit(text);
        for (const QString& e : m_expected)
            if (s.contains(e))
                return;
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    };
    // fgets can split a long line into pieces; the pieces are joined up to the newline so that
    // each line is tested whole.
    while (std::fgets(buffer, sizeof buffer, m_held)) {
        line += buffer;
        if (line.endsWith('\n')) {
            pass(line);
            line.clear();
        }
    }
    if (!line.isEmpty())
        pass(line);
    std::fflush(stderr);
    std::fclose(m_held);
}
