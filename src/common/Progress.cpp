/*
 * Keeps one global progress-handler pointer, which Install and Uninstall swap, and both Go
 * functions forward to it or do nothing when none is installed.
 */
#include "common/Progress.h"

namespace {

TProgressHandler* g_handler = nullptr;

} // namespace

TProgressHandler* InstallProgressHandler(TProgressHandler* handler)
{
    TProgressHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}

void UninstallProgressHandler(TProgressHandler* handler)
{
    if (g_handler == handler)
        g_handler = nullptr;
}

TProgressHandler* InstalledProgressHandler()
{
    return g_handler;
}

void Go(const QString& text)
{
    if (g_handler)
        g_handler->Go(text);
}

void Go(int position, int count)
{
    if (g_handler)
        g_handler->Go(position, count);
}
