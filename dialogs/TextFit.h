// Fitting the text controls of a dialog laid out in fixed places to the font
// in use, so that no label, radio button, check box, push button or value box
// cuts its text off, and no control lies on a group box's frame line. Each control keeps its place; a control that grows wider
// pushes the controls to its right on the same line along (keeping a small
// gap), one that grows taller pushes the controls below it in its column
// down; a group box grows round what it holds, and the dialog grows when its
// contents no longer fit.
#pragma once

#include <QString>

#include <functional>

#include <QRect>
#include <QSize>

class QGroupBox;
class QLineEdit;
class QSlider;
class QWidget;

void fitTextControls(QWidget* dialog);

// The size the dialog had when its texts were first fitted: its template's
// (invalid before that).
QSize templateSize(const QWidget* dialog);

// Where the style lets a group box's contents lie, clear of its title and
// frame lines, in the box's coordinates.
QRect groupBoxContents(const QGroupBox* box);

// The width a text control needs to show all of its text (0 for other
// widgets and for word-wrapped labels, which wrap instead). A line edit
// counts its own text and the widest text reserved for it.
int textWidthNeeded(const QWidget* control);

// The height a text control needs to show all of its lines at its width (0
// for other widgets).
int textHeightNeeded(const QWidget* control);

// A text the value box will show later (a slider's other positions): the
// fitting makes room for it as well as for the current one.
void reserveText(QLineEdit* box, const QString& text);
// Reserves what echo gives for each position of the slider's range.
void reserveSliderTexts(QLineEdit* box, const QSlider& slider, const std::function<QString(int)>& echo);
