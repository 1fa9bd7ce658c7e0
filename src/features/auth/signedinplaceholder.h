#pragma once

#include <QWidget>

class AuthProvider;
class PosRegistry;
class QLabel;
class QPushButton;

// The signed-in side of the start gate until the workspace shell takes its place: who is
// signed in, and a way to sign out.
class SignedInPlaceholder : public QWidget
{
    Q_OBJECT

public:
    explicit SignedInPlaceholder(PosRegistry *registry, QWidget *parent = nullptr);

    QPushButton *signOutButton() const { return m_signOut; }

private:
    void render();

    AuthProvider *m_auth;
    QLabel *m_name;
    QPushButton *m_signOut;
};
