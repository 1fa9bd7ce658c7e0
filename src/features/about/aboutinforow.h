#pragma once

#include <QWidget>

#include <functional>

class QLabel;

// One line of the developer card: an icon in a light 36 × 36 tile, a small grey label above
// the value. With an action the value is a blue underlined link, an open-in-new mark ends
// the line and a tap anywhere on it runs the action; without one the line is inert.
class AboutInfoRow : public QWidget
{
    Q_OBJECT

public:
    AboutInfoRow(const QString &icon,
                 const QString &label,
                 const QString &value,
                 QWidget *parent = nullptr);

    // An empty action makes the line inert.
    void setAction(std::function<void()> action);
    bool hasAction() const { return bool(m_action); }
    QString value() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void render();

    QLabel *m_value;
    QLabel *m_open;
    std::function<void()> m_action;
};
