#pragma once
// A window's minimum height that holds its word-wrapped text. The minimum a layout gives a window
// counts each wrapped label at one line, so at that minimum the rest of the text is cut above
// and below; this minimum counts each at the lines it needs at the window's minimum width.
class QWidget;

// Makes the window's minimum height the height its layout needs at the window's minimum width,
// its wrapped texts wrapped there, where that is more than the layout's own minimum. Called again
// whenever a wrapped text changes or is shown or hidden: the minimum then follows it, down too.
void orvFitMinimumHeightToWrappedText(QWidget* window);
