#pragma once

#include <QJsonObject>
#include <QWidget>

#include <optional>

class BranchProvider;
class PosApi;
class PosApiError;
class PosChoiceChips;
class PosPrimaryButton;
class PosSpinner;
class QLabel;
class QListView;
class QScrollArea;
class QStackedWidget;
class ReportModel;
class ReportRowDelegate;

// "التقارير": one of the twelve reports the server computes for the current branch scope. The
// user picks a type and presses "عرض التقرير"; the page shows the report's period, its summary
// figures and its rows. It starts empty on every visit and asks for nothing until the button
// is pressed; a change of the branch scope makes the shell build it anew.
class ReportsScreen : public QWidget
{
    Q_OBJECT

public:
    ReportsScreen(PosApi *api, BranchProvider *branches, QWidget *parent = nullptr);

    static inline const QString promptText
        = QStringLiteral("اختر نوع التقرير ثم اضغط «عرض التقرير»");
    static inline const QString noRowsText
        = QStringLiteral("لا توجد بيانات لهذا التقرير في الفترة الحالية");

    enum class Body { loading, prompt, noRows, rows };

    QString chosenType() const { return m_type; }
    bool isLoading() const { return m_loading; }
    const std::optional<QJsonObject> &reportData() const { return m_data; }
    Body body() const;
    QString periodText() const;
    QStringList summaryTitles() const;
    QStringList summaryValues() const;
    ReportModel *model() const { return m_model; }

    void chooseType(const QString &type);
    // Fetches the chosen report; what the show button runs.
    void load();
    // Shows a report answer of the chosen type, as load() does when it arrives.
    void showAnswer(const QJsonObject &answer);

private:
    void fail(const PosApiError &error);
    void render();
    void renderSummary();
    void renderBranchChip();

    PosApi *m_api;
    BranchProvider *m_branches;
    QString m_type = QStringLiteral("daily");
    bool m_loading = false;
    std::optional<QJsonObject> m_data;

    QLabel *m_period;
    PosChoiceChips *m_chips;
    PosPrimaryButton *m_show;
    QWidget *m_branchChip;
    QLabel *m_branchText;
    QScrollArea *m_summary;
    QWidget *m_summaryStrip;
    QStackedWidget *m_result;
    PosSpinner *m_spinner;
    QListView *m_list;
    ReportModel *m_model;
    ReportRowDelegate *m_delegate;
};
