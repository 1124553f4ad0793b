#pragma once
// One dated cash flow of a rate-of-return series that a caller builds itself: money put in
// (negative for money paid) or money that came back (or the value still held).

#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Date.h"

struct ORVInvestmentIRRItem {
    orv::Date date;
    ORVFAmount amountInvested;
    ORVFAmount amountReturned;
};
