// Texts a window does not show whole: a label, button, box title, header
// section, tab or box whose text is wider (or, wrapped, taller) than the
// rectangle it is drawn in, or a control covered by a sibling or cut by its
// parent. The check a window's layout must pass in every language.
#pragma once
#include <QSize>
#include <QStringList>

class QWidget;

// One line per fault: "<object path> \"<text>\": <what>". Empty when every
// visible text of `window` fits. Lay the window out first (show it and wait
// for it to be exposed). A control with the property "mayClip" set to true
// is left out (a text that scrolls or elides on purpose).
QStringList clippedTexts(QWidget* window);

// The largest window the check allows: a 1366 × 1000 screen less a title
// bar and a panel.
inline constexpr QSize kLargestWindow{1366, 960};

// Shows `window` at the size it opens with, waits for it, and returns the
// faults of clippedTexts() and, when it is larger than kLargestWindow, that.
QStringList clippedTextsShown(QWidget* window);
