// Widening the text controls of a dialog laid out in fixed places so that
// no label, radio button, check box or push button cuts its text off at the
// font in use. Each control keeps its place; a control that grows pushes the
// controls to its right on the same line along (keeping a small gap), grows
// the group box it sits in, and the dialog grows when its contents no longer
// fit.
#pragma once

class QWidget;

void fitTextControls(QWidget* dialog);

// The width a text control needs to show all of its text (0 for other
// widgets and for word-wrapped labels, which wrap instead).
int textWidthNeeded(const QWidget* control);
