#pragma once
// The bill-payment objects of OFX: a payee's name and postal address (PAYEE), the payment
// information of a payment or payment model (PMTINFO), and what a server reports of payees,
// single payments and payment models. Shared, mutable value objects; texts are null when absent.

#include "BankServices/OFX/ORVCOFXBankAccountInfo.h"
#include "BankServices/ORVBankServicesExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// PAYEE: the recipient's name, street lines, city, state, postal code, country and phone.
class ORV_BANK_SERVICES_EXPORT ORVCOFXPayeeAddress {
public:
    const QString& recipient() const { return m_recipient; } // NAME
    void setRecipient(const QString& text) { m_recipient = text; }
    const QString& street1() const { return m_street1; } // ADDR1
    void setStreet1(const QString& text) { m_street1 = text; }
    const QString& street2() const { return m_street2; } // ADDR2
    void setStreet2(const QString& text) { m_street2 = text; }
    const QString& street3() const { return m_street3; } // ADDR3
    void setStreet3(const QString& text) { m_street3 = text; }
    const QString& city() const { return m_city; }
    void setCity(const QString& text) { m_city = text; }
    const QString& state() const { return m_state; }
    void setState(const QString& text) { m_state = text; }
    const QString& postalCode() const { return m_postalCode; }
    void setPostalCode(const QString& text) { m_postalCode = text; }
    const QString& countryCode() const { return m_countryCode; } // COUNTRY
    void setCountryCode(const QString& text) { m_countryCode = text; }
    const QString& phone() const { return m_phone; }
    void setPhone(const QString& text) { m_phone = text; }

    // Whether a server can send a payment to it: name, first street line, city, state, postal
    // code and phone are all non-empty.
    bool isComplete() const;

private:
    QString m_recipient;
    QString m_street1;
    QString m_street2;
    QString m_street3;
    QString m_city;
    QString m_state;
    QString m_postalCode;
    QString m_countryCode;
    QString m_phone;
};

using ORVCOFXPayeeAddressRef = std::shared_ptr<ORVCOFXPayeeAddress>;

// PMTINFO. The payee is named either by its id at the server or by its address (with the bank
// account it is paid into); a part left empty is not written.
class ORV_BANK_SERVICES_EXPORT ORVCOFXPaymentInfo {
public:
    ORVCOFXPaymentInfo() = default;
    ORVCOFXPaymentInfo(const QString& payeeId, const QString& payeeListId);
    ORVCOFXPaymentInfo(const ORVCOFXPayeeAddressRef& payeeAddress, const ORVCOFXBankAccountInfoRef& payeeBankAccount,
                       const QString& payeeListId);

    const QString& payeeId() const { return m_payeeId; } // PAYEEID
    void setPayeeId(const QString& identifier) { m_payeeId = identifier; }
    const QString& payeeListId() const { return m_payeeListId; } // PAYEELSTID
    void setPayeeListId(const QString& identifier) { m_payeeListId = identifier; }
    const ORVCOFXPayeeAddressRef& payeeAddress() const { return m_payeeAddress; } // PAYEE
    void setPayeeAddress(const ORVCOFXPayeeAddressRef& address) { m_payeeAddress = address; }
    const ORVCOFXBankAccountInfoRef& payeeBankAccount() const { return m_payeeBankAccount; } // BANKACCTTO
    void setPayeeBankAccount(const ORVCOFXBankAccountInfoRef& account) { m_payeeBankAccount = account; }
    const ORVCOFXBankAccountInfoRef& payerBankAccount() const { return m_payerBankAccount; } // BANKACCTFROM
    void setPayerBankAccount(const ORVCOFXBankAccountInfoRef& account) { m_payerBankAccount = account; }
    const std::optional<orv::Decimal>& transactionAmount() const { return m_transactionAmount; } // TRNAMT
    void setTransactionAmount(const std::optional<orv::Decimal>& amount) { m_transactionAmount = amount; }
    const std::optional<orv::Date>& paymentDueDate() const { return m_paymentDueDate; } // DTDUE
    void setPaymentDueDate(const std::optional<orv::Date>& date) { m_paymentDueDate = date; }
    const QString& accountNumber() const { return m_accountNumber; } // PAYACCT: the payer's number with the payee
    void setAccountNumber(const QString& number) { m_accountNumber = number; }
    const QString& memo() const { return m_memo; }
    void setMemo(const QString& memo) { m_memo = memo; }
    const QString& billerReferenceInfo() const { return m_billerReferenceInfo; } // BILLREFINFO
    void setBillerReferenceInfo(const QString& info) { m_billerReferenceInfo = info; }

private:
    QString m_payeeId;
    QString m_payeeListId;
    ORVCOFXPayeeAddressRef m_payeeAddress;
    ORVCOFXBankAccountInfoRef m_payeeBankAccount;
    ORVCOFXBankAccountInfoRef m_payerBankAccount;
    std::optional<orv::Decimal> m_transactionAmount;
    std::optional<orv::Date> m_paymentDueDate;
    QString m_accountNumber;
    QString m_memo;
    QString m_billerReferenceInfo;
};

using ORVCOFXPaymentInfoRef = std::shared_ptr<ORVCOFXPaymentInfo>;

// IDSCOPE of a standard payee.
enum ORVCOFXPayeeIdScope : qint32 {
    ORVCOFXPayeeIdScopeNone = 0,
    ORVCOFXPayeeIdScopeGlobal = 1,
    ORVCOFXPayeeIdScopeUser = 2,
};

// PMTPRCCODE of a payment's processing status.
enum ORVCOFXPaymentProcessingStatus : qint32 {
    ORVCOFXPaymentProcessingStatusNone = 0,
    ORVCOFXPaymentProcessingStatusWillProcessOn = 1,
    ORVCOFXPaymentProcessingStatusProcessedOn = 2,
    ORVCOFXPaymentProcessingStatusNoFundsOn = 3,
    ORVCOFXPaymentProcessingStatusFailedOn = 4,
    ORVCOFXPaymentProcessingStatusCanceledOn = 5,
};

// FREQ of a payment model.
enum ORVCOFXPaymentFrequency : qint32 {
    ORVCOFXPaymentFrequencyNone = 0,
    ORVCOFXPaymentFrequencyWeekly = 1,
    ORVCOFXPaymentFrequencyBiweekly = 2,
    ORVCOFXPaymentFrequencyTwiceMonthly = 3,
    ORVCOFXPaymentFrequencyMonthly = 4,
    ORVCOFXPaymentFrequencyFourWeeks = 5,
    ORVCOFXPaymentFrequencyBimonthly = 6,
    ORVCOFXPaymentFrequencyQuarterly = 7,
    ORVCOFXPaymentFrequencySemiannually = 8,
    ORVCOFXPaymentFrequencyAnnually = 9,
};

namespace ORVCOFXPaymentCodes {
// The PMTPRCCODE text as its status, letter case ignored; 0 for none or any other text.
qint32 processingStatus(const QString& text);
// The FREQ text as its frequency, letter case ignored; 0 for none or any other text.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 paymentFrequency(const QString& text);
// The FREQ text of a frequency from 1 to 9; null for any other number.
ORV_BANK_SERVICES_TESTS_EXPORT QString paymentFrequencyText(qint32 frequency);
// The IDSCOPE text as its scope: 1 GLOBAL, 2 USER, letter case ignored; 0 otherwise.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 payeeIdScope(const QString& text);
} // namespace ORVCOFXPaymentCodes

// What a payee list reports of one payee (PAYEERS, PAYEEMODRS or PAYEEDELRS). The standard
// id, its scope, the standard name and the days to pay come from EXTDPAYEE.
class ORVCOFXPayee {
public:
    virtual ~ORVCOFXPayee() = default;

    const QString& payeeListId() const { return m_payeeListId; }
    void setPayeeListId(const QString& identifier) { m_payeeListId = identifier; }
    const ORVCOFXPayeeAddressRef& payeeAddress() const { return m_payeeAddress; }
    void setPayeeAddress(const ORVCOFXPayeeAddressRef& address) { m_payeeAddress = address; }
    const ORVCOFXBankAccountInfoRef& payeeBankAccount() const { return m_payeeBankAccount; }
    void setPayeeBankAccount(const ORVCOFXBankAccountInfoRef& account) { m_payeeBankAccount = account; }
    // The payer's account numbers with this payee (PAYACCT), in document order.
    const QStringList& accountNumbers() const { return m_accountNumbers; }
    void setAccountNumbers(const QStringList& numbers) { m_accountNumbers = numbers; }
    const QString& payeeId() const { return m_payeeId; }
    void setPayeeId(const QString& identifier) { m_payeeId = identifier; }
    qint32 payeeIdScope() const { return m_payeeIdScope; }
    void setPayeeIdScope(qint32 scope) { m_payeeIdScope = scope; }
    const std::optional<qint64>& minimumRequiredProcessingDays() const { return m_minimumDays; }
    void setMinimumRequiredProcessingDays(std::optional<qint64> days) { m_minimumDays = days; }
    const QString& standardPayeeName() const { return m_standardPayeeName; }
    void setStandardPayeeName(const QString& name) { m_standardPayeeName = name; }

private:
    QString m_payeeListId;
    ORVCOFXPayeeAddressRef m_payeeAddress;
    ORVCOFXBankAccountInfoRef m_payeeBankAccount;
    QStringList m_accountNumbers;
    QString m_payeeId;
    qint32 m_payeeIdScope = ORVCOFXPayeeIdScopeNone;
    std::optional<qint64> m_minimumDays;
    QString m_standardPayeeName;
};

class ORVCOFXAddedPayee : public ORVCOFXPayee {};
class ORVCOFXModifiedPayee : public ORVCOFXPayee {};
class ORVCOFXDeletedPayee : public ORVCOFXPayee {};

using ORVCOFXPayeeRef = std::shared_ptr<ORVCOFXPayee>;

// The fields a payment and a payment model share.
class ORVCOFXScheduledPaymentBase {
public:
    virtual ~ORVCOFXScheduledPaymentBase() = default;

    const QString& payeeListId() const { return m_payeeListId; }
    void setPayeeListId(const QString& identifier) { m_payeeListId = identifier; }
    const QString& currencyCode() const { return m_currencyCode; } // CURDEF
    void setCurrencyCode(const QString& code) { m_currencyCode = code; }
    const ORVCOFXPaymentInfoRef& paymentInfo() const { return m_paymentInfo; }
    void setPaymentInfo(const ORVCOFXPaymentInfoRef& info) { m_paymentInfo = info; }
    const QString& payeeId() const { return m_payeeId; }
    void setPayeeId(const QString& identifier) { m_payeeId = identifier; }
    qint32 payeeIdScope() const { return m_payeeIdScope; }
    void setPayeeIdScope(qint32 scope) { m_payeeIdScope = scope; }
    const QString& standardPayeeName() const { return m_standardPayeeName; }
    void setStandardPayeeName(const QString& name) { m_standardPayeeName = name; }
    const std::optional<qint64>& minimumRequiredProcessingDays() const { return m_minimumDays; }
    void setMinimumRequiredProcessingDays(std::optional<qint64> days) { m_minimumDays = days; }

private:
    QString m_payeeListId;
    QString m_currencyCode;
    ORVCOFXPaymentInfoRef m_paymentInfo;
    QString m_payeeId;
    qint32 m_payeeIdScope = ORVCOFXPayeeIdScopeNone;
    QString m_standardPayeeName;
    std::optional<qint64> m_minimumDays;
};

// What a payment synchronisation reports of one payment (PMTRS, PMTMODRS or PMTCANCRS).
class ORVCOFXPayment : public ORVCOFXScheduledPaymentBase {
public:
    const QString& paymentId() const { return m_paymentId; } // SRVRTID
    void setPaymentId(const QString& identifier) { m_paymentId = identifier; }
    const QString& checkNumber() const { return m_checkNumber; } // CHECKNUM, as written
    void setCheckNumber(const QString& number) { m_checkNumber = number; }
    qint32 processingStatus() const { return m_processingStatus; } // PMTPRCCODE
    void setProcessingStatus(qint32 status) { m_processingStatus = status; }
    const std::optional<orv::Date>& processingStatusDate() const { return m_processingStatusDate; } // DTPMTPRC
    void setProcessingStatusDate(const std::optional<orv::Date>& date) { m_processingStatusDate = date; }
    const QString& paymentModelId() const { return m_paymentModelId; } // RECSRVRTID
    void setPaymentModelId(const QString& identifier) { m_paymentModelId = identifier; }

private:
    QString m_paymentId;
    QString m_checkNumber;
    qint32 m_processingStatus = ORVCOFXPaymentProcessingStatusNone;
    std::optional<orv::Date> m_processingStatusDate;
    QString m_paymentModelId;
};

class ORVCOFXAddedPayment : public ORVCOFXPayment {};
class ORVCOFXModifiedPayment : public ORVCOFXPayment {};
class ORVCOFXCanceledPayment : public ORVCOFXPayment {};

using ORVCOFXPaymentRef = std::shared_ptr<ORVCOFXPayment>;

// What a payment-model synchronisation reports of one recurring payment (RECPMTRS,
// RECPMTMODRS or RECPMTCANCRS).
class ORVCOFXPaymentModel : public ORVCOFXScheduledPaymentBase {
public:
    const QString& paymentModelId() const { return m_paymentModelId; } // RECSRVRTID
    void setPaymentModelId(const QString& identifier) { m_paymentModelId = identifier; }
    const std::optional<qint64>& totalPayments() const { return m_totalPayments; } // NINSTS; none: until canceled
    void setTotalPayments(std::optional<qint64> total) { m_totalPayments = total; }
    qint32 paymentFrequency() const { return m_paymentFrequency; } // FREQ
    void setPaymentFrequency(qint32 frequency) { m_paymentFrequency = frequency; }
    const std::optional<orv::Decimal>& firstPaymentAmount() const { return m_firstPaymentAmount; } // INITIALAMT
    void setFirstPaymentAmount(const std::optional<orv::Decimal>& amount) { m_firstPaymentAmount = amount; }
    const std::optional<orv::Decimal>& finalPaymentAmount() const { return m_finalPaymentAmount; } // FINALAMT
    void setFinalPaymentAmount(const std::optional<orv::Decimal>& amount) { m_finalPaymentAmount = amount; }

private:
    QString m_paymentModelId;
    std::optional<qint64> m_totalPayments;
    qint32 m_paymentFrequency = ORVCOFXPaymentFrequencyNone;
    std::optional<orv::Decimal> m_firstPaymentAmount;
    std::optional<orv::Decimal> m_finalPaymentAmount;
};

class ORVCOFXAddedPaymentModel : public ORVCOFXPaymentModel {};
class ORVCOFXModifiedPaymentModel : public ORVCOFXPaymentModel {};
class ORVCOFXCanceledPaymentModel : public ORVCOFXPaymentModel {};

using ORVCOFXPaymentModelRef = std::shared_ptr<ORVCOFXPaymentModel>;
