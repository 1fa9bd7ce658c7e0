#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class PosFilledButton;
class PosOutlinedButton;
class PosSwitch;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class WhatsAppHubState;

// The WhatsApp hub's first tab, "الاتصال": the link's status card, the QR code while the
// server waits for it to be scanned, the connection actions, and the sending preferences
// (the owner's phone and one switch per event type).
class WhatsAppConnectionTab : public QWidget
{
    Q_OBJECT

public:
    static constexpr int qrBoxSide = 260;

    explicit WhatsAppConnectionTab(WhatsAppHubState *state, QWidget *parent = nullptr);

    // The switch of an event code, null when there is none.
    PosSwitch *toggleSwitch(const QString &code) const;

    // The QR image of a data URL: the Base64 after its last comma, decoded strictly; none when
    // the text is not such an image.
    static std::optional<QImage> qrImage(const QString &dataUrl);

private:
    // The tab's blocks, in their order.
    QWidget *statusCard();
    QWidget *qrBlock();
    QWidget *actions();
    // The heading, the phone field, the switches and their save button.
    void addPreferences(QVBoxLayout *column);
    void askDisconnect();
    void rebuildSwitches();
    void render();

    WhatsAppHubState *m_state;
    QLabel *m_statusDot;
    QLabel *m_statusLabel;
    QWidget *m_infoRows;
    QList<QLabel *> m_infoValues;
    QLabel *m_lastError;
    QWidget *m_qrBlock;
    QLabel *m_qrImage;
    PosFilledButton *m_connect;
    PosOutlinedButton *m_newQr;
    PosOutlinedButton *m_reconnect;
    PosOutlinedButton *m_disconnect;
    QLineEdit *m_phone;
    QVBoxLayout *m_switches;
    QHash<QString, PosSwitch *> m_switchByCode;
    QStringList m_switchCodes;
    PosFilledButton *m_savePreferences;
};
