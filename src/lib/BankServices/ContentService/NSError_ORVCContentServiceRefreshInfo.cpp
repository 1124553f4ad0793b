#include "BankServices/ContentService/NSError_ORVCContentServiceRefreshInfo.h"

namespace {

orv::Error refreshInfoError(qint64 code, const orv::ObjectRef& info)
{
    if (code == 0)
        return {};
    return orv::Error(ORVCContentServiceRefreshInfoErrorDomain, code,
                      {{orv::NSLocalizedDescriptionKey, ORVCContentServiceRefreshInfo::statusTextForCode(code)},
                       {ORVCContentServiceRefreshInfoErrorKey, orv::variantFromObject(info)}});
}

} // namespace

orv::Error orvcErrorForRefreshInfo(const std::shared_ptr<ORVCContentServiceRefreshInfo>& info)
{
    return info ? refreshInfoError(info->statusCode(), info) : orv::Error();
}

orv::Error orvcErrorForMfaRefreshInfo(const std::shared_ptr<ORVCMfaRefreshInfo>& info)
{
    return info ? refreshInfoError(info->errorCode(), info) : orv::Error();
}
