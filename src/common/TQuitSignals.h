#pragma once

#include <QObject>

class QSocketNotifier;

/// Ends the program the way "Wyjdź" does when the desktop or a terminal asks
/// it to stop (SIGTERM at log-out or shut-down, SIGINT, SIGHUP): the event
/// loops quit and the normal close-down runs, so the database server shuts
/// down cleanly and the data folder's lock goes.
///
/// The signal handler only writes the signal's number into a socket pair; the
/// rest runs in the event loop behind a QSocketNotifier. One instance per
/// process; the previous handlers come back when it goes.
class TQuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit TQuitSignals(QObject* parent = nullptr);
    ~TQuitSignals() override;
    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

    /// True once a stop signal has been handled in this process: code that is
    /// about to start an event loop (or a long step) checks it first, since a
    /// quit asked while no loop runs would otherwise be forgotten.
    static bool QuitRequested();
    /// The number of the last stop signal handled; 0 when none.
    static int LastSignal();

signals:
    void QuitAsked(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
};
