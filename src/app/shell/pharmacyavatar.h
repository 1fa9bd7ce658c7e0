#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class PosElevationEffect;
class PosImageLoader;

// The store's tile in the side bar: a square with soft corners on an orange gradient, showing
// the store logo loaded from its address (directly, without the sign-in token), or a white
// shop-front icon when there is no address or the image does not load.
class PharmacyAvatar : public QWidget
{
    Q_OBJECT

public:
    explicit PharmacyAvatar(int side, QWidget *parent = nullptr);

    // The application's image loader; without one the icon shows.
    void setImageLoader(PosImageLoader *images);

    void setSide(int side);
    int side() const { return m_side; }
    // Loads the logo when the address changed; an empty address shows the icon.
    void setLogoUrl(const QString &url);
    QString logoUrl() const { return m_url; }
    // Whether the logo image is shown (rather than the icon).
    bool showsLogo() const { return !m_image.isNull(); }
    bool isLoading() const { return m_loading; }

    QSize sizeHint() const override { return {m_side, m_side}; }

signals:
    // A load ended, with or without an image.
    void logoLoaded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startLoad();

    int m_side;
    QString m_url;
    QImage m_image;
    QPointer<PosImageLoader> m_images;
    bool m_loading = false;
    PosElevationEffect *m_effect;
};
