/*
 * Pairs a producer and a consumer around m_queue, guarded by m_mutex and signalled through
 * m_changed. Add runs on the caller's thread, waits while kMaxQueued reports are queued, then
 * enqueues. work runs on its own thread, dequeues each report and paints its pages through one
 * QPdfWriter onto a QSaveFile. Finish or the destructor sets m_closed and joins the thread. An
 * error caught on the worker is kept in m_error and rethrown by the next Add or by Finish.
 */
#include "reports/engine/TReportPdfStream.h"

#include "common/Errors.h"
#include "reports/engine/TReportRenderer.h"
#include "reports/engine/TReportTextCache.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

/// Laid-out reports waiting for the painter at most: enough to keep both
/// threads busy, few enough to keep memory flat on a run of hundreds.
constexpr qsizetype kMaxQueued = 2;

} // namespace

TReportPdfStream::TReportPdfStream(const QString& fileName)
    : m_shown(QFileInfo(fileName).absoluteFilePath())
    , m_file(std::make_unique<QSaveFile>(fileName))
{
    if (fileName.isEmpty())
        throw TError(u"Nie podano nazwy pliku PDF."_s);
    if (!m_file->open(QIODevice::WriteOnly))
        throw TError(u"Nie można zapisać pliku PDF „%1”:\n%2"_s.arg(m_shown, m_file->errorString()));
    // The thread starts only after the file is open; a throw above leaves no thread to stop.
    m_thread.reset(QThread::create([this] { work(); }));
    m_thread->start();
}

TReportPdfStream::~TReportPdfStream()
{
    // Without Finish the stop discards, so the worker returns before painting any report still
    // queued; after Finish m_thread is already reset.
    if (m_thread)
        stop(true);
    // Once committed the file is no longer open, so only an unfinished stream drops its temporary
    // file here.
    if (m_file && m_file->isOpen())
        m_file->cancelWriting();
}

void TReportPdfStream::stop(bool discard)
{
    {
        QMutexLocker lock(&m_mutex);
        m_closed = true;
        m_discard = discard;
        // The flags change under the lock, and the wake reaches a worker sleeping on an empty
        // queue.
        m_changed.wakeAll();
    }
    m_thread->wait();
    // Resetting marks the stream stopped, so Finish and the destructor never stop it twice.
    m_thread.reset();
}

void TReportPdfStream::Add(TReportDocument doc)
{
    QMutexLocker lock(&m_mutex);
    // With kMaxQueued 2, a third Add blocks until the worker dequeues one. A stored error also
    // ends the wait, so Add does not block on a worker that has already ended.
    while (m_queue.size() >= kMaxQueued && !m_error)
        m_changed.wait(&m_mutex);
    if (m_error)
        std::rethrow_exception(m_error);
    m_queue.enqueue(std::move(doc));
    // Wakes a worker that is waiting on an empty queue.
    m_changed.wakeAll();
}

void TReportPdfStream::Finish()
{
    // Once the thread is gone, a second Finish returns at once.
    if (!m_thread)
        return;
    stop(false);
    if (m_error) {
        // Cancelling drops the temporary file and leaves any older file as it was.
        m_file->cancelWriting();
        std::rethrow_exception(m_error);
    }
    if (!m_file->commit())
        throw TError(u"Nie można zapisać pliku PDF „%1”:\n%2"_s.arg(m_shown, m_file->errorString()));
}

void TReportPdfStream::work()
{
    try {
        // The writer lives and dies on this thread; it takes the first report's title.
        std::unique_ptr<QPdfWriter> writer;
        std::unique_ptr<TReportTextCache> texts;
        QPainter painter;
        qsizetype painted = 0;
        // The writer is created only at the first report, so the PDF takes that report's title.
        const auto begin = [&](const QString& title) {
            writer = std::make_unique<QPdfWriter>(m_file.get());
            writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            writer->setResolution(600);
            writer->setCreator(u"Brenvik S"_s);
            writer->setTitle(title);
            if (!painter.begin(writer.get()))
                throw TError(u"Nie można rozpocząć wydruku raportu."_s);
            texts = std::make_unique<TReportTextCache>(writer.get());
        };
        for (;;) {
            TReportDocument doc;
            {
                QMutexLocker lock(&m_mutex);
                while (m_queue.isEmpty() && !m_closed)
                    m_changed.wait(&m_mutex);
                // Discard is checked before the queue, so reports still queued are dropped
                // unpainted.
                if (m_discard)
                    return;
                // Closed with an empty queue is the normal end.
                if (m_queue.isEmpty())
                    break;
                doc = m_queue.dequeue();
                // Wakes an Add that is waiting on a full queue.
                m_changed.wakeAll();
            }
            if (!writer)
                begin(doc.jobTitle);
            const double dpiX = writer->logicalDpiX(), dpiY = writer->logicalDpiY();
            for (qsizetype page = 0; page < doc.pages.size(); ++page) {
                // The first page uses the writer's initial page; every later one, across reports
                // too, asks for a new page, so all reports run on in one PDF.
                if (painted > 0 && !writer->newPage())
                    throw TError(u"Nie można dodać strony do wydruku raportu."_s);
                ++painted;
                TReportRenderer::PaintPage(painter, *texts, doc, page, dpiX, dpiY);
            }
        }
        // A stream that got no report still begins and ends a painter on a writer, with an empty
        // title.
        if (!writer)
            begin(QString());
        if (!painter.end())
            throw TError(u"Nie można zakończyć wydruku raportu."_s);
    } catch (...) {
        QMutexLocker lock(&m_mutex);
        // Any exception, including the TErrors above, is stored for the caller's thread, and the
        // worker ends.
        m_error = std::current_exception();
        m_changed.wakeAll();
    }
}
