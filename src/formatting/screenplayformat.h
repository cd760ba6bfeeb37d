#pragma once

#include "core/qobjectserializer.h"
#include "model/screenplay/modifiable.h"
#include "model/screenplay/sceneelement.h"

#include <QAbstractListModel>
#include <QFont>
#include <QList>
#include <QQmlListProperty>
#include <QtQml/qqmlregistration.h>

class SceneElementFormat;
class ScreenplayPageLayout;
Q_MOC_INCLUDE("formatting/sceneelementformat.h")
Q_MOC_INCLUDE("formatting/screenplaypagelayout.h")

// The formatting of a screenplay: one SceneElementFormat per paragraph type
// (the rows of this list model, role "sceneElementFormat") and the page
// layout. This first form starts from the built-in formats and the program's
// screenplay font; languages, screen zoom levels, transactions and the user's
// saved defaults join it with formatting. Can be made without a parent on any
// thread and used on that thread.
class ScreenplayFormat : public QAbstractListModel,
                         public Modifiable,
                         public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    Q_INVOKABLE explicit ScreenplayFormat(QObject *parent = nullptr);
    ~ScreenplayFormat() override;

    Q_PROPERTY(ScreenplayPageLayout *pageLayout READ pageLayout CONSTANT STORED false)
    ScreenplayPageLayout *pageLayout() const { return m_pageLayout; }

    Q_PROPERTY(QFont defaultFont READ defaultFont NOTIFY defaultFontChanged)
    QFont defaultFont() const;

    Q_PROPERTY(QQmlListProperty<SceneElementFormat> elementFormats READ elementFormats CONSTANT)
    QQmlListProperty<SceneElementFormat> elementFormats();

    Q_PROPERTY(
        int secondsPerPage READ secondsPerPage WRITE setSecondsPerPage NOTIFY secondsPerPageChanged)
    void setSecondsPerPage(int value);
    int secondsPerPage() const { return m_secondsPerPage; }

    // The format of a paragraph type, taken modulo 7; never null.
    Q_INVOKABLE SceneElementFormat *elementFormat(SceneElement::Type type) const;
    Q_INVOKABLE SceneElementFormat *elementFormat(int type) const;

    // Restores the built-in paragraph formats and page layout.
    Q_INVOKABLE void resetToFactoryDefaults();

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void defaultFontChanged();
    void formatChanged();
    void secondsPerPageChanged();

private:
    static qsizetype formatCount(QQmlListProperty<SceneElementFormat> *list);
    static SceneElementFormat *formatAt(
        QQmlListProperty<SceneElementFormat> *list, qsizetype index);

    int m_secondsPerPage = 60;
    ScreenplayPageLayout *m_pageLayout = nullptr;
    QList<SceneElementFormat *> m_elementFormats;
};
