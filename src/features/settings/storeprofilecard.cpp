/*
 * Edits the store's name, address, description and logo on one card and sends them in a single
 * request. The setters and the logo steps change fields and then call render(), which derives what
 * is shown and allowed from those fields. A logo change waits as either a picked path or a removal
 * flag: setting one clears the other, so a save carries at most one of them. save() gathers the
 * form, and the answer arrives later in one of two handlers, both of which release m_saving. The
 * owner must call setEditable() and setSaveAllowed() before anything can be saved, as both start
 * off.
 */
#include "features/settings/storeprofilecard.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/utils/posrow.h"
#include "features/settings/logobox.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/postextstyles.h"
#include "state/authprovider.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

StoreProfileCard::StoreProfileCard(PosApi *api,
                                   AuthProvider *auth,
                                   PosImageLoader *images,
                                   QWidget *parent)
    : SettingsCard(QStringLiteral("بيانات المتجر"),
                   QStringLiteral("تظهر في أعلى القائمة الجانبية ومع الإيصالات"),
                   parent)
    , m_api(api)
    , m_auth(auth)
    , m_logo(new LogoBox(images))
    , m_name(new PosFormField(QStringLiteral("اسم المتجر")))
    , m_address(new PosFormField(QStringLiteral("العنوان")))
    , m_description(new QPlainTextEdit)
    , m_save(
          new PosPrimaryButton(QStringLiteral("حفظ بيانات المتجر"), QStringLiteral("storefront")))
    , m_note(new QLabel(QStringLiteral("تعديل بيانات المتجر متاح لمدير المتجر فقط")))
{
    setObjectName(QStringLiteral("storeProfileCard"));
    m_name->lineEdit()->setObjectName(QStringLiteral("storeNameField"));
    m_address->lineEdit()->setObjectName(QStringLiteral("storeAddressField"));
    m_name->setObjectName(QStringLiteral("storeNameFormField"));
    m_address->setObjectName(QStringLiteral("storeAddressFormField"));
    m_description->setObjectName(QStringLiteral("storeDescriptionField"));
    m_save->setObjectName(QStringLiteral("storeProfileSave"));
    m_note->setObjectName(QStringLiteral("storeProfileNote"));

    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(m_logo, 0, Qt::AlignTop);
    auto *fields = new QVBoxLayout;
    fields->setSpacing(10);
    fields->addWidget(m_name);
    fields->addWidget(m_address);
    top->addLayout(fields, 1);
    column()->addLayout(top);

    // Up to three lines of description.
    auto *description = new PosFormField(QStringLiteral("الوصف"), m_description, this);
    // The form field wraps a plain text edit here instead of a line edit, so it is given its own
    // way to read the text.
    description->setTextReader([this] { return m_description->toPlainText(); });
    // Measured in the font in force now: a line spacing of 18 pixels gives 18 * 3 + 20 = 74. The
    // height is fixed, so a later change of font does not adjust it.
    const int line = m_description->fontMetrics().lineSpacing();
    m_description->setFixedHeight(line * 3 + 20);
    column()->addWidget(description);

    column()->addWidget(m_save);
    m_note->setFont(PosTextStyles::smallBody(600));
    m_note->setProperty("posVariant", QStringLiteral("muted"));
    column()->addWidget(m_note);

    m_save->setOnPressed(this, [this] { save(); });
    connect(m_logo, &LogoBox::pickRequested, this, &StoreProfileCard::pickLogo);
    connect(m_logo, &LogoBox::removeRequested, this, &StoreProfileCard::removeLogo);
    // With both flags still false this first pass gives the read-only look: fields disabled, save
    // button hidden, note visible.
    render();
}

// Overwrites whatever is typed in the three fields, so unsaved edits are lost when it is called.
void StoreProfileCard::setProfile(const QJsonObject &pharmacy)
{
    QString name = PosRow::text(pharmacy, QLatin1String("name"));
    if (name.isEmpty())
        name = m_auth->pharmacyName();
    m_name->lineEdit()->setText(name);
    m_address->lineEdit()->setText(PosRow::text(pharmacy, QLatin1String("address")));
    m_description->setPlainText(PosRow::text(pharmacy, QLatin1String("description")));
    m_logoUrl = PosRow::text(pharmacy, QLatin1String("logo"));
    m_pickedPath.clear();
    m_removeLogo = false;
    render();
}

void StoreProfileCard::setEditable(bool editable)
{
    m_editable = editable;
    render();
}

void StoreProfileCard::setSaveAllowed(bool allowed)
{
    m_saveAllowed = allowed;
    render();
}

// Can be called at any time and repeatedly. It leaves the typed texts alone, so edits survive a
// change of rights or a failed save.
void StoreProfileCard::render()
{
    m_name->lineEdit()->setEnabled(m_editable);
    m_address->lineEdit()->setEnabled(m_editable);
    m_description->setEnabled(m_editable);
    m_save->setVisible(m_editable);
    m_note->setVisible(!m_editable);
    m_save->setLoading(m_saving);
    m_save->setText(m_saving ? QStringLiteral("جارٍ الحفظ...")
                             : QStringLiteral("حفظ بيانات المتجر"));
    m_save->setEnabled(m_saveAllowed && !m_saving);
    const bool removable = m_editable && (!m_logoUrl.isEmpty() || !m_pickedPath.isEmpty());
    // A pending removal only blanks the URL handed to the logo box; m_logoUrl keeps the server's
    // value, so picking an image afterwards passes it again.
    m_logo->setState(m_removeLogo ? QString() : m_logoUrl, m_pickedPath, m_editable, removable);
}

void StoreProfileCard::pickLogo()
{
    if (!m_editable)
        return;
    // open() returns at once, so the dialog lives on the heap and deletes itself on closing. The
    // choice comes back through fileSelected; a cancelled dialog emits nothing and the earlier
    // choice stays.
    auto *dialog = new QFileDialog(window(), QStringLiteral("شعار المتجر"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("الصور (*.bmp *.gif *.jpeg *.jpg *.png)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &StoreProfileCard::setPickedLogo);
    dialog->open();
}

void StoreProfileCard::setPickedLogo(const QString &path)
{
    // An empty path is no choice: it must not drop an image picked before or cancel a pending
    // removal.
    if (path.isEmpty())
        return;
    m_pickedPath = path;
    m_removeLogo = false;
    render();
}

// Nothing reaches the server here; the flag waits for the next save.
void StoreProfileCard::removeLogo()
{
    m_pickedPath.clear();
    m_removeLogo = true;
    render();
}

void StoreProfileCard::save()
{
    // The first test keeps a second press from sending the form twice while an answer is pending.
    if (m_saving || !m_saveAllowed)
        return;
    const QString name = m_name->text().trimmed();
    // The name is tested after trimming, so one made only of spaces is refused too. This happens
    // before m_saving is set, which leaves the form ready for another try.
    if (name.isEmpty()) {
        PosMessageBar::show(this, QStringLiteral("اسم المتجر مطلوب"));
        return;
    }
    m_saving = true;
    render();
    PosPharmacyProfile profile;
    profile.name = name;
    profile.address = m_address->text().trimmed();
    profile.description = m_description->toPlainText().trimmed();
    profile.logoPath = m_pickedPath;
    profile.removeLogo = m_removeLogo;
    m_api->updatePharmacyProfile(profile).then(
        this,
        PosAccept::unlessRefused(QStringLiteral("تعذر حفظ بيانات المتجر")),
        [this](const PosAnswer &envelope) {
            // An accepted answer without a "pharmacy" object still counts as saved; the provider's
            // profile and m_logoUrl then stay as they were.
            const QJsonObject data = envelope.dataObject().value_or(QJsonObject());
            const QJsonObject pharmacy = data.value(QStringLiteral("pharmacy")).toObject();
            if (!pharmacy.isEmpty()) {
                m_auth->applyPharmacyProfile(pharmacy);
                m_logoUrl = PosRow::text(pharmacy, QLatin1String("logo"));
            }
            // The request carried these choices, so they are dropped; kept, they would be sent
            // again with the next save.
            m_pickedPath.clear();
            m_removeLogo = false;
            m_saving = false;
            render();
            PosMessageBar::show(this, QStringLiteral("تم حفظ بيانات المتجر"));
        },
        [this](const PosApiError &error) {
            // The picked image and the removal stay, so saving again sends them again; a form
            // whose answer was lost may have been saved, which the user is told first. A
            // refusal saved nothing.
            m_saving = false;
            render();
            // A lost answer and a refusal get their own text; every other failure gets the general
            // message.
            PosMessageBar::show(this,
                                error.kind() == PosErrorKind::droppedAfterSend || error.isRefusal()
                                    ? PosErrorText::of(error)
                                    : QStringLiteral("تعذر حفظ بيانات المتجر"));
        });
}
