#pragma once
// One row of the list of existing accounts to link with an account: the account's icon, name and
// type name, whether it is ticked, and its id.
#include <QIcon>
#include <QString>

class ORVAccountSelection {
public:
    ORVAccountSelection() = default;
    ORVAccountSelection(QString accountID, QString name, QString accountType, QIcon image, bool selected)
        : m_accountID(std::move(accountID)), m_name(std::move(name)), m_accountType(std::move(accountType)), m_image(std::move(image)),
          m_selected(selected)
    {
    }

    const QString& accountID() const { return m_accountID; }
    void setAccountID(const QString& id) { m_accountID = id; }
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& accountType() const { return m_accountType; }
    void setAccountType(const QString& type) { m_accountType = type; }
    const QIcon& image() const { return m_image; }
    void setImage(const QIcon& image) { m_image = image; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

private:
    QString m_accountID;
    QString m_name;
    QString m_accountType;
    QIcon m_image;
    bool m_selected = false;
};
