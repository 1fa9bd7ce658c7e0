#pragma once

#include "state/smartreportsprovider.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class AuthProvider;
class BranchProvider;
class PosApi;
class PosChip;
class PosChoiceChips;
class SmartReportsProvider;
class PosIconButton;
class PosPrimaryButton;
class PosPageContext;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class SmartPeriodBar;

// "التقارير الذكية": the smart reports of the shared smart-report state. A period (four fixed
// ones or a range of days), an administrator's switch between the current branch and all
// branches, the summary and six sections, alerts that open their section, the AI summary on
// request, the report exported as HTML and opened with the system's handler, and the report
// sent by e-mail. The page keeps nothing of its own: it draws the state whenever the state,
// the sign-in or the branch scope notify, so coming back to it shows the same period, section
// and data at once.
class SmartReportsHubScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int wideFrom = 720;

    SmartReportsHubScreen(PosPageContext *pageContext,
                          SmartReportsProvider *state,
                          QWidget *parent = nullptr);
    ~SmartReportsHubScreen() override;

    // What the body shows now.
    enum class Body { waiting, loading, error, section };
    Body body() const;
    QWidget *currentBody() const;
    QString errorText() const;

    QString subtitle() const;

    // The section an alert's code opens.
    static SmartReportSection sectionForAlert(const QString &code);
    static QString sectionKey(SmartReportSection section);

    // The steps behind the controls, so tests and the shell can run them directly.
    void pickCustomPeriod();
    void openAlert(const QJsonObject &alert);
    void exportPdf();
    void share(const QString &choice);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QHBoxLayout *buildHeader();
    void buildShareButton();
    void buildFilters(QVBoxLayout *column);
    void buildErrorPage();

    struct CachedBody
    {
        QString key;
        QPointer<QWidget> widget;
    };

    void render();
    void renderHeader();
    void renderBody();
    void renderAiCard();
    void showSection(SmartReportSection section,
                     const QString &key,
                     const std::function<QWidget *()> &build);
    void toggleAllBranches();
    void writeExport(const QString &html);
    void setSharing(bool sharing);

    SmartReportsProvider *m_state;
    AuthProvider *m_auth;
    BranchProvider *m_branches;
    PosApi *m_api;

    QStackedWidget *m_root;
    QLabel *m_title;
    QLabel *m_subtitle;
    PosIconButton *m_refresh;
    PosPrimaryButton *m_exportWide;
    PosPrimaryButton *m_exportNarrow;
    QToolButton *m_share;
    QMenu *m_shareMenu;
    SmartPeriodBar *m_periodBar;
    QWidget *m_branchRow;
    PosChip *m_branchFilter;
    PosChoiceChips *m_sections;
    bool m_sectionsWithBranches = false;
    QStackedWidget *m_body;
    QWidget *m_loadingPage;
    QWidget *m_errorPage;
    QLabel *m_errorText;
    QHash<int, CachedBody> m_bodies;
    QPointer<QWidget> m_aiSlot;
    QString m_aiKey;
    bool m_sharing = false;
};
