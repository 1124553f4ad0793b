#include "BankServices/Directory/ORVCContentServiceDirectory.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

namespace {

const QString kOrganizationClass = QStringLiteral("ORVCContentServiceOrganization");
const QString kSiteClass = QStringLiteral("ORVCContentServiceSite");
const QString kContainerClass = QStringLiteral("ORVCContentServiceContainer");
const QString kDirectoryClass = QStringLiteral("ORVCContentServiceDatabase");

template <typename T>
QVariant directoryCoding(const std::shared_ptr<T>& object)
{
    return object ? QVariant::fromValue(orv::CodingRef(object)) : QVariant();
}

template <typename T>
std::shared_ptr<T> directoryObject(const QVariant& value)
{
    return std::dynamic_pointer_cast<T>(value.value<orv::CodingRef>());
}

// A map archived as a dictionary whose keys are the ids' decimal texts.
template <typename T>
QVariantMap directoryArchivedMap(const QMap<qint64, std::shared_ptr<T>>& map)
{
    QVariantMap archived;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        archived.insert(QString::number(it.key()), directoryCoding(it.value()));
    return archived;
}

template <typename T>
bool directoryDecodeMap(orv::KeyedUnarchiver& coder, const QString& key, const QString& className, QMap<qint64, std::shared_ptr<T>>& out)
{
    const QVariantMap archived = coder.decodeObjectOfClasses(key, {QStringLiteral("NSDictionary"), className}).toMap();
    if (coder.hasFailed())
        return false;
    out.clear();
    for (auto it = archived.cbegin(); it != archived.cend(); ++it) {
        bool isNumber = false;
        const qint64 identifier = it.key().toLongLong(&isNumber);
        if (const auto object = directoryObject<T>(it.value()); isNumber && object)
            out.insert(identifier, object);
    }
    return true;
}

QVariant directoryOptionalNumber(qint64 value)
{
    return QVariant::fromValue(value);
}

} // namespace

std::shared_ptr<ORVCContentServiceOrganization> ORVCContentServiceOrganization::organizationWithId(qint64 identifier, const QString& name)
{
    auto organization = std::make_shared<ORVCContentServiceOrganization>();
    organization->setIdentifier(identifier);
    organization->setName(name);
    return organization;
}

QMap<qint64, ORVCContentServiceSiteRef> ORVCContentServiceOrganization::sites() const
{
    QMap<qint64, ORVCContentServiceSiteRef> live;
    for (auto it = m_sites.cbegin(); it != m_sites.cend(); ++it)
        if (auto site = it.value().lock())
            live.insert(it.key(), site);
    return live;
}

QMap<qint64, ORVCContentServiceContainerRef> ORVCContentServiceOrganization::containers() const
{
    QMap<qint64, ORVCContentServiceContainerRef> live;
    for (auto it = m_containers.cbegin(); it != m_containers.cend(); ++it)
        if (auto container = it.value().lock())
            live.insert(it.key(), container);
    return live;
}

void ORVCContentServiceOrganization::registerSite(const ORVCContentServiceSiteRef& site)
{
    if (site)
        m_sites.insert(site->identifier(), site);
}

void ORVCContentServiceOrganization::registerContainer(const ORVCContentServiceContainerRef& container)
{
    if (container)
        m_containers.insert(container->identifier(), container);
}

void ORVCContentServiceOrganization::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(directoryOptionalNumber(m_identifier), QStringLiteral("identifier"));
    coder.encodeObject(m_name, QStringLiteral("name"));
}

bool ORVCContentServiceOrganization::initWithCoder(orv::KeyedUnarchiver& coder)
{
    m_identifier = coder.decodeObjectOfClasses(QStringLiteral("identifier"), {QStringLiteral("NSNumber")}).toLongLong();
    m_name = coder.decodeObjectOfClasses(QStringLiteral("name"), {QStringLiteral("NSString")}).toString();
    return !coder.hasFailed();
}

ORVCContentServiceSiteRef ORVCContentServiceSite::siteWithId(qint64 identifier, const QString& name)
{
    auto site = std::make_shared<ORVCContentServiceSite>();
    site->setIdentifier(identifier);
    site->setName(name);
    return site;
}

void ORVCContentServiceSite::setOrganization(const ORVCContentServiceOrganizationRef& organization)
{
    m_organization = organization;
    if (organization)
        organization->registerSite(shared_from_this());
}

QList<ORVCContentServiceContainerRef> ORVCContentServiceSite::contentContainers() const
{
    QList<ORVCContentServiceContainerRef> sorted = m_containers.values();
    std::stable_sort(sorted.begin(), sorted.end(), [](const ORVCContentServiceContainerRef& a, const ORVCContentServiceContainerRef& b) {
        return a->type() < b->type();
    });
    return sorted;
}

QString ORVCContentServiceSite::description() const
{
    return QStringLiteral("<ORVCContentServiceSite: 0x%1, name: %2, identifier: %3, url: %4>")
        .arg(QString::number(quintptr(this), 16), m_name)
        .arg(m_identifier)
        .arg(m_homeURL.toString());
}

void ORVCContentServiceSite::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(directoryOptionalNumber(m_identifier), QStringLiteral("identifier"));
    coder.encodeObject(m_name, QStringLiteral("name"));
    coder.encodeObject(directoryArchivedMap(m_containers), QStringLiteral("containers"));
    coder.encodeObject(directoryCoding(m_organization), QStringLiteral("organization"));
    coder.encodeObject(m_homeURL.isEmpty() ? QVariant() : QVariant(m_homeURL), QStringLiteral("homeURL"));
}

bool ORVCContentServiceSite::initWithCoder(orv::KeyedUnarchiver& coder)
{
    setIdentifier(coder.decodeObjectOfClasses(QStringLiteral("identifier"), {QStringLiteral("NSNumber")}).toLongLong());
    setName(coder.decodeObjectOfClasses(QStringLiteral("name"), {QStringLiteral("NSString")}).toString());
    if (!directoryDecodeMap(coder, QStringLiteral("containers"), kContainerClass, m_containers))
        return false;
    setOrganization(
        directoryObject<ORVCContentServiceOrganization>(coder.decodeObjectOfClasses(QStringLiteral("organization"), {kOrganizationClass})));
    setHomeURL(coder.decodeObjectOfClasses(QStringLiteral("homeURL"), {QStringLiteral("NSURL")}).toUrl());
    return !coder.hasFailed();
}

ORVCContentServiceContainerRef ORVCContentServiceContainer::containerWithId(qint64 identifier, const QString& name)
{
    auto container = std::make_shared<ORVCContentServiceContainer>();
    container->setIdentifier(identifier);
    container->setName(name);
    return container;
}

void ORVCContentServiceContainer::setOrganization(const ORVCContentServiceOrganizationRef& organization)
{
    m_organization = organization;
    if (organization)
        organization->registerContainer(shared_from_this());
}

QString ORVCContentServiceContainer::description() const
{
    return QStringLiteral("<ORVCContentServiceContainer: 0x%1, name: %2, type: %3, identifier: %4>")
        .arg(QString::number(quintptr(this), 16), m_name, m_type)
        .arg(m_identifier);
}

void ORVCContentServiceContainer::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(directoryOptionalNumber(m_identifier), QStringLiteral("identifier"));
    coder.encodeObject(m_name, QStringLiteral("name"));
    coder.encodeObject(m_type, QStringLiteral("type"));
    coder.encodeBool(m_beta, QStringLiteral("beta"));
    coder.encodeObject(directoryCoding(m_organization), QStringLiteral("organization"));
    coder.encodeWeakObject(directoryCoding(m_site.lock()), QStringLiteral("site"));
}

bool ORVCContentServiceContainer::initWithCoder(orv::KeyedUnarchiver& coder)
{
    setIdentifier(coder.decodeObjectOfClasses(QStringLiteral("identifier"), {QStringLiteral("NSNumber")}).toLongLong());
    setName(coder.decodeObjectOfClasses(QStringLiteral("name"), {QStringLiteral("NSString")}).toString());
    setType(coder.decodeObjectOfClasses(QStringLiteral("type"), {QStringLiteral("NSString")}).toString());
    setBeta(coder.decodeBool(QStringLiteral("beta")));
    setOrganization(
        directoryObject<ORVCContentServiceOrganization>(coder.decodeObjectOfClasses(QStringLiteral("organization"), {kOrganizationClass})));
    setSite(directoryObject<ORVCContentServiceSite>(coder.decodeWeakObjectOfClasses(QStringLiteral("site"), {kSiteClass})));
    return !coder.hasFailed();
}

void ORVCContentServiceDatabase::addContentService(const ORVCContentService& service)
{
    if (m_containers.contains(service.identifier()))
        return;
    auto container = ORVCContentServiceContainer::containerWithId(service.identifier(), service.name());
    container->setType(service.containerType());
    container->setBeta(service.beta());

    ORVCContentServiceOrganizationRef organization = m_organizations.value(service.organizationId());
    if (!organization) {
        organization = ORVCContentServiceOrganization::organizationWithId(service.organizationId(), service.organizationName());
        m_organizations.insert(organization->identifier(), organization);
    }
    ORVCContentServiceSiteRef site = m_sites.value(service.siteId());
    if (!site) {
        site = ORVCContentServiceSite::siteWithId(service.siteId(), service.siteName());
        site->setHomeURL(service.homeURL());
        site->setOrganization(organization);
        m_sites.insert(site->identifier(), site);
    }
    container->setOrganization(organization);
    container->setSite(site);
    site->containers().insert(container->identifier(), container);
    m_containers.insert(container->identifier(), container);
}

void ORVCContentServiceDatabase::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(directoryArchivedMap(m_organizations), QStringLiteral("organizations"));
    coder.encodeObject(directoryArchivedMap(m_sites), QStringLiteral("sites"));
    coder.encodeObject(directoryArchivedMap(m_containers), QStringLiteral("containers"));
}

bool ORVCContentServiceDatabase::initWithCoder(orv::KeyedUnarchiver& coder)
{
    return directoryDecodeMap(coder, QStringLiteral("organizations"), kOrganizationClass, m_organizations)
        && directoryDecodeMap(coder, QStringLiteral("sites"), kSiteClass, m_sites)
        && directoryDecodeMap(coder, QStringLiteral("containers"), kContainerClass, m_containers);
}

void ORVCContentServiceDatabase::registerClassesWithUnarchiver(orv::KeyedUnarchiver& unarchiver)
{
    const auto registerTwoStep = [&unarchiver](const QString& name, auto make) {
        unarchiver.registerClass(
            name, [make] { return QVariant::fromValue(orv::CodingRef(make())); },
            [](orv::KeyedUnarchiver& coder, const QVariant& object) {
                using Made = typename decltype(make())::element_type;
                const auto typed = directoryObject<Made>(object);
                return typed && typed->initWithCoder(coder);
            });
    };
    registerTwoStep(kOrganizationClass, [] { return std::make_shared<ORVCContentServiceOrganization>(); });
    registerTwoStep(kSiteClass, [] { return std::make_shared<ORVCContentServiceSite>(); });
    registerTwoStep(kContainerClass, [] { return std::make_shared<ORVCContentServiceContainer>(); });
    registerTwoStep(kDirectoryClass, [] { return std::make_shared<ORVCContentServiceDatabase>(); });
}
