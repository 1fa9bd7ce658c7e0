#pragma once

#include "features/auth/pindialog.h"

#include <QPointer>
#include <QWidget>

class AuthProvider;

class AuthProvider;
class QLabel;
class QProgressBar;
class QVariantAnimation;
class RoleButton;

// What the window shows while nobody is signed in: two role buttons, each asking for a PIN
// and signing in with that role.
class LockScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LockScreen(AuthProvider *auth, QWidget *parent = nullptr);
    ~LockScreen() override;

    // The PIN dialog while one is open.
    PinDialog *pinDialog() const { return m_dialog; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void askPin(const QString &role, const QString &dialogTitle, const QColor &color);
    void signIn(const QString &pin, const QString &role);

    AuthProvider *m_auth;
    RoleButton *m_cashier;
    RoleButton *m_owner;
    QLabel *m_serverNotice;
    QProgressBar *m_busyBar;
    QWidget *m_veil;
    QVariantAnimation *m_enter;
    QPointer<PinDialog> m_dialog;
};
