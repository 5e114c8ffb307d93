// Where the toolkit puts a window that has no place of its own yet: centred on the screen that holds the mouse
// cursor, the window's frame included.
#pragma once

class QWidget;

void CentreUnderCursor(QWidget* window);
// Centred on the window's owner (the window of its parent) while the owner is shown; otherwise as
// CentreUnderCursor.
void CentreOnOwner(QWidget* window);
