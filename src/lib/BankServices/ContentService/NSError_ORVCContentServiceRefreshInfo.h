#pragma once
// Errors made from the refresh state of an item: its refresh information, or the multi-factor
// question it waits at. Both are null when the status (error code) is 0; otherwise an error of
// ORVCContentServiceRefreshInfoErrorDomain whose code is that status, with the status text as its
// description and the information itself under "refreshInfo".

#include "BankServices/ContentService/ORVCContentServiceItem.h"
#include "BankServices/Forms/ORVCMfaQAForm.h"
#include "BankServices/ORVBankServicesExport.h"
#include "platform/Error.h"

inline const QString ORVCContentServiceRefreshInfoErrorDomain = QStringLiteral("ORVCContentServiceRefreshInfoErrorDomain");
// The user-information key of the refresh information (an orv::ObjectRef in a QVariant).
inline const QString ORVCContentServiceRefreshInfoErrorKey = QStringLiteral("refreshInfo");

ORV_BANK_SERVICES_EXPORT orv::Error orvcErrorForRefreshInfo(const std::shared_ptr<ORVCContentServiceRefreshInfo>& info);
ORV_BANK_SERVICES_EXPORT orv::Error orvcErrorForMfaRefreshInfo(const std::shared_ptr<ORVCMfaRefreshInfo>& info);
