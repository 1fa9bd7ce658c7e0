#pragma once

#include "core/api/poscallslot.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class AddonCard;
class AuthProvider;
class BranchProvider;
class PosApi;
class PosChip;
class PosIconButton;
class PosPanelDialog;
class PosSpinner;
class QGridLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;

// "متجر الإضافات": the add-on services the server offers, filtered by state, one card each.
// An add-on is enabled by anyone who reaches the page, stopped by administrators only after a
// confirmation; an enabled one opens what it offers: a hub over the page (backups, the AI
// assistant) or a page of the shell (branches, smart reports). Every catalogue load reloads
// the branch scope too, so switching the multi-branch service reaches the shell at once. A hub
// closed with its own button reloads the catalogue. Store-wide: no branch is sent.
class AddonsScreen : public QWidget
{
    Q_OBJECT

public:
    AddonsScreen(PosApi *api,
                 AuthProvider *auth,
                 BranchProvider *branches,
                 QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    QString errorText() const { return m_error; }
    const QList<QJsonObject> &items() const { return m_items; }
    QString filter() const { return m_filter; }
    void setFilter(const QString &key);
    // The cards shown now, in order.
    QList<AddonCard *> cards() const;
    bool isEmptyShown() const;
    const QList<PosChip *> &filterChips() const { return m_chips; }

    void load();
    // Enables the add-on, or opens what an enabled one offers.
    void requestEnable(const QJsonObject &item);
    // Stops the add-on after confirmation; administrators only.
    void confirmDisable(const QJsonObject &item);
    // Stops the add-on (what a confirmed stop runs).
    void disable(const QString &code);
    void openDetails(const QJsonObject &item);

private:
    void reload(std::function<void()> done);
    void takeCatalogue(const QJsonObject &answer, const std::function<void()> &done);
    void showCatalogue(const QList<QJsonObject> &items,
                       const QString &error,
                       const std::function<void()> &done);
    void syncSideEffects(const QString &code, std::function<void()> done);
    void afterEnable(const QString &code, const QJsonObject &data);
    void openHub(const QString &code, bool startOnSettings = false);
    void watchHub(PosPanelDialog *hub);
    void openShellPage(const QString &label);
    void render();

    PosApi *m_api;
    AuthProvider *m_auth;
    BranchProvider *m_branches;

    QList<QJsonObject> m_items;
    QSet<QString> m_pending; // codes whose enable or stop is on its way
    bool m_loading = true;
    QString m_error;
    QString m_filter = QStringLiteral("all");
    PosCallSlot m_load; // the catalogue, then the branch scope

    PosIconButton *m_refresh;
    QList<PosChip *> m_chips;
    QStackedWidget *m_stack;
    PosSpinner *m_spinner;
    QLabel *m_errorLabel;
    QLabel *m_emptyLabel;
    QScrollArea *m_scroll;
    QWidget *m_grid;
};
