#pragma once

#include "features/settings/settingscard.h"

#include <QJsonObject>
#include <QString>

class AuthProvider;
class LogoBox;
class PosApi;
class PosFormField;
class PosImageLoader;
class PosPrimaryButton;
class QLabel;
class QPlainTextEdit;

// "بيانات المتجر": the store's name, address, description and logo, shown at the top of the
// side bar and on the receipts. Administrators edit and save them (one multipart request,
// with the picked image or the request to remove the logo); everyone else reads them.
class StoreProfileCard : public SettingsCard
{
    Q_OBJECT

public:
    StoreProfileCard(PosApi *api,
                     AuthProvider *auth,
                     PosImageLoader *images,
                     QWidget *parent = nullptr);

    // The "pharmacy" object of the settings answer; a missing name falls back to the bound
    // store's. Forgets a picked image and a pending removal.
    void setProfile(const QJsonObject &pharmacy);
    void setEditable(bool editable);
    // The save stays off until the store's values have been read, so the start values never
    // overwrite them.
    void setSaveAllowed(bool allowed);

    // The steps behind the controls.
    void save();
    void pickLogo();
    // A picture chosen in the file dialog (or by a test): shown at once, sent by the next save.
    void setPickedLogo(const QString &path);
    void removeLogo();

    bool isSaving() const { return m_saving; }
    QString logoUrl() const { return m_logoUrl; }
    QString pickedLogoPath() const { return m_pickedPath; }
    bool removeLogoRequested() const { return m_removeLogo; }

private:
    void render();

    PosApi *m_api;
    AuthProvider *m_auth;
    LogoBox *m_logo;
    PosFormField *m_name;
    PosFormField *m_address;
    QPlainTextEdit *m_description;
    PosPrimaryButton *m_save;
    QLabel *m_note;

    bool m_editable = false;
    bool m_saveAllowed = false;
    bool m_saving = false;
    QString m_logoUrl;
    QString m_pickedPath;
    bool m_removeLogo = false;
};
