#pragma once

class QWidget;

/// Moves a top-level window so that it stands centred over `owner`'s window,
/// kept on the owner's screen. Nothing happens when the owner is missing or hidden.
void CentreOver(QWidget* window, const QWidget* owner);
