#pragma once

#include "common/MessageDialogs.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

// Pieces the message window and the task dialog share.

/// The kind's icon, drawn at any size: a yellow triangle with an exclamation
/// mark, a red square with a white cross, a blue circle with a white "i" or "?".
QPixmap DialogKindPixmap(DialogKind kind, int size, qreal devicePixelRatio = 1.0);
/// The 16 x 16 picture of the copy icon.
QPixmap CopyPixmap();

/// Callers write line breaks as "\r\n"; labels want "\n".
QString DialogText(QString text);
void PaintBackground(QWidget* widget, const QColor& color);

/// The grey button bar, 47 px high with a flat top edge; buttons go into row,
/// right-aligned.
QWidget* CreateButtonBar(QWidget* parent, QHBoxLayout*& row);
/// One button per request button, left to right; a click closes dialog with the
/// button's result. The default button gets the focus so that Enter presses it.
QList<QPushButton*> AddDialogButtons(QDialog* dialog, QHBoxLayout* row, const TDialogRequest& request, QSize minimum);
/// Object name of a button: "bButton1".."bButton4" in the message window, the
/// standard button's name ("bYes", "bOK", ...) in a task dialog.
QString DialogButtonName(TDialogStyle style, TModalResult result);
