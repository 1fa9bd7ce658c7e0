#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// One group of the settings page: a white card (in both modes, its content in the light
// look) with its heading, an optional grey note under it and a column for the group's
// controls, 12 apart. It paints its own shadow inside its margins rather than through a
// graphics effect, so the buttons on it keep their own raised shadows (effects do not nest).
class SettingsCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int radius = 18;

    SettingsCard(const QString &heading, const QString &note, QWidget *parent = nullptr);

    // The room around the card that its shadow takes.
    static QMargins shadowRoom();

    QVBoxLayout *column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF box() const;

    QLabel *m_heading;
    QVBoxLayout *m_column;
};
