#pragma once

#include <QString>

/// Long operations report through the progress window. Core code calls the free
/// Go functions; they forward to the installed TProgressHandler (the progress
/// window in the program, a recorder in tests) and do nothing without one.

class TProgressHandler
{
public:
    virtual ~TProgressHandler() = default;
    /// A non-empty text shows the window with that text; an empty text resets
    /// the bar and hides the window.
    virtual void Go(const QString& text) = 0;
    /// Moves the bar to position out of count, showing the window if hidden,
    /// and lets pending user-interface events run.
    virtual void Go(int position, int count) = 0;
};

/// Installs handler (not owned; it must outlive its installation) and returns the
/// one it replaces, so that a scoped installer can put that one back.
TProgressHandler* InstallProgressHandler(TProgressHandler* handler);
/// Removes handler if it is the installed one; a newer installation stays.
void UninstallProgressHandler(TProgressHandler* handler);
TProgressHandler* InstalledProgressHandler();

void Go(const QString& text);
void Go(int position, int count);

/// Shows text for its lifetime and hides the window again on the way out, also
/// when the operation throws.
class TProgressScope
{
public:
    explicit TProgressScope(const QString& text) { Go(text); }
    ~TProgressScope() { Go(QString()); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;
};
