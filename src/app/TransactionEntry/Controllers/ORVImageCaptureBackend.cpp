/*
 * Defines the camera interface's virtual destructor outside the header.
 */
#include "TransactionEntry/Controllers/ORVImageCaptureBackend.h"

ORVImageCaptureBackend::~ORVImageCaptureBackend() = default;
