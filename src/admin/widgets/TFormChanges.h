#pragma once

#include <QString>

class QWidget;

/// Shows the change list of a newer version in a modal window of its own
/// (640 × 400, read-only, word-wrapped, Courier New), freed when it closes.
void ShowChangesWindow(const QString& text, QWidget* parent = nullptr);
