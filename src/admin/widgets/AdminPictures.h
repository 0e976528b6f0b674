#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;
class QWidget;

/// The decorative pictures of the administration windows: a rounded tile in
/// the program's colours with a symbol drawn on it, size × size pixels.
QLabel* AdminPicture(QWidget* parent, const QString& objectName, const QString& symbol, int size = 128);
/// A lowered panel (the frame of the explanation panels).
QWidget* LoweredPanel(QWidget* parent, const QString& objectName);
/// Makes the label's font smaller, one pixel at a time, until its widest line
/// fits width: the texts are laid out for Tahoma, and where a wider face stands
/// in the lines must still show whole and as they are broken.
void FitTextLines(QLabel* label, int width);
/// The explanation panel that heads the sample-data, deletion and welcome
/// windows: a lowered panel with the picture on the left and the text beside it
/// in the panel's 13-pixel face, fitted to its 470 pixels. Returns the panel's
/// row, where the caller adds the text (and whatever goes with it).
QHBoxLayout* ExplanationPanel(QWidget* parent, const QString& pictureName, const QString& symbol, QWidget** panel);
/// The text of an explanation panel, broken where `text` breaks.
QLabel* ExplanationText(QWidget* panel, const QString& text);
