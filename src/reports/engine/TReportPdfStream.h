#pragma once

#include "reports/engine/TReportDocument.h"

#include <QMutex>
#include <QQueue>
#include <QString>
#include <QWaitCondition>

#include <exception>
#include <memory>

class QSaveFile;
class QThread;

/// Writes reports into one PDF file as they are laid out. The pages are
/// painted on a thread of their own while the caller runs the next report's
/// queries and lays it out, so a long run costs about the longer of the two
/// rather than their sum, and only a few laid-out reports wait in memory.
///
/// The file is written under a temporary name and takes its place in Finish
/// only: a failure, or a stream dropped before Finish, leaves no file and an
/// older one as it was. Errors are TError with a Polish message.
class TReportPdfStream
{
public:
    /// Opens the temporary file; TError when it cannot be written.
    explicit TReportPdfStream(const QString& fileName);
    /// Without Finish the pages painted so far are thrown away.
    ~TReportPdfStream();
    TReportPdfStream(const TReportPdfStream&) = delete;
    TReportPdfStream& operator=(const TReportPdfStream&) = delete;

    /// Queues a report behind the ones before it; waits while a few are
    /// queued already. Throws the painting's error when it has failed.
    void Add(TReportDocument doc);
    /// Waits for the last page and puts the file in place.
    void Finish();

private:
    void work();
    void stop(bool discard);

    QString m_shown; ///< the file's name in messages
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QThread> m_thread;
    QMutex m_mutex;
    QWaitCondition m_changed;
    QQueue<TReportDocument> m_queue;
    bool m_closed = false; ///< no more reports come
    bool m_discard = false;
    std::exception_ptr m_error;
};
