#pragma once
// Where the status area's information page puts its image button and its text: the image and the
// text form one group centred across the page; the text is as wide as it needs (up to the label's
// designed width) and at most as many whole lines high as fit the page less 10 points, centred
// vertically. A pure function of the sizes, so it is tested without widgets.
#include <QRect>
#include <QSize>

struct ORVDocumentStatusInfoLayoutInput {
    QRect page; // the information page's frame
    QRect labelFrame; // the label's designed frame (its height is one line)
    QRect buttonFrame; // the image button's designed frame
    int imageWidth = 0; // 0: no image
    QSize measuredText; // the text measured at the label's designed width
};

struct ORVDocumentStatusInfoLayout {
    int lines = 0; // whole lines that fit
    int maximumHeight = 0;
    QRect label;
    bool buttonVisible = false;
    QRect button;
};

ORVDocumentStatusInfoLayout orvLayoutDocumentStatusInfo(const ORVDocumentStatusInfoLayoutInput& input);
