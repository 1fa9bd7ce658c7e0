#pragma once

#include "features/settings/settingscard.h"

#include <QJsonObject>
#include <QString>

class PosApi;
class PosFormField;
class PosPrimaryButton;
class PosSecretEdit;
class QLabel;
class QStackedWidget;

// "ربط متجر التطبيق": links the store to its merchant account in the customers' app. Linked,
// it names the merchant store; not linked, administrators get the login form and everyone
// else a note. The password is typed, sent in the one request and wiped once it is answered.
class MarketplaceLinkCard : public SettingsCard
{
    Q_OBJECT

public:
    MarketplaceLinkCard(PosApi *api, QWidget *parent = nullptr);

    // The "marketplace" object of the settings answer.
    void setMarketplace(const QJsonObject &marketplace);
    void setEditable(bool editable);

    void link();

    bool isLinked() const { return m_linked; }
    bool isLinking() const { return m_linking; }
    QString vendorName() const { return m_vendorName; }
    QString linkedText() const;

    // Said when an answer neither names a message nor reports the store as linked.
    static QString unconfirmedText();

private:
    void render();

    PosApi *m_api;
    QStackedWidget *m_state;
    QLabel *m_linkedBox;
    PosFormField *m_login;
    PosSecretEdit *m_password;
    PosPrimaryButton *m_button;
    QLabel *m_note;

    bool m_editable = false;
    bool m_linking = false;
    bool m_linked = false;
    QString m_vendorName;
};
