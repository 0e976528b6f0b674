#pragma once

#include "common/TExclusiveOperation.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <initializer_list>

/// An operation started from a window: the program-wide guard
/// (TExclusiveOperation) and the window's controls that start operations
/// disabled while it runs, so that a second click or Enter meets a disabled
/// button; they are enabled again on every way out.
class TWindowOperation
{
public:
    /// Throws TError (nothing disabled) when another operation runs.
    TWindowOperation(const QString& what, std::initializer_list<QWidget*> controls);
    ~TWindowOperation();
    TWindowOperation(const TWindowOperation&) = delete;
    TWindowOperation& operator=(const TWindowOperation&) = delete;

private:
    TExclusiveOperation m_operation;
    QList<QPointer<QWidget>> m_disabled;
};
