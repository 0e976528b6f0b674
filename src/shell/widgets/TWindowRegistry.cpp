/*
 * Keeps an ordered list of window entries keyed by object name, each with a factory, an opener, a
 * guarded pointer to the window and, for windows it made, the owning pointer. Add builds the list,
 * SetFactory and SetExisting change entries, CreateAll or Create make the windows, Window,
 * WindowAs and Open serve them, and Clear with the destructor destroys owned windows in reverse
 * making order. Lookups scan the list linearly by name.
 */
#include "shell/widgets/TWindowRegistry.h"

#include "common/Errors.h"
#include "common/widgets/WindowPlacement.h"

#include <QApplication>
#include <QDialog>

#include <algorithm>

using namespace Qt::StringLiterals;

TWindowRegistry::~TWindowRegistry()
{
    // Going through Clear keeps the reverse destruction order at the end of the run too.
    Clear();
}

void TWindowRegistry::Add(const QString& objectName, const QString& logLine, TFactory factory, TOpener opener)
{
    // Checked before allocating, so a rejected entry leaves the list untouched.
    if (find(objectName))
        throw TError(u"Okno %1 jest już na liście okien programu."_s.arg(objectName));
    auto e = std::make_unique<TEntry>();
    e->objectName = objectName;
    e->logLine = logLine;
    e->factory = std::move(factory);
    e->opener = std::move(opener);
    m_entries.push_back(std::move(e));
}

void TWindowRegistry::SetFactory(const QString& objectName, TFactory factory, TOpener opener)
{
    TEntry& e = entry(objectName);
    e.factory = std::move(factory);
    e.opener = std::move(opener);
}

void TWindowRegistry::SetExisting(const QString& objectName, QWidget* window, TOpener opener)
{
    TEntry& e = entry(objectName);
    // Dropping the factory makes Create return this window unchanged and marks the entry as not
    // owned for Clear.
    e.factory = {};
    e.opener = std::move(opener);
    e.window = window;
}

QStringList TWindowRegistry::Names() const
{
    QStringList names;
    for (const auto& e : m_entries)
        names.append(e->objectName);
    return names;
}

QString TWindowRegistry::LogLine(const QString& objectName) const
{
    const TEntry* e = find(objectName);
    return e ? e->logLine : QString();
}

bool TWindowRegistry::IsAvailable(const QString& objectName) const
{
    const TEntry* e = find(objectName);
    return e && (e->factory || e->window);
}

void TWindowRegistry::CreateAll(TWindowContext& context, const TLogFN& log)
{
    for (const auto& e : m_entries) {
        if (log)
            log(e->logLine);
        // Create skips entries already made, so a window made earlier through Create, such as the
        // main window, is not made twice.
        Create(e->objectName, context);
    }
}

QWidget* TWindowRegistry::Create(const QString& objectName, TWindowContext& context)
{
    TEntry& e = entry(objectName);
    // A made window, or null for an entry without a factory.
    if (e.window || !e.factory)
        return e.window;
    std::unique_ptr<QWidget> window = e.factory(context);
    // A factory returning null leaves the entry unmade and uses no making number.
    if (!window)
        return nullptr;
    // Menus, window states and other windows find the window by this name.
    if (window->objectName() != e.objectName)
        throw TError(u"Okno %1 ma nazwę %2."_s.arg(e.objectName, window->objectName()));
    e.window = window.get();
    e.owned = std::move(window);
    // Numbers run in making order, for example main window 0, then 1, 2 and so on for the rest;
    // Clear destroys the highest first.
    e.createdAs = m_made++;
    return e.window;
}

QWidget* TWindowRegistry::Window(const QString& objectName) const
{
    const TEntry* e = find(objectName);
    return e ? e->window.data() : nullptr;
}

bool TWindowRegistry::Open(const QString& objectName, int argument) const
{
    const TEntry* e = find(objectName);
    if (!e || !e->window)
        return false;
    // Only dialogs not yet visible are placed, so one already showing keeps its position.
    if (qobject_cast<QDialog*>(e->window.data()) && !e->window->isVisible()) {
        // A dialog opens over the window it was asked from, not wherever the screen's centre is.
        QWidget* owner = QApplication::activeWindow();
        // Falls back to the main window, which may itself be null.
        if (!owner || !owner->isVisible())
            owner = Window(u"FormMain"_s);
        CentreOver(e->window, owner);
    }
    if (e->opener) {
        e->opener(e->window, argument);
    } else {
        e->window->show();
        e->window->raise();
        e->window->activateWindow();
    }
    return true;
}

void TWindowRegistry::Clear()
{
    std::vector<TEntry*> owned;
    for (const auto& e : m_entries) {
        if (e->owned)
            owned.push_back(e.get());
    }
    // Descending making numbers, so for 0, 1, 2 the order becomes 2, 1, 0.
    std::sort(owned.begin(), owned.end(), [](const TEntry* a, const TEntry* b) { return a->createdAs > b->createdAs; });
    for (TEntry* e : owned) {
        e->owned.reset();
        e->createdAs = -1;
    }
    // Entries without a factory hold windows handed in by SetExisting; their pointers are dropped
    // but not deleted, while deleted owned windows already null their QPointer.
    for (const auto& e : m_entries) {
        if (!e->factory)
            e->window = nullptr;
    }
    // Windows made again afterwards are numbered from 0.
    m_made = 0;
}

TWindowRegistry::TEntry* TWindowRegistry::find(const QString& objectName)
{
    for (const auto& e : m_entries) {
        if (e->objectName == objectName)
            return e.get();
    }
    return nullptr;
}

const TWindowRegistry::TEntry* TWindowRegistry::find(const QString& objectName) const
{
    // The const overload reuses the non-const scan, which changes nothing.
    return const_cast<TWindowRegistry*>(this)->find(objectName);
}

TWindowRegistry::TEntry& TWindowRegistry::entry(const QString& objectName)
{
    TEntry* e = find(objectName);
    if (!e)
        throw TError(u"Okna %1 nie ma na liście okien programu."_s.arg(objectName));
    return *e;
}
