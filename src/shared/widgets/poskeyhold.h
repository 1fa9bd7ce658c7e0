#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

// Keeps the keys that reach `area`'s window while nothing in it has the focus (a page still
// being made after the sign-in), and those that follow them until the release wherever they
// go, and hands them, in order and with the times they were pressed at, to the widget that has
// the focus inside `area` once released: a scan typed in that moment is neither lost nor
// scrambled. Keys that find no focus inside `area` at the release are dropped.
class PosKeyHold : public QObject
{
public:
    // More than a few scans' worth is no longer a scan: the oldest go first.
    static constexpr int maxKeys = 128;

    explicit PosKeyHold(QWidget *area);
    ~PosKeyHold() override;

    void hold();
    void release();
    bool holding() const { return m_holding; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_area;
    std::vector<std::unique_ptr<QKeyEvent>> m_keys;
    bool m_holding = false;
};
