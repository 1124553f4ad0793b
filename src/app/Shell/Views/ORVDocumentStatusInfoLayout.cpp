/*
 * Works out the frames of the status page's image button and label from plain sizes, holding no
 * state between calls. It first limits the label's height to whole lines, then centres the group
 * horizontally, with or without an image, and finally centres the label vertically.
 */
#include "Shell/Views/ORVDocumentStatusInfoLayout.h"

#include <algorithm>
#include <cmath>

ORVDocumentStatusInfoLayout orvLayoutDocumentStatusInfo(const ORVDocumentStatusInfoLayoutInput& input)
{
    ORVDocumentStatusInfoLayout layout;
    // At least 1, so that an empty label frame cannot cause a division by zero below.
    const int lineHeight = std::max(1, input.labelFrame.height());
    // A page 44 high with lines of 14 has room for (44 - 10) / 14 = 2 lines, so at most 28 points.
    layout.lines = std::max(0, (input.page.height() - 10) / lineHeight);
    layout.maximumHeight = layout.lines * lineHeight;
    const int textWidth = input.measuredText.width();
    const int labelHeight = std::min(input.measuredText.height(), layout.maximumHeight);

    int labelX = 0;
    int labelWidth = textWidth;
    if (input.imageWidth > 0) {
        // The label keeps its designed distance from the button, whatever the image's width.
        labelWidth = textWidth + input.labelFrame.x() - (input.buttonFrame.x() + input.imageWidth);
        // With the button at 10, an image 20 wide, the label designed at 38 and a text of 100, the
        // label is 108 wide and the group 138; on a page 200 wide the button lands at 31 and the
        // label at 61.
        const int groupWidth = input.buttonFrame.x() + input.imageWidth + labelWidth;
        const int x = static_cast<int>(std::floor((input.page.width() - groupWidth) / 2.0));
        layout.buttonVisible = true;
        layout.button = QRect(x, input.buttonFrame.y(), input.imageWidth, input.buttonFrame.height());
        labelX = input.buttonFrame.x() + input.imageWidth + x;
    } else {
        const int groupWidth = input.buttonFrame.x() + textWidth;
        labelX = static_cast<int>(std::floor((input.page.width() - groupWidth) / 2.0));
    }
    const int labelY = static_cast<int>(std::floor(input.page.y() + input.page.height() / 2.0 - labelHeight / 2.0));
    layout.label = QRect(labelX, labelY, labelWidth, labelHeight);
    return layout;
}
