#pragma once

class QWidget;
class TWindowRegistry;

/// Lists the program's windows in the order start-up makes them, each with its
/// splash line, and gives every window that exists its factory. A new window
/// is added by giving its entry a factory (and, when the menu must do more
/// than show it, an opener) in its place in TSystemWindows.cpp.
///
/// progress is the progress window that the dialog handlers made before start-up
/// reached the windows; it stays theirs.
void RegisterSystemWindows(TWindowRegistry& registry, QWidget* progress);
