/*
 * Describes the eight bill-payment entities as data: for each, one table ties a slot number from
 * the class's enum to its stored key, its value kind and the public key it is read under, or null.
 * Four entities add a second table, naming derived properties and the keys they depend on. Each
 * classEntityKeys() wraps its class's tables in one object built on the first call, and the
 * virtual entityKeys() in the header hands out that object's address. A new attribute therefore
 * needs an enum entry, a row at the same position here and an accessor whose type fits the row's
 * kind.
 */
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"

namespace {

// Rows stand in enum order, starting at the first slot after the base class's own. The kind has to
// fit the accessor that reads the slot: serviceActive() uses boolAt, syncMode() uses integerAt.
// The URL row has no public key because the slot holds text while url() answers a QUrl; "url" is
// instead a derived property, tied to pURL in the dependents table below.
constexpr ORVCAccountingStoredKey paymentOFXPaymentServiceKeys[] = {
    {ORVCAccountingOFXPaymentService::PaymentServiceIdSlot, u"pPaymentServiceId", orv::BoundKeyKind::String, u"paymentServiceId"},
    {ORVCAccountingOFXPaymentService::SourceIdSlot, u"pSourceId", orv::BoundKeyKind::String, u"sourceId"},
    {ORVCAccountingOFXPaymentService::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
    {ORVCAccountingOFXPaymentService::ServiceActiveSlot, u"pServiceActive", orv::BoundKeyKind::Boolean, u"serviceActive"},
    {ORVCAccountingOFXPaymentService::URLSlot, u"pURL", orv::BoundKeyKind::String, nullptr},
    {ORVCAccountingOFXPaymentService::ORGSlot, u"pORG", orv::BoundKeyKind::String, u"org"},
    {ORVCAccountingOFXPaymentService::FIDSlot, u"pFID", orv::BoundKeyKind::String, u"fid"},
    {ORVCAccountingOFXPaymentService::PayeeSyncTokenSlot, u"pPayeeSyncToken", orv::BoundKeyKind::String, u"payeeSyncToken"},
    {ORVCAccountingOFXPaymentService::MinimumCheckProcessingDaysSlot, u"pMinimumCheckProcessingDays", orv::BoundKeyKind::Integer,
     u"minimumCheckProcessingDays"},
    {ORVCAccountingOFXPaymentService::WithdrawalDaysOffsetSlot, u"pWithdrawalDaysOffset", orv::BoundKeyKind::Integer,
     u"withdrawalDaysOffset"},
    {ORVCAccountingOFXPaymentService::CanAddPayeesSlot, u"pCanAddPayees", orv::BoundKeyKind::Boolean, u"canAddPayees"},
    {ORVCAccountingOFXPaymentService::SyncModeSlot, u"pSyncMode", orv::BoundKeyKind::Integer, u"syncMode"},
    {ORVCAccountingOFXPaymentService::PaymentAccountsSlot, u"pPaymentAccounts", orv::BoundKeyKind::ToMany, u"paymentAccounts"},
    {ORVCAccountingOFXPaymentService::PayeesSlot, u"pPayees", orv::BoundKeyKind::ToMany, u"payees"},
    {ORVCAccountingOFXPaymentService::PaymentsSlot, u"pPayments", orv::BoundKeyKind::ToMany, u"payments"},
    {ORVCAccountingOFXPaymentService::PaymentSchedulesSlot, u"pPaymentSchedules", orv::BoundKeyKind::ToMany, u"paymentSchedules"},
};
// Compares the table with the enum while compiling, so a mismatch stops the build instead of
// reading a neighbouring slot at run time. The two bounds are the first own slot and the one past
// the last: with a base SlotCount of n, the sixteen rows above take n to n + 15, and this class's
// SlotCount is n + 16. An enum entry added without its row would leave the two out of step.
static_assert(orvcStoredKeysFollowSlots(paymentOFXPaymentServiceKeys, ORVCAccountingManagedObject::SlotCount,
                                        ORVCAccountingOFXPaymentService::SlotCount));

// Public keys are spelled out because they do not follow from the stored ones:
// pAccountingAccountId is read as primaryAccountId, pAccountKey as bankAccountKey. The two Binary
// rows hold the enciphered numbers and have no public key, since callers get the deciphered text
// through bankAccountNumber and bankRoutingNumber. The last two relationships have none either,
// and the class offers no accessor for them.
constexpr ORVCAccountingStoredKey paymentOFXPaymentAccountInfoKeys[] = {
    {ORVCAccountingOFXPaymentAccountInfo::AccountingAccountIdSlot, u"pAccountingAccountId", orv::BoundKeyKind::String, u"primaryAccountId"},
    {ORVCAccountingOFXPaymentAccountInfo::AccountStatusSlot, u"pAccountStatus", orv::BoundKeyKind::Integer, u"paymentAccountStatus"},
    {ORVCAccountingOFXPaymentAccountInfo::AccountNumberDataSlot, u"pAccountNumberData", orv::BoundKeyKind::Binary, nullptr},
    {ORVCAccountingOFXPaymentAccountInfo::AccountRoutingNumberDataSlot, u"pAccountRoutingNumberData", orv::BoundKeyKind::Binary, nullptr},
    {ORVCAccountingOFXPaymentAccountInfo::AccountTypeSlot, u"pAccountType", orv::BoundKeyKind::String, u"bankAccountType"},
    {ORVCAccountingOFXPaymentAccountInfo::AccountKeySlot, u"pAccountKey", orv::BoundKeyKind::String, u"bankAccountKey"},
    {ORVCAccountingOFXPaymentAccountInfo::AccountBranchIdSlot, u"pAccountBranchId", orv::BoundKeyKind::String, u"bankBranchId"},
    {ORVCAccountingOFXPaymentAccountInfo::PaymentSyncTokenSlot, u"pPaymentSyncToken", orv::BoundKeyKind::String, u"paymentSyncToken"},
    {ORVCAccountingOFXPaymentAccountInfo::PaymentScheduleSyncTokenSlot, u"pPaymentScheduleSyncToken", orv::BoundKeyKind::String,
     u"paymentScheduleSyncToken"},
    {ORVCAccountingOFXPaymentAccountInfo::PaymentServiceSlot, u"pPaymentService", orv::BoundKeyKind::ToOne, u"paymentService"},
    {ORVCAccountingOFXPaymentAccountInfo::PaymentsSlot, u"pPayments", orv::BoundKeyKind::ToMany, nullptr},
    {ORVCAccountingOFXPaymentAccountInfo::PaymentSchedulesSlot, u"pPaymentSchedules", orv::BoundKeyKind::ToMany, nullptr},
};
static_assert(orvcStoredKeysFollowSlots(paymentOFXPaymentAccountInfoKeys, ORVCAccountingManagedObject::SlotCount,
                                        ORVCAccountingOFXPaymentAccountInfo::SlotCount));

// bankAccountType is an Integer code here, whereas the payment account's property of the same name
// is a String such as "CHECKING". A value copied from one entity to the other has to be converted;
// CHECKING, for instance, is 1 here. pPayees is the list of payees sharing this information and
// has no public key.
constexpr ORVCAccountingStoredKey paymentPayeeInfoKeys[] = {
    {ORVCAccountingPayeeInfo::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
    {ORVCAccountingPayeeInfo::Street1Slot, u"pStreet1", orv::BoundKeyKind::String, u"street1"},
    {ORVCAccountingPayeeInfo::Street2Slot, u"pStreet2", orv::BoundKeyKind::String, u"street2"},
    {ORVCAccountingPayeeInfo::Street3Slot, u"pStreet3", orv::BoundKeyKind::String, u"street3"},
    {ORVCAccountingPayeeInfo::CitySlot, u"pCity", orv::BoundKeyKind::String, u"city"},
    {ORVCAccountingPayeeInfo::StateSlot, u"pState", orv::BoundKeyKind::String, u"state"},
    {ORVCAccountingPayeeInfo::PostalCodeSlot, u"pPostalCode", orv::BoundKeyKind::String, u"postalCode"},
    {ORVCAccountingPayeeInfo::CountryCodeSlot, u"pCountryCode", orv::BoundKeyKind::String, u"countryCode"},
    {ORVCAccountingPayeeInfo::PhoneSlot, u"pPhone", orv::BoundKeyKind::String, u"phone"},
    {ORVCAccountingPayeeInfo::BankAccountTypeSlot, u"pBankAccountType", orv::BoundKeyKind::Integer, u"bankAccountType"},
    {ORVCAccountingPayeeInfo::BankAccountIdSlot, u"pBankAccountId", orv::BoundKeyKind::String, u"bankAccountId"},
    {ORVCAccountingPayeeInfo::BankRoutingIdSlot, u"pBankRoutingId", orv::BoundKeyKind::String, u"bankRoutingId"},
    {ORVCAccountingPayeeInfo::BankAccountKeySlot, u"pBankAccountKey", orv::BoundKeyKind::String, u"bankAccountKey"},
    {ORVCAccountingPayeeInfo::BankBranchIdSlot, u"pBankBranchId", orv::BoundKeyKind::String, u"bankBranchId"},
    {ORVCAccountingPayeeInfo::PayeesSlot, u"pPayees", orv::BoundKeyKind::ToMany, nullptr},
};
static_assert(orvcStoredKeysFollowSlots(paymentPayeeInfoKeys, ORVCAccountingManagedObject::SlotCount, ORVCAccountingPayeeInfo::SlotCount));

// The public key accountDescriptors drops the "Payee" of its stored key, so neither name can be
// derived from the other. pOFXPayee has no public key, and the class has no accessor for it.
constexpr ORVCAccountingStoredKey paymentPayeeKeys[] = {
    {ORVCAccountingPayee::PayeeAccountDescriptorsSlot, u"pPayeeAccountDescriptors", orv::BoundKeyKind::ToMany, u"accountDescriptors"},
    {ORVCAccountingPayee::PayeeInfoSlot, u"pPayeeInfo", orv::BoundKeyKind::ToOne, u"payeeInfo"},
    {ORVCAccountingPayee::OFXPayeeSlot, u"pOFXPayee", orv::BoundKeyKind::ToOne, nullptr},
};
static_assert(orvcStoredKeysFollowSlots(paymentPayeeKeys, ORVCAccountingManagedObject::SlotCount, ORVCAccountingPayee::SlotCount));

// accountId is plain text here, unlike the payment account's numbers, which are stored as binary
// data.
constexpr ORVCAccountingStoredKey paymentPayeeAccountDescriptorKeys[] = {
    {ORVCAccountingPayeeAccountDescriptor::AccountIdSlot, u"pAccountId", orv::BoundKeyKind::String, u"accountId"},
    {ORVCAccountingPayeeAccountDescriptor::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
    {ORVCAccountingPayeeAccountDescriptor::PayeeSlot, u"pPayee", orv::BoundKeyKind::ToOne, u"payee"},
};
static_assert(orvcStoredKeysFollowSlots(paymentPayeeAccountDescriptorKeys, ORVCAccountingManagedObject::SlotCount,
                                        ORVCAccountingPayeeAccountDescriptor::SlotCount));

// The payee of this entity is an ORVCAccountingPayee, which carries the information and
// descriptors. The name, information and descriptors offered by this class are reached through
// that relationship and so have no rows of their own.
constexpr ORVCAccountingStoredKey paymentOFXPayeeKeys[] = {
    {ORVCAccountingOFXPayee::PayeeListIdSlot, u"pPayeeListId", orv::BoundKeyKind::String, u"payeeListId"},
    {ORVCAccountingOFXPayee::PayeeIdSlot, u"pPayeeId", orv::BoundKeyKind::String, u"payeeId"},
    {ORVCAccountingOFXPayee::PayeeIdScopeSlot, u"pPayeeIdScope", orv::BoundKeyKind::Integer, u"payeeIdScope"},
    {ORVCAccountingOFXPayee::MinimumProcessingDaysSlot, u"pMinimumProcessingDays", orv::BoundKeyKind::Integer, u"minimumProcessingDays"},
    {ORVCAccountingOFXPayee::PaymentServiceSlot, u"pPaymentService", orv::BoundKeyKind::ToOne, u"paymentService"},
    {ORVCAccountingOFXPayee::PayeeSlot, u"pPayee", orv::BoundKeyKind::ToOne, u"payee"},
    {ORVCAccountingOFXPayee::PaymentsSlot, u"pPayments", orv::BoundKeyKind::ToMany, nullptr},
    {ORVCAccountingOFXPayee::PaymentSchedulesSlot, u"pPaymentSchedules", orv::BoundKeyKind::ToMany, nullptr},
};
static_assert(orvcStoredKeysFollowSlots(paymentOFXPayeeKeys, ORVCAccountingManagedObject::SlotCount, ORVCAccountingOFXPayee::SlotCount));

// The payee here is an ORVCAccountingOFXPayee, not the ORVCAccountingPayee that the same key means
// on the OFX payee, so reaching the payee's information takes two steps: payee(), then its
// payeeInfo(). The payment also stores its schedule's id as text, and paymentSchedule() goes by
// that id; the pSchedule relationship has no public key.
constexpr ORVCAccountingStoredKey paymentOFXPaymentKeys[] = {
    {ORVCAccountingOFXPayment::PaymentIdSlot, u"pPaymentId", orv::BoundKeyKind::String, u"paymentId"},
    {ORVCAccountingOFXPayment::DueDateSlot, u"pDueDate", orv::BoundKeyKind::Date, u"dueDate"},
    {ORVCAccountingOFXPayment::TransactionAmountSlot, u"pTransactionAmount", orv::BoundKeyKind::Decimal, u"transactionAmount"},
    {ORVCAccountingOFXPayment::MemoSlot, u"pMemo", orv::BoundKeyKind::String, u"memo"},
    {ORVCAccountingOFXPayment::BillerReferenceInfoSlot, u"pBillerReferenceInfo", orv::BoundKeyKind::String, u"billerReferenceInfo"},
    {ORVCAccountingOFXPayment::CheckNumberSlot, u"pCheckNumber", orv::BoundKeyKind::String, u"checkNumber"},
    {ORVCAccountingOFXPayment::LastStatusCheckDateSlot, u"pLastStatusCheckDate", orv::BoundKeyKind::Date, u"lastStatusCheckDate"},
    {ORVCAccountingOFXPayment::StatusDateSlot, u"pStatusDate", orv::BoundKeyKind::Date, u"statusDate"},
    {ORVCAccountingOFXPayment::StatusSlot, u"pStatus", orv::BoundKeyKind::Integer, u"status"},
    {ORVCAccountingOFXPayment::CurrencyCodeSlot, u"pCurrencyCode", orv::BoundKeyKind::String, u"currencyCode"},
    {ORVCAccountingOFXPayment::PayeeAccountNumberSlot, u"pPayeeAccountNumber", orv::BoundKeyKind::String, u"payeeAccountNumber"},
    {ORVCAccountingOFXPayment::PaymentScheduleIdSlot, u"pPaymentScheduleId", orv::BoundKeyKind::String, u"paymentScheduleId"},
    {ORVCAccountingOFXPayment::PaymentServiceSlot, u"pPaymentService", orv::BoundKeyKind::ToOne, u"paymentService"},
    {ORVCAccountingOFXPayment::PayeeSlot, u"pPayee", orv::BoundKeyKind::ToOne, u"payee"},
    {ORVCAccountingOFXPayment::PayerBankAccountSlot, u"pPayerBankAccount", orv::BoundKeyKind::ToOne, u"payerBankAccount"},
    {ORVCAccountingOFXPayment::ScheduleSlot, u"pSchedule", orv::BoundKeyKind::ToOne, nullptr},
};
static_assert(orvcStoredKeysFollowSlots(paymentOFXPaymentKeys, ORVCAccountingManagedObject::SlotCount,
                                        ORVCAccountingOFXPayment::SlotCount));

// An absent number does not read the same everywhere: paymentFrequency() turns an empty slot into
// 0, which is the code for monthly, while totalPayments() answers none, so that "no set number"
// stays distinct from zero. The amounts are Decimal and optional, which lets the first and final
// ones be left out when they do not differ.
constexpr ORVCAccountingStoredKey paymentOFXPaymentScheduleKeys[] = {
    {ORVCAccountingOFXPaymentSchedule::PaymentScheduleIdSlot, u"pPaymentScheduleId", orv::BoundKeyKind::String, u"paymentScheduleId"},
    {ORVCAccountingOFXPaymentSchedule::CurrencyCodeSlot, u"pCurrencyCode", orv::BoundKeyKind::String, u"currencyCode"},
    {ORVCAccountingOFXPaymentSchedule::PaymentAmountSlot, u"pPaymentAmount", orv::BoundKeyKind::Decimal, u"paymentAmount"},
    {ORVCAccountingOFXPaymentSchedule::FirstPaymentAmountSlot, u"pFirstPaymentAmount", orv::BoundKeyKind::Decimal, u"firstPaymentAmount"},
    {ORVCAccountingOFXPaymentSchedule::FinalPaymentAmountSlot, u"pFinalPaymentAmount", orv::BoundKeyKind::Decimal, u"finalPaymentAmount"},
    {ORVCAccountingOFXPaymentSchedule::PaymentFrequencySlot, u"pPaymentFrequency", orv::BoundKeyKind::Integer, u"paymentFrequency"},
    {ORVCAccountingOFXPaymentSchedule::PaymentStartDateSlot, u"pPaymentStartDate", orv::BoundKeyKind::Date, u"paymentStartDate"},
    {ORVCAccountingOFXPaymentSchedule::TotalPaymentsSlot, u"pTotalPayments", orv::BoundKeyKind::Integer, u"totalPayments"},
    {ORVCAccountingOFXPaymentSchedule::MemoSlot, u"pMemo", orv::BoundKeyKind::String, u"memo"},
    {ORVCAccountingOFXPaymentSchedule::BillerReferenceInfoSlot, u"pBillerReferenceInfo", orv::BoundKeyKind::String, u"billerReferenceInfo"},
    {ORVCAccountingOFXPaymentSchedule::PayeeAccountNumberSlot, u"pPayeeAccountNumber", orv::BoundKeyKind::String, u"payeeAccountNumber"},
    {ORVCAccountingOFXPaymentSchedule::PaymentServiceSlot, u"pPaymentService", orv::BoundKeyKind::ToOne, u"paymentService"},
    {ORVCAccountingOFXPaymentSchedule::PayeeSlot, u"pPayee", orv::BoundKeyKind::ToOne, u"payee"},
    {ORVCAccountingOFXPaymentSchedule::PayerBankAccountSlot, u"pPayerBankAccount", orv::BoundKeyKind::ToOne, u"payerBankAccount"},
    {ORVCAccountingOFXPaymentSchedule::PaymentsSlot, u"pPayments", orv::BoundKeyKind::ToMany, u"payments"},
};
static_assert(orvcStoredKeysFollowSlots(paymentOFXPaymentScheduleKeys, ORVCAccountingManagedObject::SlotCount,
                                        ORVCAccountingOFXPaymentSchedule::SlotCount));

// The derived properties and the stored keys whose change changes them.
constexpr ORVCAccountingDependentKey paymentOFXPaymentServiceDependents[] = {
    {u"url", u"pURL"},
};

// Storing new enciphered bytes changes the text read from them, so observers of the number must
// hear of it. primaryAccount has no row: the class announces it itself when the account id
// changes, because it also has to drop the account it kept.
constexpr ORVCAccountingDependentKey paymentOFXPaymentAccountInfoDependents[] = {
    {u"bankAccountNumber", u"pAccountNumberData"},
    {u"bankRoutingNumber", u"pAccountRoutingNumberData"},
};

// The three values are read through the payee, so giving the OFX payee another payee changes them
// all at once. The first row names the relationship by its stored key, the other two by its public
// key; both stand for PayeeSlot.
constexpr ORVCAccountingDependentKey paymentOFXPayeeDependents[] = {
    {u"name", u"pPayee"},
    {u"payeeInfo", u"payee"},
    {u"payeeAccountDescriptors", u"payee"},
};

// One row for each input, with the derived key repeated. The end date is worked out from the start
// date, the step and the number of payments, so an input without a row would leave observers with
// an old date when it alone changes.
constexpr ORVCAccountingDependentKey paymentOFXPaymentScheduleDependents[] = {
    {u"paymentEndDate", u"pPaymentStartDate"},
    {u"paymentEndDate", u"pPaymentFrequency"},
    {u"paymentEndDate", u"pTotalPayments"},
};

} // namespace

// The class-level description, which can be had without an instance; entityKeys() gives the same
// object for an instance.
const ORVCAccountingEntityKeys& ORVCAccountingOFXPaymentService::classEntityKeys()
{
    // A function-local static is built once, on the first call, even when several threads arrive
    // together, and does not depend on the initialization order of other source files. The tables
    // are constants with static storage, so they stay valid for as long as this object does.
    static const ORVCAccountingEntityKeys keys(nullptr, paymentOFXPaymentServiceKeys, paymentOFXPaymentServiceDependents);
    return keys;
}

const ORVCAccountingEntityKeys& ORVCAccountingOFXPaymentAccountInfo::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, paymentOFXPaymentAccountInfoKeys, paymentOFXPaymentAccountInfoDependents);
    return keys;
}

const ORVCAccountingEntityKeys& ORVCAccountingPayeeInfo::classEntityKeys()
{
    // No dependents table: each property of this entity is read straight from its own slot.
    static const ORVCAccountingEntityKeys keys(nullptr, paymentPayeeInfoKeys);
    return keys;
}

const ORVCAccountingEntityKeys& ORVCAccountingPayee::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, paymentPayeeKeys);
    return keys;
}

const ORVCAccountingEntityKeys& ORVCAccountingPayeeAccountDescriptor::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, paymentPayeeAccountDescriptorKeys);
    return keys;
}

const ORVCAccountingEntityKeys& ORVCAccountingOFXPayee::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, paymentOFXPayeeKeys, paymentOFXPayeeDependents);
    return keys;
}

const ORVCAccountingEntityKeys& ORVCAccountingOFXPayment::classEntityKeys()
{
    // No dependents table, although the class has derived values: those are registered at run time
    // through addDerivedKey(), with the key paths that affect them, and paymentSchedule is
    // announced by the class when its id changes.
    static const ORVCAccountingEntityKeys keys(nullptr, paymentOFXPaymentKeys);
    return keys;
}

const ORVCAccountingEntityKeys& ORVCAccountingOFXPaymentSchedule::classEntityKeys()
{
    // The dependents passed here serve paymentEndDate alone; the schedule's other public
    // properties each have a slot.
    static const ORVCAccountingEntityKeys keys(nullptr, paymentOFXPaymentScheduleKeys, paymentOFXPaymentScheduleDependents);
    return keys;
}
