#include "Accounting/Planning/Goals/ORVCAccountingGoalPropertyListCoder.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalBalanceReserveConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalFundEducationConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalPurchaseConfigurations.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementBenefitConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementBenefitScaleConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementPersonConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRevolvingDebitPayoffConfiguration.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>

namespace goalpropertylistcoder {

const QString TypeKey = QStringLiteral(".type");
const QString DataKey = QStringLiteral(".data");
// Deeper nesting than any goal needs (goal, person, benefits, benefit, scales, scale) is refused.
constexpr int MaximumDepth = 32;

using Maker = ORVCAccountingGoalCodableRef (*)(ORVCAccountingGoalConfigurationReader&);

template <typename T> ORVCAccountingGoalCodableRef make(ORVCAccountingGoalConfigurationReader& reader)
{
    return T::initWithReportConfigurationReader(reader);
}

struct Registration {
    QString type;
    Maker make;
};

const QList<Registration>& registry()
{
    static const QList<Registration> table{
        {ORVCAccountingGoalBalanceReserveConfiguration::classConfigurationType(),
         make<ORVCAccountingGoalBalanceReserveConfiguration>},
        {ORVCAccountingGoalSimplePurchaseConfiguration::classConfigurationType(),
         make<ORVCAccountingGoalSimplePurchaseConfiguration>},
        {ORVCAccountingGoalCompoundingPurchaseConfiguration::classConfigurationType(),
         make<ORVCAccountingGoalCompoundingPurchaseConfiguration>},
        {ORVCAccountingGoalRevolvingDebitPayoffConfiguration::classConfigurationType(),
         make<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>},
        {ORVCAccountingGoalFundEducationConfiguration::classConfigurationType(),
         make<ORVCAccountingGoalFundEducationConfiguration>},
        {ORVCAccountingGoalRetirementConfiguration::classConfigurationType(),
         make<ORVCAccountingGoalRetirementConfiguration>},
        {ORVCAccountingGoalRetirementPersonConfiguration::classConfigurationType(),
         make<ORVCAccountingGoalRetirementPersonConfiguration>},
        {ORVCAccountingGoalRetirementBenefitConfiguration::classConfigurationType(),
         make<ORVCAccountingGoalRetirementBenefitConfiguration>},
        {ORVCAccountingGoalRetirementBenefitScaleConfiguration::classConfigurationType(),
         make<ORVCAccountingGoalRetirementBenefitScaleConfiguration>},
    };
    return table;
}

Maker makerForType(const QString& type)
{
    for (const Registration& registration : registry())
        if (registration.type == type)
            return registration.make;
    return nullptr;
}

class Writer : public ORVCAccountingGoalConfigurationWriter {
public:
    QVariantMap frame;

    void encodeObjectForKey(const QVariant& object, const QString& key) override
    {
        if (object.isValid())
            frame.insert(key, encodedValue(object));
    }
    void encodeBoolForKey(bool value, const QString& key) override { frame.insert(key, value); }

    static QVariantMap formOf(const ORVCAccountingGoalCodable& configuration)
    {
        Writer writer;
        configuration.encodeDataWithReportConfigurationWriter(writer);
        return QVariantMap{{TypeKey, configuration.configurationType()}, {DataKey, writer.frame}};
    }

private:
    static QVariant encodedValue(const QVariant& value)
    {
        if (value.metaType() == QMetaType::fromType<ORVCAccountingGoalCodableRef>()) {
            const ORVCAccountingGoalCodableRef configuration = value.value<ORVCAccountingGoalCodableRef>();
            return configuration ? QVariant(formOf(*configuration)) : QVariant();
        }
        if (value.metaType() == QMetaType::fromType<QVariantList>()) {
            QVariantList list;
            for (const QVariant& element : value.toList())
                list.append(encodedValue(element));
            return list;
        }
        if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
            QVariantMap map;
            const QVariantMap source = value.toMap();
            for (auto it = source.begin(); it != source.end(); ++it)
                map.insert(it.key(), encodedValue(it.value()));
            return map;
        }
        return value;
    }
};

// The shared state of one decoding: the first error.
struct Decoding {
    orv::Error error;
};

class Reader : public ORVCAccountingGoalConfigurationReader {
public:
    Reader(Decoding& decoding, QVariantMap frame, int depth)
        : m_decoding(decoding), m_frame(std::move(frame)), m_depth(depth)
    {
    }

    QVariant decodeObjectForKey(const QString& key) override
    {
        if (hasFailed())
            return {};
        return decodedValue(m_frame.value(key), key, m_depth);
    }

    bool decodeBoolForKey(const QString& key) override
    {
        const QVariant value = m_frame.value(key);
        if (hasFailed() || !value.isValid())
            return false;
        if (value.metaType() == QMetaType::fromType<bool>())
            return value.toBool();
        failWithError(orvcMakeMalformedGoalConfigurationError(
            QCoreApplication::translate("text", "\"%1\" is not a yes-or-no value").arg(key)));
        return false;
    }

    void failWithError(const orv::Error& error) override
    {
        if (!hasFailed())
            m_decoding.error = error;
    }
    bool hasFailed() const override { return !m_decoding.error.isNull(); }

    // A configuration from its form {".type", ".data"}.
    static ORVCAccountingGoalCodableRef configurationFromForm(Decoding& decoding, const QVariantMap& form, int depth)
    {
        const QVariant type = form.value(TypeKey);
        const QVariant data = form.value(DataKey, QVariantMap());
        const Maker maker = type.metaType() == QMetaType::fromType<QString>() ? makerForType(type.toString()) : nullptr;
        Reader reader(decoding, data.toMap(), depth + 1);
        if (!maker) {
            reader.failWithError(orvcMakeMalformedGoalConfigurationError(
                QCoreApplication::translate("text", "unknown configuration type \"%1\"").arg(type.toString())));
            return nullptr;
        }
        if (data.metaType() != QMetaType::fromType<QVariantMap>()) {
            reader.failWithError(orvcMakeMalformedGoalConfigurationError(
                QCoreApplication::translate("text", "the values of \"%1\" are not a dictionary").arg(type.toString())));
            return nullptr;
        }
        if (depth > MaximumDepth) {
            reader.failWithError(orvcMakeMalformedGoalConfigurationError(
                QCoreApplication::translate("text", "configurations are nested too deeply")));
            return nullptr;
        }
        ORVCAccountingGoalCodableRef configuration = maker(reader);
        return reader.hasFailed() ? nullptr : configuration;
    }

private:
    QVariant decodedValue(const QVariant& value, const QString& key, int depth)
    {
        if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
            const QVariantMap map = value.toMap();
            if (map.contains(TypeKey)) {
                const ORVCAccountingGoalCodableRef configuration = configurationFromForm(m_decoding, map, depth);
                return configuration ? QVariant::fromValue(configuration) : QVariant();
            }
            if (depth > MaximumDepth) {
                failWithError(orvcMakeMalformedGoalConfigurationError(
                    QCoreApplication::translate("text", "\"%1\" is nested too deeply").arg(key)));
                return {};
            }
            QVariantMap decoded;
            for (auto it = map.begin(); it != map.end() && !hasFailed(); ++it)
                decoded.insert(it.key(), decodedValue(it.value(), key, depth + 1));
            return hasFailed() ? QVariant() : QVariant(decoded);
        }
        if (value.metaType() == QMetaType::fromType<QVariantList>()) {
            if (depth > MaximumDepth) {
                failWithError(orvcMakeMalformedGoalConfigurationError(
                    QCoreApplication::translate("text", "\"%1\" is nested too deeply").arg(key)));
                return {};
            }
            QVariantList decoded;
            for (const QVariant& element : value.toList()) {
                decoded.append(decodedValue(element, key, depth + 1));
                if (hasFailed())
                    return {};
            }
            return decoded;
        }
        return value;
    }

    Decoding& m_decoding;
    QVariantMap m_frame;
    int m_depth;
};

} // namespace goalpropertylistcoder

QVariantMap ORVCAccountingGoalPropertyListCoder::propertyListForConfiguration(
    const ORVCAccountingGoalCodable& configuration)
{
    return goalpropertylistcoder::Writer::formOf(configuration);
}

ORVCAccountingGoalCodableRef ORVCAccountingGoalPropertyListCoder::configurationFromPropertyList(
    const QVariant& propertyList, orv::Error* error)
{
    goalpropertylistcoder::Decoding decoding;
    ORVCAccountingGoalCodableRef configuration;
    if (propertyList.metaType() == QMetaType::fromType<QVariantMap>() &&
        propertyList.toMap().contains(goalpropertylistcoder::TypeKey))
        configuration = goalpropertylistcoder::Reader::configurationFromForm(decoding, propertyList.toMap(), 0);
    else
        decoding.error =
            orvcMakeMalformedGoalConfigurationError(QCoreApplication::translate("text", "it is not a configuration"));
    if (!decoding.error.isNull()) {
        orv::setError(error, decoding.error);
        return nullptr;
    }
    return configuration;
}

ORVCAccountingGoalConfigurationRef ORVCAccountingGoalPropertyListCoder::goalConfigurationFromPropertyList(
    const QVariant& propertyList, orv::Error* error)
{
    const ORVCAccountingGoalCodableRef configuration = configurationFromPropertyList(propertyList, error);
    if (!configuration)
        return nullptr;
    auto goalConfiguration = std::dynamic_pointer_cast<ORVCAccountingGoalConfigurationRoot>(configuration);
    if (!goalConfiguration)
        orv::setError(error, orvcMakeMalformedGoalConfigurationError(
                                 QCoreApplication::translate("text", "\"%1\" is not a goal configuration")
                                     .arg(configuration->configurationType())));
    return goalConfiguration;
}

QByteArray ORVCAccountingGoalPropertyListCoder::dataForConfiguration(const ORVCAccountingGoalCodable& configuration,
                                                                     orv::Error* error)
{
    return orv::PropertyList::toData(propertyListForConfiguration(configuration), orv::PropertyListFormat::Binary,
                                     error);
}

ORVCAccountingGoalConfigurationRef ORVCAccountingGoalPropertyListCoder::goalConfigurationFromData(
    const QByteArray& data, orv::Error* error)
{
    orv::Error readError;
    const QVariant propertyList = orv::PropertyList::fromData(data, nullptr, &readError);
    if (!readError.isNull()) {
        orv::setError(
            error, orvcMakeGoalError(ORVCAccountingGoalErrorMalformedConfiguration, readError.localizedDescription()));
        return nullptr;
    }
    return goalConfigurationFromPropertyList(propertyList, error);
}
