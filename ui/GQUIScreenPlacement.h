// Where the toolkit puts a window that has no place of its own yet: centred on the screen that holds the mouse
// cursor, the window's frame included.
#pragma once

class QWidget;

void CentreUnderCursor(QWidget* window);
