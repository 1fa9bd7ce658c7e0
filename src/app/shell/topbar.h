#pragma once

#include "shared/widgets/posaction.h"

#include <QColor>
#include <QList>
#include <QWidget>

class AccentPill;
class AuthProvider;
class BranchSelectorChip;
class ClampedLabel;
class PosFilledButton;
class PosIconButton;
class PosRegistry;
class QHBoxLayout;
class QLabel;

// The page-opening actions the shell gives the top bar. The first four are always given; the
// others only when the employee may open that page.
struct TopBarActions
{
    PosAction checkout;
    PosAction receiving;
    PosAction inventory;
    PosAction customers;
    PosAction employees;
    PosAction reports;
    PosAction settings;
};

// One quick action under the top bar's first line.
struct QuickAction
{
    QString icon;
    QString label;
    PosAction action;
    QColor accent;
};

// The bar above every page: the page title, the branch chip, the shift control, the
// notifications button and the signed-in employee, with a row of quick actions under them.
// Its first line adapts to the bar's own width: narrow below 560 pixels, very narrow below 420.
class TopBar : public QWidget
{
    Q_OBJECT

public:
    enum class Width { wide, narrow, veryNarrow };
    Q_ENUM(Width)

    static constexpr int narrowBelow = 560;
    static constexpr int veryNarrowBelow = 420;

    explicit TopBar(PosRegistry *registry, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    // Builds the quick actions again only when the set of given actions changed.
    void setActions(const TopBarActions &actions);

    Width widthClass() const { return m_width; }
    QList<AccentPill *> quickActionPills() const { return m_pills; }
    // Runs the quick action with that label; false when the bar has none.
    bool triggerQuickAction(const QString &label) const;

    // The shift control in its three shapes; one of them is shown.

signals:
    void openShiftRequested();
    void notificationCenterRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static QList<QuickAction> quickActions(const TopBarActions &actions);
    void render();
    // Colours kept by children, taken again from the theme.
    void refreshColors();
    void applyWidth();
    void openShift();
    void openNotifications();

    PosRegistry *m_registry;
    AuthProvider *m_auth;
    Width m_width = Width::wide;
    int m_actionSignature = -1;
    QList<QuickAction> m_actions;

    QHBoxLayout *m_firstLine;
    ClampedLabel *m_title;
    QWidget *m_chipSlot;
    BranchSelectorChip *m_chip;
    PosFilledButton *m_openShiftButton;
    PosIconButton *m_shiftIcon;
    AccentPill *m_openShiftPill;
    PosIconButton *m_bell;
    QWidget *m_employee;
    QLabel *m_employeeName;
    QLabel *m_employeeRole;
    QWidget *m_pillRow;
    QHBoxLayout *m_pillLayout;
    QList<AccentPill *> m_pills;
};
