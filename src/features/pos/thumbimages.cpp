/*
 * The first call for an address records it and starts the load; later calls get a null image until
 * the callback stores the result and emits arrived.
 */
#include "features/pos/thumbimages.h"

#include "core/services/posimageloader.h"

#include <QUrl>

ThumbImages::ThumbImages(PosImageLoader *loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader)
{}

QImage ThumbImages::image(const QString &url)
{
    if (url.isEmpty() || !m_loader)
        return {};
    const auto found = m_images.constFind(url);
    if (found != m_images.constEnd())
        return *found;
    if (m_asked.contains(url))
        return {};
    // Recorded before loading, so repaints while it is pending do not ask again.
    m_asked.insert(url);
    m_loader->load(QUrl(url), this, [this, url](const PosImageResult &result) {
        m_images.insert(url, result.image); // null on failure: the icon stays
        emit arrived(url);
    });
    return {};
}
