#pragma once

#include <QJsonObject>
#include <QWidget>

#include <optional>

// The AI summary card, in the first state that applies: a spinner while `loading`; the error
// with "إعادة" when `error` is set; the prompt to ask for the analysis without a `summary`;
// else the summary on pale green with its insights and recommendations.
class SmartAiCard : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, error, prompt, summary };
    Q_ENUM(State)

    static inline const QString noTextYet = QStringLiteral("لا يوجد ملخص نصي بعد.");

    SmartAiCard(bool loading,
                const std::optional<QString> &error,
                const std::optional<QJsonObject> &summary,
                QWidget *parent = nullptr);

    State state() const { return m_state; }
    // The summary's `summary`, else its `message`; the placeholder when neither has text.
    static QString summaryText(const QJsonObject &summary);

signals:
    void generateRequested();
    void retryRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    State m_state;
};
