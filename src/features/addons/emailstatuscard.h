#pragma once

#include "shared/widgets/posoutlinedcard.h"

#include <QColor>
#include <QString>

class EmailHubState;
class QLabel;

// The e-mail hub's first card: the service's state with its dot, and when it was last tested.
class EmailStatusCard : public PosOutlinedCard
{
    Q_OBJECT

public:
    explicit EmailStatusCard(EmailHubState *state, QWidget *parent = nullptr);

    // The label and dot colour of a service state ("connected", "failed", ...).
    static QString statusLabelOf(const QString &status);
    static QColor statusColorOf(const QString &status);

private:
    void render();

    EmailHubState *m_state;
    QLabel *m_statusDot;
    QLabel *m_statusLabel;
    QLabel *m_lastTest;
};
