#pragma once
// The refresh vocabulary of the content service: refresh result texts and the answer to a
// multi-factor challenge. Every inserted value except the item id is XML-escaped.

#include "BankServices/Forms/ORVCMfaQAForm.h"

enum ORVCRefreshStatus : qint64 {
    ORVCRefreshStatusUnknown = 0,
    ORVCRefreshStatusSuccessStartRefresh = 1,
    ORVCRefreshStatusAlreadyInProgress = 2,
    ORVCRefreshStatusAlreadyRefreshedRecently = 3,
    ORVCRefreshStatusItemCannotBeRefreshed = 4,
    ORVCRefreshStatusSuccessNextRefreshScheduled = 5,
    ORVCRefreshStatusSuccessWaitForMfa = 6,
};

// The status of a refresh result text, compared without regard to case; 0 for any other text.
qint64 refreshStatusWithResult(const QString& result);
// The "putMFARequest" message answering `form` for the item.
QString messageForSubmitMfaResponse(ORVCMfaForm& form, qint64 itemId);
