#pragma once

#include <QJsonObject>
#include <QWidget>

#include <optional>

class PosApi;
class PosSpinner;
class QLabel;
class QListView;
class QStackedWidget;
class ReturnsModel;

// "المرتجعات": the store's returned sales as the returns report lists them, with a chip of
// their count and amount. Read once when the page is made, for the whole store whatever
// branch is chosen; read-only. A failed read looks like an empty report.
class ReturnsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ReturnsScreen(PosApi *api, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    // The report's "data"; none after a failed read.
    const std::optional<QJsonObject> &data() const { return m_data; }
    // The chip's text; empty when it is hidden.
    QString summaryText() const;
    bool isEmptyShown() const;
    ReturnsModel *model() const { return m_model; }

    static inline const QString emptyText = QStringLiteral("لا توجد مرتجعات في الفترة الحالية");

private:
    void load();
    void render();

    PosApi *m_api;
    std::optional<QJsonObject> m_data;
    bool m_loading = true;

    QLabel *m_chip;
    QStackedWidget *m_body;
    PosSpinner *m_spinner;
    QStackedWidget *m_card;
    QListView *m_list;
    ReturnsModel *m_model;
};
