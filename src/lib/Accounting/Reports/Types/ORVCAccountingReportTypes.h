/*
 * Holds the settings of a report and turns them into a report definition. A caller fills one of
 * the concrete classes and hands it to one of that class's static factories, which returns a
 * definition carrying a name, a report type and the configuration. One base class stores every
 * setting; the concrete classes differ in their property list, in the accessors they open and in
 * their configuration type string. A new object starts either from its class's initial values or,
 * through the Empty constructor, with nothing set. Reading and copying take the second route and
 * then fill the object.
 */
#pragma once
// The report types (strings stored in saved reports and definitions) and the eight configuration
// classes that serve them, one per family of reports.
//
// The classes are plain values: they store, code and copy what a report shows and compute
// nothing. Sub-configurations are copied when assigned; getters hand out the stored objects.
// Reading a frame applies no default: an absent key reads as nil (or NO). Each class writes its
// keys in the order of its table (ORVCAccountingReportTypeConfiguration::Property).

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include <QSet>

// Declared only, because the factories that take these two types use them by reference. Code that
// calls those factories needs the full types, this header does not.
class ORVCAccountingAccountBase;
class ORVCAccountingLineItem;
// Needed ahead of its definition because the base class names it in a return type, while the class
// itself derives from that base and so can only be defined after it.
class ORVCAccountingReportTransactionSpendingConfiguration;

// These strings end up in saved data, so changing one would leave existing reports with a type
// that no longer matches. They follow no single pattern: some end in "Report", others in
// "ReportType", and PayeeByCategory has "Spending" in its string but not in its constant. Use the
// constant and don't build the string from its name.
inline const QString ORVCAccountingCategoryIntervalSpendingReportType = QStringLiteral("CategoryIntervalSpendingReport");
inline const QString ORVCAccountingCategorySpendingReportType = QStringLiteral("CategorySpendingReport");
inline const QString ORVCAccountingCategorySpendingDetailsReportType = QStringLiteral("CategorySpendingDetailsReport");
inline const QString ORVCAccountingCategorizedTransactionReportType = QStringLiteral("CategorizedTransactionReport");
inline const QString ORVCAccountingPayeeSpendingReportType = QStringLiteral("PayeeSpendingReport");
inline const QString ORVCAccountingPayeeSpendingDetailsReportType = QStringLiteral("PayeeSpendingDetailsReport");
inline const QString ORVCAccountingPayeeByCategoryReportType = QStringLiteral("PayeeByCategorySpendingReport");
inline const QString ORVCAccountingAccountValueReportType = QStringLiteral("AccountValueReportType");
inline const QString ORVCAccountingTagSpendingDetailsReportType = QStringLiteral("TagSpendingDetailsReportType");
inline const QString ORVCAccountingTagSpendingReportType = QStringLiteral("TagSpendingReportType");
inline const QString ORVCAccountingSecuritySummaryReportType = QStringLiteral("SecuritySummaryReportType");
inline const QString ORVCAccountingSecurityDetailReportType = QStringLiteral("SecurityDetailReportType");
inline const QString ORVCAccountingSecurityCapitalGainsReportType = QStringLiteral("SecurityCapitalGainsReportType");
inline const QString ORVCAccountingDebtLiabilityReportType = QStringLiteral("DebtLiabilityReportType");
inline const QString ORVCAccountingTransactionReportType = QStringLiteral("TransactionReportType");
inline const QString ORVCAccountingTaxUSSummaryReportType = QStringLiteral("TaxUSSummaryReportType");
inline const QString ORVCAccountingForecastReportType = QStringLiteral("ForecastReportType");

using ORVCAccountingPayeeMatchSet = std::optional<QSet<ORVCAccountingPayeeMatch>>;

// What the report configuration classes share: every property any of them has, coded in the order
// the class gives. Each class makes public only its own properties.
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportTypeConfiguration : public ORVCAccountingReportConfiguration,
                                                                    public ORVCAccountingReportDatePeriodConfigurationProtocol {
public:
    // Each enumerator stands for one stored field below. The order here has no effect on saved
    // data; the order of a class's own list does. A new enumerator needs a field, a getter and
    // setter, and handling wherever properties are written, read and assigned.
    enum class Property {
        SourceAccounts,
        DestinationAccounts,
        ReportDateRange,
        BarDateRange,
        CurrencyID,
        TagConfiguration,
        SecurityConfiguration,
        TransactionPredicateConfiguration,
        DatePeriodIndexConfiguration,
        PayeeSpecifiers,
        ReportAcrossEntireDateRange,
    };

    // None of the concrete classes overrides this, so one routine serves them all and the property
    // list is what makes their output differ. Leaving a property out of a class's list keeps it
    // out of the saved frame even when the field has a value.
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    // The properties of the class, in writing order.
    const QList<Property>& properties() const { return m_properties; }

    // Part of the date period interface, so it is public in every report class, unlike the
    // protected setters further down. Code that knows only that interface can set the index
    // without knowing which kind of report it has.
    void setDatePeriodIndexConfiguration(const ORVCAccountingReportDatePeriodIndexConfigurationRef& configuration) override
    {
        m_datePeriodIndexConfiguration = orvcCopyReportConfiguration(configuration);
    }
    // Returns the pointer by value, as the overridden interface declares it. The caller therefore
    // shares ownership, and its object stays alive even if another index is set later.
    ORVCAccountingReportDatePeriodIndexConfigurationRef datePeriodIndexConfiguration() const override
    {
        return m_datePeriodIndexConfiguration;
    }
    ORVCAccountingReportDateRangeConfigurationRef reportDateRange() const override { return m_reportDateRange; }
    // The copy keeps reports independent. If one range object is set on two configurations, each
    // gets its own, and a later change to the caller's object reaches neither. To change the
    // period of a stored report, set a range again instead of altering the one passed in earlier.
    void setReportDateRange(const ORVCAccountingReportDateRangeConfigurationRef& range)
    {
        m_reportDateRange = orvcCopyReportConfiguration(range);
    }
    // This is a reference to the field, not a separate pointer. It shows the new object after the
    // next set call and dangles once the configuration is destroyed, so copy the pointer if it
    // must outlive either.
    const ORVCAccountingReportAccountConfigurationRef& sourceAccounts() const { return m_sourceAccounts; }
    void setSourceAccounts(const ORVCAccountingReportAccountConfigurationRef& accounts)
    {
        // The right-hand side is evaluated before the field is replaced, so passing this object's
        // own sourceAccounts() works: the copy is made while the old selection is still held.
        m_sourceAccounts = orvcCopyReportConfiguration(accounts);
    }
    const QString& currencyID() const { return m_currencyID; }
    // Null carries a meaning here (see the field), and Qt tells a null string from an empty one:
    // QString() is null, QString("") is not, though isEmpty() is true for both. Pass QString() to
    // go back to the display currency.
    void setCurrencyID(const QString& currencyID) { m_currencyID = currencyID; }

    // The transaction report's configuration over the rows this one reports on: its source and
    // destination accounts, period, currency, tags, payees and transaction rule (what it has of
    // them), for a report whose own page the program does not have.
    std::shared_ptr<ORVCAccountingReportTransactionSpendingConfiguration> transactionConfigurationOverSameRows() const;

protected:
    // The values of the class's table (`init`): source accounts without uncategorized, new
    // selections, a yearly date range and a new period index; the bar range as given.
    struct Defaults {
        // A class that wants the bar range to start out other than monthly has to say so in the
        // Defaults it passes; leaving the struct untouched gives monthly.
        bool barDateRangeMonthly = true;
        // Matches the initial value of the field, so an object made with untouched Defaults and
        // one made with nothing set agree on this flag.
        bool reportAcrossEntireDateRange = false;
    };
    // The Defaults argument is what separates this constructor from the next one. It has no
    // default value, so a concrete class has to choose openly between initial values and an empty
    // object.
    ORVCAccountingReportTypeConfiguration(QList<Property> properties, const Defaults& defaults);
    // Nothing set, as a frame is read.
    explicit ORVCAccountingReportTypeConfiguration(QList<Property> properties) : m_properties(std::move(properties)) {}

    // Expects an object fresh from the Empty constructor, which is how readConfiguration calls it.
    // On an object that already holds initial values, a missing key could no longer be told from a
    // stored value.
    void readFrame(ORVCAccountingReportConfigurationReader& reader);
    // Every property of `other` through the setters (sub-configurations copied).
    void assignFrom(const ORVCAccountingReportTypeConfiguration& other);

    // From here on the accessors are protected, because not every report has these settings. A
    // class opens the ones it supports with using-declarations. Opening an accessor does not add
    // the property to the class's list, so a setting that should also be saved needs both.
    const ORVCAccountingReportAccountConfigurationRef& destinationAccounts() const { return m_destinationAccounts; }
    void setDestinationAccounts(const ORVCAccountingReportAccountConfigurationRef& accounts)
    {
        m_destinationAccounts = orvcCopyReportConfiguration(accounts);
    }
    // Held apart from the report range: the one is the period covered, the other belongs to the
    // bars. Setting either leaves the other as it was.
    const ORVCAccountingReportDateRangeConfigurationRef& barDateRange() const { return m_barDateRange; }
    void setBarDateRange(const ORVCAccountingReportDateRangeConfigurationRef& range)
    {
        m_barDateRange = orvcCopyReportConfiguration(range);
    }
    const ORVCAccountingReportTagConfigurationRef& tagConfiguration() const { return m_tagConfiguration; }
    void setTagConfiguration(const ORVCAccountingReportTagConfigurationRef& tags)
    {
        m_tagConfiguration = orvcCopyReportConfiguration(tags);
    }
    const ORVCAccountingReportSecurityConfigurationRef& securityConfiguration() const { return m_securityConfiguration; }
    void setSecurityConfiguration(const ORVCAccountingReportSecurityConfigurationRef& securities)
    {
        m_securityConfiguration = orvcCopyReportConfiguration(securities);
    }
    const ORVCAccountingReportTransactionRulePredicateConfigurationRef& transactionPredicateConfiguration() const
    {
        return m_transactionPredicateConfiguration;
    }
    // Like the other sub-configuration setters, this takes a snapshot. Editing the caller's rule
    // afterwards has no effect until it is set again.
    void setTransactionPredicateConfiguration(const ORVCAccountingReportTransactionRulePredicateConfigurationRef& rule)
    {
        m_transactionPredicateConfiguration = orvcCopyReportConfiguration(rule);
    }
    // Null: all payees.
    const ORVCAccountingPayeeMatchSet& payeeSpecifiers() const { return m_payeeSpecifiers; }
    // Null and an empty set are different values: std::nullopt places no limit on payees, while an
    // empty set is a selection with no payee in it. Test has_value() before looking at the
    // contents, and pass std::nullopt to lift the limit. The set is held by value, so no copy
    // helper is needed.
    void setPayeeSpecifiers(const ORVCAccountingPayeeMatchSet& specifiers) { m_payeeSpecifiers = specifiers; }
    bool reportAcrossEntireDateRange() const { return m_reportAcrossEntireDateRange; }
    void setReportAcrossEntireDateRange(bool across) { m_reportAcrossEntireDateRange = across; }

    // Constructing through T::Empty instead of T() is what keeps initial values out of a loaded
    // report. With T(), a frame without a date range would come back with the yearly range of a
    // new report instead of nil.
    template <typename T>
    static std::shared_ptr<T> readConfiguration(ORVCAccountingReportConfigurationReader& reader)
    {
        // T::Empty is a type of its own in each class, so the constructor for reading and copying
        // can't be picked by accident in place of the default one.
        auto configuration = std::shared_ptr<T>(new T(typename T::Empty()));
        configuration->readFrame(reader);
        return configuration;
    }
    // Reached from copyConfiguration() by way of copy(). The virtual function has to return the
    // general pointer type, since std::shared_ptr return types can't vary in an override; copy()
    // gives the exact class to callers that know it.
    template <typename T>
    static std::shared_ptr<T> copyOf(const T& source)
    {
        auto configuration = std::shared_ptr<T>(new T(typename T::Empty()));
        // The new object starts with nothing set, so a field that is null in the source isn't left
        // with an initial value in the copy.
        configuration->assignFrom(source);
        return configuration;
    }
    // The report type is passed separately from the configuration because one class can serve
    // several types. The payee class, for instance, has three factories that all take the same
    // configuration. The template lets each factory pass its own class without a cast.
    template <typename T>
    static ORVCAccountingReportDefinitionRef definition(const QString& name, const QString& type, const std::shared_ptr<T>& configuration)
    {
        return std::make_shared<ORVCAccountingReportDefinition>(name, type, configuration);
    }

private:
    // Given by the constructor, with no setter, so the set of saved properties depends on the
    // class and not on which fields happen to be filled.
    QList<Property> m_properties;
    // Every object carries all of these fields, even those its class doesn't open. The pointers
    // start out null, and the constructor with nothing set leaves them so; code that reads a
    // sub-configuration from a loaded report has to allow for null.
    ORVCAccountingReportAccountConfigurationRef m_sourceAccounts;
    ORVCAccountingReportAccountConfigurationRef m_destinationAccounts;
    ORVCAccountingReportDateRangeConfigurationRef m_reportDateRange;
    ORVCAccountingReportDateRangeConfigurationRef m_barDateRange;
    QString m_currencyID; // null: the document's display currency
    ORVCAccountingReportTagConfigurationRef m_tagConfiguration;
    ORVCAccountingReportSecurityConfigurationRef m_securityConfiguration;
    ORVCAccountingReportTransactionRulePredicateConfigurationRef m_transactionPredicateConfiguration;
    ORVCAccountingReportDatePeriodIndexConfigurationRef m_datePeriodIndexConfiguration;
    ORVCAccountingPayeeMatchSet m_payeeSpecifiers;
    // A plain bool has no unset state, so a frame without this key and one that stores NO look the
    // same after reading.
    bool m_reportAcrossEntireDateRange = false;
};

// The shape of every class below: its type, `init` values, reading, copying.
#define ORVC_REPORT_TYPE_CONFIGURATION_CLASS(ClassName, TypeString)                                                                        \
public:                                                                                                                                    \
    static QString classConfigurationType()                                                                                                \
    {                                                                                                                                      \
        return QStringLiteral(TypeString);                                                                                                 \
    }                                                                                                                                      \
    QString configurationType() const override                                                                                             \
    {                                                                                                                                      \
        return classConfigurationType();                                                                                                   \
    }                                                                                                                                      \
    ClassName();                                                                                                                           \
    static std::shared_ptr<ClassName> initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)                   \
    {                                                                                                                                      \
        return readConfiguration<ClassName>(reader);                                                                                       \
    }                                                                                                                                      \
    ORVCAccountingReportConfigurationRef copyConfiguration() const override                                                                \
    {                                                                                                                                      \
        return copy();                                                                                                                     \
    }                                                                                                                                      \
    std::shared_ptr<ClassName> copy() const                                                                                                \
    {                                                                                                                                      \
        return copyOf(*this);                                                                                                              \
    }                                                                                                                                      \
    struct Empty {};                                                                                                                       \
    explicit ClassName(Empty);                                                                                                             \
                                                                                                                                           \
private:                                                                                                                                   \
    friend class ORVCAccountingReportTypeConfiguration;                                                                                    \
                                                                                                                                           \
public:

// Offers destination accounts and tags on top of what the base makes public. One configuration can
// feed both the summary and the details report.
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportTagSpendingConfiguration : public ORVCAccountingReportTypeConfiguration {
    // The macro has to stay first in the class body. It opens a public section and ends in one,
    // which is what makes the using-declarations below it public. It only declares the two
    // constructors, so each class must still define both elsewhere, with the same property list if
    // new and loaded objects are to save the same keys.
    ORVC_REPORT_TYPE_CONFIGURATION_CLASS(ORVCAccountingReportTagSpendingConfiguration, "TagSpendingReportConfiguration")
    using ORVCAccountingReportTypeConfiguration::destinationAccounts;
    using ORVCAccountingReportTypeConfiguration::setDestinationAccounts;
    using ORVCAccountingReportTypeConfiguration::setTagConfiguration;
    using ORVCAccountingReportTypeConfiguration::tagConfiguration;
    static ORVCAccountingReportDefinitionRef
    tagSpendingReportForConfiguration(const std::shared_ptr<ORVCAccountingReportTagSpendingConfiguration>& configuration);
    static ORVCAccountingReportDefinitionRef
    tagSpendingDetailsReportForConfiguration(const std::shared_ptr<ORVCAccountingReportTagSpendingConfiguration>& configuration);
};

// Together with the portfolio class, one of the two that open the security selection, here
// combined with destination accounts and tags.
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportTaxConfiguration : public ORVCAccountingReportTypeConfiguration {
    // The type string is available from the class without an object and, through the virtual
    // function, from an object known only by its base. Both come from this one literal, so they
    // can't drift apart.
    ORVC_REPORT_TYPE_CONFIGURATION_CLASS(ORVCAccountingReportTaxConfiguration, "TaxReportConfiguration")
    using ORVCAccountingReportTypeConfiguration::destinationAccounts;
    using ORVCAccountingReportTypeConfiguration::securityConfiguration;
    using ORVCAccountingReportTypeConfiguration::setDestinationAccounts;
    using ORVCAccountingReportTypeConfiguration::setSecurityConfiguration;
    using ORVCAccountingReportTypeConfiguration::setTagConfiguration;
    using ORVCAccountingReportTypeConfiguration::tagConfiguration;
    static ORVCAccountingReportDefinitionRef
    taxUSSummaryReportForConfiguration(const std::shared_ptr<ORVCAccountingReportTaxConfiguration>& configuration);
};

// Opens only the bar range besides the base's public settings. Destination accounts, tags and
// securities can't be set from outside, although the fields exist.
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportAccountValueConfiguration : public ORVCAccountingReportTypeConfiguration {
    ORVC_REPORT_TYPE_CONFIGURATION_CLASS(ORVCAccountingReportAccountValueConfiguration, "AccountValueReportConfiguration")
    using ORVCAccountingReportTypeConfiguration::barDateRange;
    using ORVCAccountingReportTypeConfiguration::setBarDateRange;
    static ORVCAccountingReportDefinitionRef
    accountValueReportForConfiguration(const std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>& configuration);
    // Takes the same configuration class as the account value report, so the report type in the
    // definition is what tells the two apart, not the configuration type.
    static ORVCAccountingReportDefinitionRef
    debtLiabilityReportForConfiguration(const std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>& configuration);
};

// Opens nothing extra. Callers can set only what the base makes public: source accounts, report
// range, currency and period index.
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportForecastConfiguration : public ORVCAccountingReportTypeConfiguration {
    // This string has no "Report" in it, unlike most of the others. The strings can't be worked
    // out from the class names, so take them from classConfigurationType().
    ORVC_REPORT_TYPE_CONFIGURATION_CLASS(ORVCAccountingReportForecastConfiguration, "ForecastConfiguration")
    static ORVCAccountingReportDefinitionRef
    forecastReportForConfiguration(const std::shared_ptr<ORVCAccountingReportForecastConfiguration>& configuration);
};

// The payee limit opened here starts as null unless a constructor or caller sets it, which means
// no limit on payees.
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportPayeeSpendingConfiguration : public ORVCAccountingReportTypeConfiguration {
    ORVC_REPORT_TYPE_CONFIGURATION_CLASS(ORVCAccountingReportPayeeSpendingConfiguration, "PayeeSpendingReportConfiguration")
    using ORVCAccountingReportTypeConfiguration::destinationAccounts;
    using ORVCAccountingReportTypeConfiguration::payeeSpecifiers;
    using ORVCAccountingReportTypeConfiguration::setDestinationAccounts;
    using ORVCAccountingReportTypeConfiguration::setPayeeSpecifiers;
    using ORVCAccountingReportTypeConfiguration::setTagConfiguration;
    using ORVCAccountingReportTypeConfiguration::tagConfiguration;
    static ORVCAccountingReportDefinitionRef
    payeeSpendingReportForConfiguration(const std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration>& configuration);
    static ORVCAccountingReportDefinitionRef
    payeeSpendingDetailsReportForConfiguration(const std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration>& configuration);
    // Shares its configuration class with the two factories above, so the same payees, tags and
    // accounts can be shown by category without being converted first.
    static ORVCAccountingReportDefinitionRef
    payeeCategorySpendingReportForConfiguration(const std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration>& configuration);
};

// Serves the largest group of reports: four factories take a finished configuration, and two more
// start from a line item or an account.
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportCategorySpendingConfiguration : public ORVCAccountingReportTypeConfiguration {
    ORVC_REPORT_TYPE_CONFIGURATION_CLASS(ORVCAccountingReportCategorySpendingConfiguration, "CategorySpendingReportConfiguration")
    using ORVCAccountingReportTypeConfiguration::barDateRange;
    using ORVCAccountingReportTypeConfiguration::destinationAccounts;
    using ORVCAccountingReportTypeConfiguration::setBarDateRange;
    using ORVCAccountingReportTypeConfiguration::setDestinationAccounts;
    using ORVCAccountingReportTypeConfiguration::setTagConfiguration;
    using ORVCAccountingReportTypeConfiguration::tagConfiguration;
    static ORVCAccountingReportDefinitionRef
    categorySpendingReportForCashFlowConfiguration(const std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>& configuration);
    static ORVCAccountingReportDefinitionRef categoryIntervalSpendingReportForCashFlowConfiguration(
        const std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>& configuration);
    static ORVCAccountingReportDefinitionRef categorySpendingReportForCashFlowDetailsConfiguration(
        const std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>& configuration);
    // Despite its name, this takes a category spending configuration like its neighbours, not the
    // transaction spending class defined at the end.
    static ORVCAccountingReportDefinitionRef categorySpendingReportForTransactionsConfiguration(
        const std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>& configuration);
    // The categories of the line item's transaction, from the line item's account (or all sources).
    static ORVCAccountingReportDefinitionRef categorySpendingReportForSourceAccountLineItem(const ORVCAccountingLineItem& lineItem,
                                                                                            bool useAllSourceAccounts);
    // Takes an account instead of a configuration, so the caller gets a definition without filling
    // in any settings first.
    static ORVCAccountingReportDefinitionRef categorySpendingReportForAccount(const ORVCAccountingAccountBase& account);
};

// Opens securities, the bar range and the flag for the entire date range, but neither tags nor
// destination accounts. All three security reports take this one class.
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportPortfolioConfiguration : public ORVCAccountingReportTypeConfiguration {
    ORVC_REPORT_TYPE_CONFIGURATION_CLASS(ORVCAccountingReportPortfolioConfiguration, "PortfolioReportConfiguration")
    using ORVCAccountingReportTypeConfiguration::barDateRange;
    using ORVCAccountingReportTypeConfiguration::reportAcrossEntireDateRange;
    using ORVCAccountingReportTypeConfiguration::securityConfiguration;
    using ORVCAccountingReportTypeConfiguration::setBarDateRange;
    using ORVCAccountingReportTypeConfiguration::setReportAcrossEntireDateRange;
    using ORVCAccountingReportTypeConfiguration::setSecurityConfiguration;
    static ORVCAccountingReportDefinitionRef
    securitySummaryReportForConfiguration(const std::shared_ptr<ORVCAccountingReportPortfolioConfiguration>& configuration);
    static ORVCAccountingReportDefinitionRef
    securityDetailsReportForConfiguration(const std::shared_ptr<ORVCAccountingReportPortfolioConfiguration>& configuration);
    static ORVCAccountingReportDefinitionRef
    securityCapitalGainsReportForConfiguration(const std::shared_ptr<ORVCAccountingReportPortfolioConfiguration>& configuration);
};

// Also the result type of transactionConfigurationOverSameRows(), which is why payees can be set
// here. As they are not written, they last only as long as the object in memory: set two payees,
// save and load, and the loaded configuration has null, meaning all payees. Don't rely on them in
// a saved report.
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportTransactionSpendingConfiguration : public ORVCAccountingReportTypeConfiguration {
    ORVC_REPORT_TYPE_CONFIGURATION_CLASS(ORVCAccountingReportTransactionSpendingConfiguration, "TransactionSpendingConfiguration")
    using ORVCAccountingReportTypeConfiguration::destinationAccounts;
    // Not written with the configuration: the payees of a report shown as a transaction report.
    using ORVCAccountingReportTypeConfiguration::payeeSpecifiers;
    using ORVCAccountingReportTypeConfiguration::reportAcrossEntireDateRange;
    using ORVCAccountingReportTypeConfiguration::setDestinationAccounts;
    using ORVCAccountingReportTypeConfiguration::setPayeeSpecifiers;
    using ORVCAccountingReportTypeConfiguration::setReportAcrossEntireDateRange;
    using ORVCAccountingReportTypeConfiguration::setTagConfiguration;
    using ORVCAccountingReportTypeConfiguration::setTransactionPredicateConfiguration;
    using ORVCAccountingReportTypeConfiguration::tagConfiguration;
    using ORVCAccountingReportTypeConfiguration::transactionPredicateConfiguration;
    static ORVCAccountingReportDefinitionRef
    transactionReportForConfiguration(const std::shared_ptr<ORVCAccountingReportTransactionSpendingConfiguration>& configuration);
};

#undef ORVC_REPORT_TYPE_CONFIGURATION_CLASS
