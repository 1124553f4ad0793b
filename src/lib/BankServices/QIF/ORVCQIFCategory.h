#pragma once
// A category of a QIF file: from its "!Type:Cat" list, or named by a transaction's "L" or "S"
// line. Names are full paths, parent and child joined by colons ("Auto:Fuel").

#include "BankServices/ORVBankServicesExport.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

enum ORVCQIFCategoryType : qint32 {
    ORVCQIFCategoryTypeNone = 0,
    ORVCQIFCategoryTypeIncome = 1,
    ORVCQIFCategoryTypeExpense = 2,
};

class ORV_BANK_SERVICES_EXPORT ORVCQIFCategory {
public:
    ORVCQIFCategory() = default;
    explicit ORVCQIFCategory(const QString& name) : m_name(name) {}

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    ORVCQIFCategoryType type() const { return m_type; }
    void setType(ORVCQIFCategoryType type) { m_type = type; }
    QString categoryDescription() const { return m_description; }
    void setCategoryDescription(const QString& description) { m_description = description; }
    bool taxRelatedFlag() const { return m_taxRelated; }
    void setTaxRelatedFlag(bool taxRelated) { m_taxRelated = taxRelated; }
    std::optional<qint64> taxReferenceNumber() const { return m_taxReferenceNumber; }
    void setTaxReferenceNumber(std::optional<qint64> number) { m_taxReferenceNumber = number; }

    // The text before the last colon; null for a top-level name.
    QString parentCategoryName() const;
    // The text after the last colon, or the whole name.
    QString childPartOfName() const;

private:
    QString m_name;
    ORVCQIFCategoryType m_type = ORVCQIFCategoryTypeNone;
    QString m_description;
    bool m_taxRelated = false;
    std::optional<qint64> m_taxReferenceNumber;
};

using ORVCQIFCategoryRef = std::shared_ptr<ORVCQIFCategory>;
Q_DECLARE_METATYPE(ORVCQIFCategoryRef)

// A class of a QIF file ("!Type:Class", or named after the "/" of a category text).
class ORVCQIFClass {
public:
    ORVCQIFClass() = default;
    explicit ORVCQIFClass(const QString& name) : m_name(name) {}

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString classDescription() const { return m_description; }
    void setClassDescription(const QString& description) { m_description = description; }

private:
    QString m_name;
    QString m_description;
};

using ORVCQIFClassRef = std::shared_ptr<ORVCQIFClass>;
Q_DECLARE_METATYPE(ORVCQIFClassRef)

// The category a transaction's or split's category value holds; null for a transfer or none.
inline ORVCQIFCategoryRef orvcQIFCategoryOf(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<ORVCQIFCategoryRef>() ? value.value<ORVCQIFCategoryRef>() : nullptr;
}

inline ORVCQIFClassRef orvcQIFClassOf(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<ORVCQIFClassRef>() ? value.value<ORVCQIFClassRef>() : nullptr;
}
