/*
 * Shows the employee's name above a sign-out button, both centred, and takes everything from the
 * auth provider. The constructor builds the widgets and ties the provider's changed signal to
 * render(), which rewrites the name; the button calls logout() on the same provider.
 */
#include "features/auth/signedinplaceholder.h"

#include "app/posregistry.h"
#include "core/theme/postheme.h"
#include "features/auth/authlook.h"
#include "features/auth/authprovider.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SignedInPlaceholder::SignedInPlaceholder(PosRegistry *registry, QWidget *parent)
    : QWidget(parent)
    , m_auth(registry->auth())
{
    setObjectName(QStringLiteral("signedInPage"));
    setAutoFillBackground(true);

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("signedInName"));
    m_name->setFont(AuthLook::font(22, QFont::Black));
    m_name->setAlignment(Qt::AlignCenter);

    m_signOut = new QPushButton(QStringLiteral("تسجيل الخروج"), this);
    m_signOut->setObjectName(QStringLiteral("signOutButton"));
    m_signOut->setFont(AuthLook::font(14, QFont::Bold));
    m_signOut->setCursor(Qt::PointingHandCursor);
    m_signOut->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                                            "border-radius:12px;padding:10px 28px;}")
                                 .arg(PosTheme::colors().brand.name()));

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_name);
    layout->addSpacing(16);
    layout->addWidget(m_signOut, 0, Qt::AlignCenter);
    layout->addStretch();

    connect(m_signOut, &QPushButton::clicked, this, [this] {
        // Disabled before logout() is called, so a second click cannot start another sign-out
        // while the first is on its way.
        m_signOut->setEnabled(false);
        AuthLook::notify(this, AuthLook::Outcome::warning, QStringLiteral("جاري تسجيل الخروج..."));
        m_auth->logout();
    });
    connect(m_auth, &AuthProvider::changed, this, &SignedInPlaceholder::render);
    // The signal reports only later changes, so the name already known is filled in here.
    render();
}

void SignedInPlaceholder::render()
{
    // A missing name, or one that is not a string, becomes an empty string and leaves the label
    // blank.
    m_name->setText(m_auth->employee().value(QStringLiteral("name")).toString());
}
