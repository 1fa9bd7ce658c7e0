#pragma once

#include <QPixmap>
#include <QUrl>
#include <QWidget>

class PosImageLoader;

// The 88-pixel square picture of the product form: a picked file, the image at the product's
// address, or the medication icon when there is none or it does not load.
class ProductImageBox : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 88;

    ProductImageBox(PosImageLoader *images, QWidget *parent = nullptr);

    void showFile(const QString &path);
    void showUrl(const QString &url);
    void showIcon();
    // Whether a picture (not the icon) is painted.
    bool hasPicture() const { return !m_picture.isNull(); }

    QSize sizeHint() const override { return QSize(side, side); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PosImageLoader *m_images;
    QUrl m_wanted;
    QPixmap m_picture;
};
