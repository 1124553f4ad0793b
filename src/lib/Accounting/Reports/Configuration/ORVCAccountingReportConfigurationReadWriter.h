#pragma once
// One encoding or decoding pass of the report-configuration property-list form.
//
// The form:
//   decimal            {".type": "NSDecimalNumber", ".data": its plain text ("-1234.5")}
//   number, string, date, data   the value itself
//   list               the list of the encoded elements (an element without a form is dropped)
//   string-keyed map   the map of the encoded values (an entry without a form is dropped)
//   configuration      {".type": its configuration type, ".data": the frame its keys filled}
// Decoding tests a map in that order: a decimal, then a configuration (both ".type" and ".data"
// present), then a plain map; so a plain map that holds both keys reads as typed. A typed map of
// an unknown type, a decimal whose text is no number, or a configuration whose ".data" is no map
// decodes to nothing; a map or list drops such entries. Nesting deeper than 32 configurations (or
// 128 levels of any kind) makes the whole pass decode to nothing, so crafted input cannot exhaust
// the stack.
//
// A pass serves one top-level call; each configuration reads or writes its own frame for the time
// of its own coding, then the enclosing frame is current again.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfiguration.h"
#include "platform/Decimal.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>

class ORVCAccountingReportConfigurationFactory;

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingReportConfigurationReadWriter final : public ORVCAccountingReportConfigurationReader,
                                                                                      public ORVCAccountingReportConfigurationWriter {
public:
    static inline const QString TypeKey = QStringLiteral(".type");
    static inline const QString DataKey = QStringLiteral(".data");
    static inline const QString DecimalNumberType = QStringLiteral("NSDecimalNumber");
    static constexpr int MaximumConfigurationDepth = 32;
    static constexpr int MaximumNesting = 128;

    explicit ORVCAccountingReportConfigurationReadWriter(const ORVCAccountingReportConfigurationFactory& factory);

    // Passes attached to the shared factory.
    static QVariant propertyListDataForRootObject(const QVariant& rootObject);
    static QVariant rootObjectForPropertyListData(const QVariant& propertyList, orv::Error* error = nullptr);

    const ORVCAccountingReportConfigurationFactory& reportConfigurationFactory() const { return m_factory; }
    // The frame being written or read; empty outside a configuration.
    const std::optional<QVariantMap>& currentFrame() const { return m_currentFrame; }

    // The two dispatchers and their single steps.
    QVariant encodeObject(const QVariant& object);
    QVariant decodeObject(const QVariant& value);
    QVariant encodeArray(const QVariantList& array);
    QVariant decodeArray(const QVariantList& array);
    QVariant encodeDictionary(const QVariantMap& dictionary);
    QVariant decodeDictionary(const QVariantMap& dictionary);
    static QVariant encodeDecimalNumber(const orv::Decimal& number);
    static QVariant decodeDecimalNumber(const QVariantMap& dictionary);
    QVariant encodeReportConfiguration(const ORVCAccountingReportConfiguration& configuration);
    QVariant decodeReportConfigurationData(const QVariantMap& dictionary);
    static bool dictionaryRepresentsDecimalNumber(const QVariantMap& dictionary);
    static bool dictionaryRepresentsConfiguration(const QVariantMap& dictionary);
    // Every key is accepted, the empty string included.
    static bool checkKey(const QString&) { return true; }

    // Writer.
    void encodeObjectForKey(const QVariant& object, const QString& key) override;
    void encodeBoolForKey(bool value, const QString& key) override;
    void encodeIntForKey(qint32 value, const QString& key) override;
    void encodeFloatForKey(float value, const QString& key) override;
    void encodeDoubleForKey(double value, const QString& key) override;
    void encodeIntegerForKey(qint64 value, const QString& key) override;
    bool containsValueForKey(const QString& key) const override;

    // Reader.
    QVariant decodeObjectForKey(const QString& key) override;
    bool decodeBoolForKey(const QString& key) override;
    qint32 decodeIntForKey(const QString& key) override;
    float decodeFloatForKey(const QString& key) override;
    double decodeDoubleForKey(const QString& key) override;
    qint64 decodeIntegerForKey(const QString& key) override;
    void failWithError(const orv::Error& error) override;
    bool hasFailed() const override { return !m_failure.isNull(); }
    orv::Error failure() const { return m_failure; }

private:
    // The frame's number for the key; invalid when absent or not a number.
    QVariant frameNumber(const QString& key) const;
    void storeInFrame(const QString& key, const QVariant& value);

    const ORVCAccountingReportConfigurationFactory& m_factory;
    std::optional<QVariantMap> m_currentFrame;
    int m_configurationDepth = 0;
    int m_nesting = 0;
    orv::Error m_failure;
};
