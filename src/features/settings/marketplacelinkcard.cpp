#include "features/settings/marketplacelinkcard.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/utils/postext.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/possecretedit.h"
#include "shared/widgets/postextstyles.h"
#include "shared/widgets/posthemedsheet.h"
#include "state/branchprovider.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

enum LinkCardPage { linkedPage, editPage, notePage };

} // namespace

MarketplaceLinkCard::MarketplaceLinkCard(PosApi *api, QWidget *parent)
    : SettingsCard(QStringLiteral("ربط متجر التطبيق"),
                   QStringLiteral("عند الربط: المنتجات التي تفعّلها في الكاشير تظهر تلقائياً في "
                                  "صفحة متجرك بتطبيق العميل، والمبيعات من التطبيق تُخصم من "
                                  "مخزون الكاشير."),
                   parent)
    , m_api(api)
    , m_state(new QStackedWidget)
    , m_linkedBox(new QLabel)
    , m_login(new PosFormField(QStringLiteral("بريد أو هاتف حساب التاجر")))
    , m_password(new PosSecretEdit)
    , m_button(new PosPrimaryButton(QStringLiteral("ربط بحساب التاجر"), QStringLiteral("link")))
    , m_note(new QLabel(QStringLiteral("الربط متاح لمدير المتجر فقط")))
{
    m_login->setObjectName(QStringLiteral("merchantLogin"));
    setObjectName(QStringLiteral("marketplaceLinkCard"));
    m_login->lineEdit()->setObjectName(QStringLiteral("merchantLoginField"));
    m_password->setObjectName(QStringLiteral("merchantPasswordField"));
    m_button->setObjectName(QStringLiteral("merchantLinkButton"));
    m_note->setObjectName(QStringLiteral("merchantLinkNote"));
    m_linkedBox->setObjectName(QStringLiteral("merchantLinkedBox"));

    m_linkedBox->setWordWrap(true);
    m_linkedBox->setFont(PosTextStyles::body(700));
    m_linkedBox->setContentsMargins(14, 12, 14, 12);
    PosThemedSheet::apply(m_linkedBox,
                          QStringLiteral("background: %1; color: %2; border-radius: 12px;"),
                          {&PosColors::greenTint, &PosColors::brandText});
    m_state->addWidget(m_linkedBox);

    auto *form = new QWidget;
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(10);
    m_login->lineEdit()->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhPreferLatin);
    m_login->lineEdit()->setPlaceholderText(QStringLiteral("07701234567 أو merchant@example.com"));
    m_login->lineEdit()->setLayoutDirection(Qt::LeftToRight);
    formColumn->addWidget(m_login);
    formColumn->addWidget(new PosFormField(QStringLiteral("كلمة المرور"), m_password, form));
    formColumn->addWidget(m_button);
    m_state->addWidget(form);

    m_note->setFont(PosTextStyles::smallBody(600));
    m_note->setProperty("posVariant", QStringLiteral("muted"));
    m_state->addWidget(m_note);
    column()->addWidget(m_state);

    m_button->setOnPressed(this, [this] { link(); });
    connect(m_password, &QLineEdit::returnPressed, this, &MarketplaceLinkCard::link);
    render();
}

QString MarketplaceLinkCard::unconfirmedText()
{
    return QStringLiteral("لم يؤكد الخادم الربط، تحقق من البيانات وحاول مرة أخرى");
}

QString MarketplaceLinkCard::linkedText() const
{
    return QStringLiteral("مرتبط بمتجر: ")
           + (m_vendorName.isEmpty() ? QStringLiteral("—") : m_vendorName);
}

void MarketplaceLinkCard::setMarketplace(const QJsonObject &marketplace)
{
    const QJsonValue linked = marketplace.value(QStringLiteral("linked"));
    m_linked = linked.isBool() && linked.toBool();
    m_vendorName = posText(marketplace.value(QStringLiteral("vendor_name"))).value_or(QString());
    render();
}

void MarketplaceLinkCard::setEditable(bool editable)
{
    m_editable = editable;
    render();
}

void MarketplaceLinkCard::render()
{
    m_linkedBox->setText(linkedText());
    m_state->setCurrentIndex(m_linked ? linkedPage : m_editable ? editPage : notePage);
    // The stack takes the height of the page shown, not of its tallest page.
    for (int i = 0; i < m_state->count(); ++i) {
        m_state->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                          i == m_state->currentIndex() ? QSizePolicy::Preferred
                                                                       : QSizePolicy::Ignored);
    }
    // The layout sizes the stack again; adjustSize() would shrink it to the width a wrapped
    // text asks for (about 190) until something else lays the card out.
    m_state->updateGeometry();
    m_button->setLoading(m_linking);
    m_button->setText(m_linking ? QStringLiteral("جارٍ الربط...")
                                : QStringLiteral("ربط بحساب التاجر"));
}

void MarketplaceLinkCard::link()
{
    if (m_linking || !m_editable || m_linked)
        return;
    const QString login = m_login->text().trimmed();
    // The password goes as typed: spaces may belong to it.
    const QString password = m_password->text();
    if (login.isEmpty() || password.isEmpty()) {
        PosMessageBar::show(this, QStringLiteral("أدخل بريد أو هاتف حساب التاجر مع كلمة المرور"));
        return;
    }
    m_linking = true;
    render();
    m_api->linkMarketplace(login, password)
        .then(
            this,
            // A refused link is a failed one: the card keeps its state and the password stays
            // for another try.
            PosAccept::unlessRefused(unconfirmedText()),
            [this](const PosAnswer &envelope) {
                const QJsonObject data = envelope.dataObject().value_or(QJsonObject());
                setMarketplace(data.value(QStringLiteral("marketplace")).toObject());
                m_password->wipe();
                m_linking = false;
                render();
                // Only the server's words or its report of a link may say it worked.
                const std::optional<QString> message = envelope.message();
                if (message)
                    PosMessageBar::show(this, *message);
                else
                    PosMessageBar::show(
                        this, m_linked ? QStringLiteral("تم الربط بنجاح") : unconfirmedText());
            },
            [this](const PosApiError &error) {
                m_linking = false;
                render();
                PosMessageBar::show(this, BranchProvider::friendlyError(error));
            });
}
