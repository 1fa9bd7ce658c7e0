#pragma once

#include <QWidget>

class PosIconButton;
class PosTextButton;
class QLabel;

// The bar across the top of the shell while the status poll has something to say: orange
// with a crossed-out cloud while offline (its text holds "OFFLINE"), green with a ticked cloud
// otherwise. Its close button asks for the banner to go.
class StatusBanner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 36;

    explicit StatusBanner(QWidget *parent = nullptr);

    // The look follows the text (isOfflineText) unless `warning` asks for the warning look.
    void setText(const QString &text, bool warning = false);
    QString text() const;
    // The look of a text: offline when it holds "OFFLINE" in Latin capitals.
    static bool isOfflineText(const QString &text);
    bool isOfflineLook() const { return m_offline; }
    // A button before the close button; an empty label hides it.
    void setAction(const QString &label);
    QString actionLabel() const;

signals:
    void closeRequested();
    void actionRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_offline = false;
    QLabel *m_icon;
    QLabel *m_text;
    PosTextButton *m_action;
    PosIconButton *m_close;
};
