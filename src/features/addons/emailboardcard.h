#pragma once

#include "shared/widgets/posoutlinedcard.h"

#include <QJsonObject>
#include <QList>

class EmailHubState;
class QLabel;

// The e-mail hub's board, "لوحة البريد": the sending figures, the last e-mail, and
// "عرض السجل", which reads the log and shows it in a dialog.
class EmailBoardCard : public PosOutlinedCard
{
    Q_OBJECT

public:
    explicit EmailBoardCard(EmailHubState *state, QWidget *parent = nullptr);

private:
    void showLogs(const QList<QJsonObject> &rows);
    void render();

    EmailHubState *m_state;
    QLabel *m_figures;
    QLabel *m_lastEmail;
};
