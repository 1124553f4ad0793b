#pragma once
// The system's cameras through Qt Multimedia, when the program was built with it: the camera
// list follows cameras plugged in and out, the preview is a video widget, still pictures come
// from an image capture of the session. Null when the program was built without Qt Multimedia.
#include "TransactionEntry/Controllers/ORVImageCaptureBackend.h"

std::unique_ptr<ORVImageCaptureBackend> orvMakeSystemImageCaptureBackend();
// Whether the program was built with the system's cameras.
bool orvSystemImageCaptureAvailable();
