#pragma once

#include "core/api/posapi.h"
#include "core/api/poscallslot.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AuthProvider;
class BranchProvider;
class PosApiError;

// The views of the smart reports: the summary built from the overview and the alerts, and the
// six sections with a server report each.
enum class SmartReportSection {
    dashboard,
    sales,
    profit,
    inventory,
    customers,
    purchases,
    branches
};

// What an export hands back: the report's HTML, or the text of its failure.
struct SmartExportResult
{
    bool ok = false;
    QString html;
    QString error;
};

// The smart reports of the current store, branch scope and period: the overview, the alerts,
// the answers of the six sections (kept per scope, so switching back and forth between
// sections sends nothing), the AI summary, their loading flags and error texts. Owned by the
// registry and re-bound to the sign-in and the branch scope whenever either changes; it
// outlives the page, and sign-out empties it but keeps the period and the section.
//
// Every load is tagged with the scope key it was started for. An answer that arrives after the
// scope moved on (another branch, another period, another store) is dropped, so the page never
// shows one branch's figures under another's name nor caches them there. The loading guards
// work per scope: a second call for the scope already loading returns at once, a call for a
// new scope starts and the older answer is dropped when it comes.
//
// Notifications are folded into one queued `changed()` per pass of the event loop, and the
// steps that bind() schedules run from the event loop too, so the registry may bind this
// object from inside another object's notification. Nothing runs after dispose().
class SmartReportsProvider : public QObject
{
    Q_OBJECT

public:
    using Section = SmartReportSection;

    static inline const QString today = QStringLiteral("today");
    static inline const QString thisWeek = QStringLiteral("this_week");
    static inline const QString thisMonth = QStringLiteral("this_month");
    static inline const QString thisYear = QStringLiteral("this_year");
    static inline const QString custom = QStringLiteral("custom");

    static inline const QString emptyExportText = QStringLiteral("ملف التقرير فارغ");

    explicit SmartReportsProvider(PosApi *api, QObject *parent = nullptr);
    ~SmartReportsProvider() override;

    PosApi *api() const { return m_api; }
    AuthProvider *auth() const { return m_auth; }
    BranchProvider *branches() const { return m_branches; }
    bool isDisposed() const { return m_disposed; }
    int lastBranchRevision() const { return m_lastBranchRevision; }
    bool isActive() const { return m_active; }

    QString period() const { return m_period; }
    std::optional<QString> customStart() const { return m_customStart; }
    std::optional<QString> customEnd() const { return m_customEnd; }
    Section section() const { return m_section; }

    bool loadingOverview() const { return m_overviewLoad.loading; }
    bool loadingSection() const { return m_sectionLoad.loading; }
    bool loadingAi() const { return m_aiLoad.loading; }
    bool exporting() const { return m_exporting; }
    std::optional<QString> overviewError() const { return m_overviewLoad.error; }
    std::optional<QString> sectionError() const { return m_sectionLoad.error; }
    std::optional<QString> aiError() const { return m_aiLoad.error; }

    std::optional<QJsonObject> overview() const { return m_overview; }
    std::optional<QJsonObject> alerts() const { return m_alerts; }
    std::optional<QJsonObject> aiSummary() const { return m_aiSummary; }
    // The cached answer of a section; none for the summary.
    std::optional<QJsonObject> sectionData(Section section) const;
    std::optional<QString> lastScopeKey() const { return m_lastScopeKey; }

    // Grows whenever a section's map, the overview or the alerts change: a view rebuilds what
    // it drew from them only when this moved.
    quint64 dataSerial() const { return m_dataSerial; }

    // store | branch scope | period: "12|3|this_month", "12|all|today",
    // "0|none|custom:2024-01-01:2024-01-31".
    QString scopeKey() const;
    // The arguments every request of this state carries.
    PosSmartReportQuery requestQuery() const;

    void bind(AuthProvider *auth, BranchProvider *branches);
    void activate();
    void refreshAll(bool force = false);
    // Each completes without failing; its outcome lands in the fields. `done` runs when the load
    // ends, or at once when it did not start.
    void loadOverview(std::function<void()> done = {});
    void loadAlerts(std::function<void()> done = {});
    void loadSection(bool force = false, std::function<void()> done = {});
    void loadAiSummary();
    void resetAiSummary();
    void setSection(Section section);
    // The dates are stored as given: none for every period but "custom".
    void setPeriod(const QString &period,
                   const std::optional<QString> &start = std::nullopt,
                   const std::optional<QString> &end = std::nullopt);
    // Asks for the HTML export; `done` runs while `context` lives.
    void exportPdfHtml(QObject *context, std::function<void(const SmartExportResult &)> done);

    bool canCompareBranches() const;
    // The Arabic line shown for a failed request of the smart reports.
    static QString friendlyError(const PosApiError &error);

    // An AI answer without a narrative, from a store with the AI add-on on, gets a summary,
    // insights and recommendations made here from its payload; any other answer is kept.
    static QJsonObject withLocalSummary(const QJsonObject &answer);

    void clear();
    void dispose();

signals:
    void changed();

private:
    struct Flight
    {
        quint64 serial = 0; // the summaries' only

        QString key;
        Section section = Section::dashboard;
    };
    // One kind of load: the flight whose answer is wanted, its flag and its error text.
    struct Track
    {
        std::optional<Flight> flight;
        bool loading = false;
        std::optional<QString> error;
        PosCallSlot call; // the request of a loadReport(): a newer one drops it

        // A load for the scope `key` is under way already.
        bool busyFor(const QString &key) const { return loading && flight && flight->key == key; }
    };

    // Starts `flight` on `track` and sends `call`, dropping the track's call before. Its
    // answer lands only while it is the track's latest flight: the track stops loading, and when
    // the scope is still the one it was asked for, `store` gets the data (none on a failure) and
    // the track the error text; `after` runs last. A refused answer reads `failedText` unless it
    // carries a message.
    void loadReport(Track &track,
                    const Flight &flight,
                    const PosCall<QJsonObject> &call,
                    const QString &failedText,
                    std::function<void(const std::optional<QJsonObject> &)> store,
                    std::function<void()> after);

    // Where a section's answer is kept; none for the summary.
    static std::optional<QJsonObject> SmartReportsProvider::*slotOf(Section section);
    PosCall<QJsonObject> requestSection(Section section, const PosSmartReportQuery &query);
    void storeSection(Section section, const QJsonObject &data);
    void followCurrentSection(Section answered);
    void schedule(std::function<void()> step);
    void safeNotify();

    PosApi *m_api;
    AuthProvider *m_auth = nullptr;
    BranchProvider *m_branches = nullptr;
    bool m_disposed = false;
    int m_lastBranchRevision = -1;
    bool m_active = false;
    QString m_period = thisMonth;
    std::optional<QString> m_customStart;
    std::optional<QString> m_customEnd;
    Section m_section = Section::dashboard;
    Track m_overviewLoad;
    Track m_sectionLoad;
    Track m_aiLoad;
    PosCallSlot m_alertsLoad; // a newer load of the alerts drops the one before
    bool m_exporting = false;
    std::optional<QJsonObject> m_overview;
    std::optional<QJsonObject> m_sales;
    std::optional<QJsonObject> m_profit;
    std::optional<QJsonObject> m_inventory;
    std::optional<QJsonObject> m_customers;
    std::optional<QJsonObject> m_purchases;
    std::optional<QJsonObject> m_branchesReport;
    std::optional<QJsonObject> m_alerts;
    std::optional<QJsonObject> m_aiSummary;
    std::optional<QString> m_lastScopeKey;

    quint64 m_dataSerial = 0;
    // Numbers the summaries asked for: each one's answer is kept (the request is a write, and
    // an older summary of the same scope is still one), but only the latest ends the loading.
    quint64 m_flightSerial = 0;
    bool m_notifyPending = false;
};
