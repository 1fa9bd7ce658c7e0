#pragma once

#include <QWidget>

class PosPrimaryButton;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class SupportChatState;

// A new ticket: the store and owner as the server knows them, the category menu, the text
// and the send button.
class SupportComposeView : public QWidget
{
    Q_OBJECT

public:
    explicit SupportComposeView(SupportChatState *state, QWidget *parent = nullptr);

    void render();

    QString pharmacyText() const;
    QString ownerText() const;

private:
    SupportChatState *m_state;
    QWidget *m_pharmacy;
    QWidget *m_owner;
    QComboBox *m_categoryMenu;
    QPlainTextEdit *m_body;
    PosPrimaryButton *m_send;
    QString m_menuIdentity;
};
