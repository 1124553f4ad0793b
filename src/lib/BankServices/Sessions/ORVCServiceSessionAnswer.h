#pragma once
// What the JSON and XML service sessions of this library (quotes, valuation) share: a finished
// task's answer is its body only when the HTTP status is 200.

#include "Foundation/Network/ORVFURLSessionTask.h"
#include "platform/Error.h"

#include <QByteArray>

#include <optional>

// The body of a finished task whose answer has the status 200 (empty for an empty body).
// Otherwise nothing, and `error` gets the task's own error or, for another status (also a 401
// nobody answered), NSURLErrorDomain -1011 with "statusCode" and "statusDescription".
[[nodiscard]] std::optional<QByteArray> ORVC_bodyOfSuccessfulTask(const ORVFURLSessionTask& task, const orv::Error& taskError,
                                                                  orv::Error* error);
