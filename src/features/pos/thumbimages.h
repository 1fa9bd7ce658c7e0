#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

class PosImageLoader;

// The product pictures the checkout paints, through the application's one image loader: an
// address is asked for once; until it arrives, and when it fails, no image is given, so the
// thumbnail shows the medication icon.
class ThumbImages : public QObject
{
    Q_OBJECT

public:
    explicit ThumbImages(PosImageLoader *loader, QObject *parent = nullptr);

    // The image of `url` when it has arrived; a null image otherwise (the first call starts
    // the download). An empty address gives none.
    QImage image(const QString &url);

signals:
    // The image of `url` arrived (or failed): views painting it repaint.
    void arrived(const QString &url);

private:
    PosImageLoader *m_loader;
    QHash<QString, QImage> m_images;
    QSet<QString> m_asked;
};
