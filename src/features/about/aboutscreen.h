#pragma once

#include <QWidget>

class AboutInfoRow;
class AboutStoreButton;
class QBoxLayout;
class QLabel;

// "حول البرنامج": the brand and version of the program (the version is copied with a tap),
// where the customers' app is listed, and how to reach the program's developer. It reads
// nothing from the server; the links and contacts come from the client's configuration and
// open with the system's handlers, one at a time.
class AboutScreen : public QWidget
{
    Q_OBJECT

public:
    static inline const QString versionShown = QStringLiteral("0.8.0 (80)");
    static inline const QString versionCopied = QStringLiteral("0.8.0+80");
    // From this width of the app card on, the two store buttons share one row.
    static constexpr int sideBySideWidth = 520;

    explicit AboutScreen(QWidget *parent = nullptr);

    // The steps behind the controls.
    void launch(const QString &link);
    void copyVersion();

    bool isOpeningLink() const { return m_opening; }
    // Whether the store buttons stand side by side now.
    bool storeButtonsSideBySide() const;

    // The logo chain's first image that loads, of the asset paths given; null when none does.
    static QPixmap firstLoadable(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBrandCard();
    QWidget *buildAppCard();
    QWidget *buildDeveloperCard();
    void placeStoreButtons(int width);
    void render();

    QWidget *m_chip = nullptr;
    QLabel *m_logo = nullptr;
    QWidget *m_appCard = nullptr;
    QBoxLayout *m_storeButtons = nullptr;
    AboutStoreButton *m_play = nullptr;
    AboutStoreButton *m_appStore = nullptr;
    AboutInfoRow *m_name = nullptr;
    AboutInfoRow *m_email = nullptr;
    AboutInfoRow *m_phone = nullptr;
    QString m_emailAddress;
    QString m_phoneNumber;
    bool m_opening = false;
};
