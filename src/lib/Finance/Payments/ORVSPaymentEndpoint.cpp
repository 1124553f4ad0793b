/*
 * Turns a catalogue connection or a stored service into one endpoint form, builds request writers
 * from it, and copies a profile's bill-payment settings into a service.
 */
#include "Finance/Payments/ORVSPaymentEndpoint.h"

ORVSPaymentEndpoint ORVSPaymentEndpoint::ofConnection(const ORVSOFXConnectionInfo& connection)
{
    // The whole connection is kept beside its three copied values, because makeWriter needs its
    // client and version.
    return ORVSPaymentEndpoint{connection.url, connection.org, connection.fid, connection};
}

ORVSPaymentEndpoint ORVSPaymentEndpoint::ofService(const ORVCAccountingOFXPaymentService& service)
{
    return ORVSPaymentEndpoint{service.url(), service.org(), service.fid(), std::nullopt};
}

ORVCOFXServiceRequestTransformerRef ORVSPaymentEndpoint::makeWriter(ORVCOFXUserCredentialsRef credentials) const
{
    auto writer = ORVCOFXServiceRequestTransformer::serviceRequestTransformerWithCredentials(std::move(credentials), org, fid);
    // An endpoint made by ofService has no connection, so its writer keeps its own client and
    // version.
    if (connection) {
        if (connection->preferredServiceClient)
            writer->setServiceClient(connection->preferredServiceClient);
        writer->setServiceVersion(connection->version);
    }
    return writer;
}

ORVCOFXMessageSetVersionRef orvsBillPaymentMessageSet(const ORVCOFXServiceProfileRef& profile)
{
    return profile ? profile->messageSetForKind(ORVCOFXMessageSetKindBillPayment, 1) : nullptr;
}

void orvsApplyBillPaymentMessageSet(ORVCAccountingOFXPaymentService& service, const ORVCOFXMessageSetVersion& messageSet, bool syncMode)
{
    // A negative number means no value: -1 keeps the stored offset, while 0 is written.
    if (messageSet.withdrawalOffsetDays >= 0)
        service.setWithdrawalDaysOffset(messageSet.withdrawalOffsetDays);
    service.setMinimumCheckProcessingDays(messageSet.checkPaymentRequiredDays);
    service.setCanAddPayees(messageSet.supportsUserAddedPayees);
    // The settings above are applied either way; only the synchronisation mode depends on the
    // flag.
    if (!syncMode)
        return;
    if (messageSet.synchronizationMode == ORVCOFXSynchronizationModeLite)
        service.setSyncMode(0);
    else if (messageSet.synchronizationMode == ORVCOFXSynchronizationModeFull)
        service.setSyncMode(1);
}
