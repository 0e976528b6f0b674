#pragma once

#include <QObject>
#include <QVariant>

/// A small integer mark on any object (window, dataset, script), kept in the
/// dynamic property "tag" so that no class needs a member for it. Objects
/// without the property have tag 0.
inline constexpr int kTagLeaveAlone = 227; ///< start-up and window-state persistence skip the object

inline void SetObjectTag(QObject* object, int tag)
{
    object->setProperty("tag", tag);
}

inline int ObjectTag(const QObject* object)
{
    return object->property("tag").toInt();
}
