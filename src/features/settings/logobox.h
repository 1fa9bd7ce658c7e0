#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

class PosImageLoader;
class PosTextButton;
class QLabel;

// The store logo tile of the profile card: a 96 × 96 rounded square showing, by preference,
// the picked local image, else the store's logo from its address (a shop front when that
// does not load), else an add-a-photo mark; the caption "شعار المتجر" under it and, when
// removing is offered, a red "إزالة". Tapping the square asks for a picture when picking is
// offered; otherwise it is inert.
class LogoBox : public QWidget
{
    Q_OBJECT

public:
    enum class Shown { localImage, networkImage, shopFront, addPhoto };
    Q_ENUM(Shown)

    static constexpr int side = 96;

    LogoBox(PosImageLoader *images, QWidget *parent = nullptr);

    // The four things the tile is drawn from.
    void
    setState(const QString &networkUrl, const QString &localPath, bool pickable, bool removable);

    Shown shown() const;
    // The picture of the local or network image is at hand (a network one may still load).
    bool hasPicture() const;
    bool isPickable() const { return m_pickable; }

signals:
    void pickRequested();
    void removeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintTile();

    PosImageLoader *m_images;
    QWidget *m_tile;
    QLabel *m_caption;
    PosTextButton *m_remove;
    QString m_networkUrl;
    QString m_localPath;
    QImage m_local;
    QImage m_network;
    bool m_networkFailed = false;
    bool m_pickable = false;
    bool m_pressed = false;
};
