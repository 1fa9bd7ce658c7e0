#pragma once

#include "shared/widgets/posoutlinedcard.h"

#include <QJsonObject>

class PosFilledButton;
class QLabel;

// One add-on of the store: its icon and state badge, name, short text and version, then for
// an enabled add-on the button of what it offers (when its code has one) and "Disable", for
// any other "Enable". A click elsewhere on the card asks for its details.
class AddonCard : public PosOutlinedCard
{
    Q_OBJECT

public:
    explicit AddonCard(const QJsonObject &item, QWidget *parent = nullptr);

    const QJsonObject &item() const { return m_item; }
    // The state badge's look for a state code: green for "active", grey for any other.
    static void styleBadge(QLabel *badge, const QString &stateCode);

signals:
    void opened();
    void primaryClicked(); // "Enable", or what an enabled add-on offers
    void disableClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintBadge();

    QJsonObject m_item;
    QLabel *m_icon;
    QLabel *m_badge;
    PosFilledButton *m_primary = nullptr;
    PosFilledButton *m_main;
};
