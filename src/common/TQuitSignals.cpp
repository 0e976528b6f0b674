#include "common/TQuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals {SIGTERM, SIGINT, SIGHUP};

int g_fds[2] = {-1, -1}; // [0] written by the handler, [1] read in the event loop
std::atomic<bool> g_quitRequested {false};
std::atomic<int> g_lastSignal {0};
struct sigaction g_previous[kSignals.size()];

// Only async-signal-safe calls here: write() into the socket, errno kept.
void onSignal(int number)
{
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_fds[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

TQuitSignals::TQuitSignals(QObject* parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
        return; // without the pair the default handlers stay: the program still ends, only less tidily
    // A full socket must never block the handler: the first byte is enough.
    ::fcntl(g_fds[0], F_SETFL, ::fcntl(g_fds[0], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TQuitSignals::onReadable);

    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

TQuitSignals::~TQuitSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

bool TQuitSignals::QuitRequested()
{
    return g_quitRequested.load();
}

int TQuitSignals::LastSignal()
{
    return g_lastSignal.load();
}

void TQuitSignals::onReadable()
{
    char byte = 0;
    if (::read(g_fds[1], &byte, 1) != 1)
        return;
    g_lastSignal = static_cast<unsigned char>(byte);
    g_quitRequested = true;
    emit QuitAsked(g_lastSignal);
    // Leaves every running event loop, modal dialogs' included.
    QCoreApplication::exit(0);
}
