#pragma once
// The error of the call a check is about, for that check's message:
//   EXPECT_TRUE(item->setObjectForKey(account, key, orvtest::callError())) << orvtest::callErrorText();
// The message is built after the call on the same thread, so one slot per thread is enough.

#include "platform/Error.h"

#include <string>

namespace orvtest {

inline orv::Error& lastCallError()
{
    thread_local orv::Error error;
    return error;
}

// Clears the slot and hands it to the call about to be checked.
inline orv::Error* callError()
{
    lastCallError() = orv::Error();
    return &lastCallError();
}

inline std::string callErrorText()
{
    return lastCallError().debugDescription().toStdString();
}

} // namespace orvtest
