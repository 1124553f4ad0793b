#pragma once
// Answers a session's question for a replacement request when a server demanded
// authentication (status 401). Asked on the session's delegate queue.

#include "Foundation/Network/URLRequest.h"

#include <functional>
#include <optional>

class ORVFURLSession;

class ORVFURLSessionDelegate {
public:
    // Takes the replacement request, or nothing to give up.
    using AuthenticationReply = std::function<void(const std::optional<orv::URLRequest>& request)>;

    virtual ~ORVFURLSessionDelegate() = default;

    // `didFail` counts the task's authentication failures so far (1 at the first). Call
    // `authentication` exactly once, now or later, from any thread.
    virtual void session(ORVFURLSession& session, quint64 didFail, AuthenticationReply authentication) = 0;
};
