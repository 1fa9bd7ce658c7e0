#pragma once

#include "shared/widgets/posdialog.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class QAbstractButton;

// "ما نوع عمل متجرك؟": the store's business type, one of the offered types. Forced when the
// catalogue cannot be shown without one: then there is no "إلغاء" and a tap outside does
// nothing. Hands back the chosen key on "حفظ والمتابعة", none otherwise.
class BusinessTypeDialog : public PosDialog
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 420;
    static constexpr int maxListHeight = 360;

    BusinessTypeDialog(QWidget *window,
                       const QList<QJsonObject> &types,
                       const QString &selected,
                       bool forced);

    QString selectedKey() const { return m_selected; }
    // Selects the choice of `key`, as a tap on it does.
    void select(const QString &key);
    QList<QAbstractButton *> choices() const { return m_choices; }

signals:
    // Once, as the dialog closes.
    void chosen(const std::optional<QString> &key);

private:
    void refresh();

    QString m_selected;
    QList<QAbstractButton *> m_choices;
};
