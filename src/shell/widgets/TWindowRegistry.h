#pragma once

#include "common/TLogFN.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TDM;
class TWindowRegistry;

/// What a window factory may use while the windows are made.
struct TWindowContext
{
    TDM& dm;
    TWindowRegistry& registry;
};

/// The windows of the program, made once at start-up in a fixed order and kept
/// until the end of the run. Each entry names a window by its object name and
/// carries the splash line logged before it is made; a window is made by its
/// factory, or is one that exists already (the progress window). An entry
/// without either is logged and skipped, and the menu entries that open it stay
/// disabled.
///
/// The registry owns the windows its factories make and destroys them in
/// reverse order; windows handed in with SetExisting stay their owner's.
class TWindowRegistry
{
public:
    using TFactory = std::function<std::unique_ptr<QWidget>(TWindowContext&)>;
    /// Opens a made window for a menu entry; argument is the entry's report
    /// kind (0 for other entries). Without one, opening shows and raises it.
    using TOpener = std::function<void(QWidget* window, int argument)>;

    TWindowRegistry() = default;
    ~TWindowRegistry();
    TWindowRegistry(const TWindowRegistry&) = delete;
    TWindowRegistry& operator=(const TWindowRegistry&) = delete;

    /// Appends an entry; names must be unique (throws TError otherwise).
    void Add(const QString& objectName, const QString& logLine, TFactory factory = {}, TOpener opener = {});
    /// Gives a listed entry its factory (and opener). Throws TError for an unknown name.
    void SetFactory(const QString& objectName, TFactory factory, TOpener opener = {});
    /// Makes a listed entry stand for a window that exists already (not owned).
    void SetExisting(const QString& objectName, QWidget* window, TOpener opener = {});

    QStringList Names() const;
    QString LogLine(const QString& objectName) const;
    /// Whether the entry can yield a window (a factory or an existing one).
    bool IsAvailable(const QString& objectName) const;

    /// Goes through the entries in order: logs each line, then makes the window
    /// (checking that it carries the entry's object name). Windows made already
    /// are kept. A factory's exception stops the sequence and propagates.
    void CreateAll(TWindowContext& context, const TLogFN& log);
    /// Makes one entry's window now (the main window is needed before the rest).
    QWidget* Create(const QString& objectName, TWindowContext& context);

    /// The window of an entry, or null when it was not made.
    QWidget* Window(const QString& objectName) const;
    template<typename T> T* WindowAs(const QString& objectName) const { return qobject_cast<T*>(Window(objectName)); }
    /// Opens the entry's window; false when there is none.
    bool Open(const QString& objectName, int argument = 0) const;

    /// Destroys the owned windows, last made first.
    void Clear();

private:
    struct TEntry
    {
        QString objectName;
        QString logLine;
        TFactory factory;
        TOpener opener;
        QPointer<QWidget> window;
        std::unique_ptr<QWidget> owned;
        qsizetype createdAs = -1; ///< order of making, for the reverse destruction
    };

    TEntry* find(const QString& objectName);
    const TEntry* find(const QString& objectName) const;
    TEntry& entry(const QString& objectName);

    std::vector<std::unique_ptr<TEntry>> m_entries;
    qsizetype m_made = 0;
};
