#pragma once

#include <QQuickImageProvider>

// The image provider "language": a rounded tile with a letter of the
// language's script in the script's font, for the language menus and the
// settings page. The image id is the language code, a slash and the script's
// font family (which only makes the address change with the font). Tile and
// letter take the colours of the registered "primaryColors" theme, dark grey
// and white without one. Any id that does not name an available language
// gives a null image. Holds no state.
class LanguageIconProvider : public QQuickImageProvider
{
public:
    LanguageIconProvider();
    ~LanguageIconProvider() override;

    // The name under which the language engine registers the provider.
    static QString name() { return QStringLiteral("language"); }

    // A tile of the requested size, 64 by 64 when none is requested.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
