#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextCharFormat>
#include <QtQml/qqmlregistration.h>

// The character format of the scene editor as the user interface sees it:
// styles, colours and link at the cursor or selection. Its owner loads it
// from the document (updateFromFormat) and turns user changes, announced by
// formatChanged with the QTextFormat property ids they touch, back into a
// character format (toFormat). GUI thread only.
class TextFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit TextFormat(QObject *parent = nullptr);
    ~TextFormat() override;

    Q_PROPERTY(bool bold READ isBold WRITE setBold NOTIFY boldChanged)
    void setBold(bool value);
    bool isBold() const { return m_bold; }

    Q_PROPERTY(bool italics READ isItalics WRITE setItalics NOTIFY italicsChanged)
    void setItalics(bool value);
    bool isItalics() const { return m_italics; }

    Q_PROPERTY(bool underline READ isUnderline WRITE setUnderline NOTIFY underlineChanged)
    void setUnderline(bool value);
    bool isUnderline() const { return m_underline; }

    Q_PROPERTY(bool strikeout READ isStrikeout WRITE setStrikeout NOTIFY strikeoutChanged)
    void setStrikeout(bool value);
    bool isStrikeout() const { return m_strikeout; }

    // Qt::transparent means none.
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    void setTextColor(const QColor &value);
    QColor textColor() const { return m_textColor; }

    Q_PROPERTY(bool hasTextColor READ hasTextColor NOTIFY textColorChanged)
    bool hasTextColor() const { return m_textColor.alpha() > 0; }

    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
            backgroundColorChanged)
    void setBackgroundColor(const QColor &value);
    QColor backgroundColor() const { return m_backgroundColor; }

    Q_PROPERTY(bool hasBackgroundColor READ hasBackgroundColor NOTIFY backgroundColorChanged)
    bool hasBackgroundColor() const { return m_backgroundColor.alpha() > 0; }

    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)
    void setLink(const QString &value);
    QString link() const { return m_link; }

    Q_INVOKABLE void toggleBold() { setBold(!m_bold); }
    Q_INVOKABLE void toggleItalics() { setItalics(!m_italics); }
    Q_INVOKABLE void toggleUnderline() { setUnderline(!m_underline); }
    Q_INVOKABLE void toggleStrikeout() { setStrikeout(!m_strikeout); }
    Q_INVOKABLE void resetTextColor() { setTextColor(Qt::transparent); }
    Q_INVOKABLE void resetBackgroundColor() { setBackgroundColor(Qt::transparent); }
    // Clears every value and always announces all eight properties.
    Q_INVOKABLE void reset();

    // The eight QTextFormat property ids this object covers, in signal order.
    static QList<int> allProperties();

    // The set values among the listed properties (all for an empty list).
    // Unset styles are left out, so merging never switches a style off.
    QTextCharFormat toFormat(const QList<int> &properties = QList<int>()) const;
    // Loads the values without announcing formatChanged.
    void updateFromFormat(const QTextCharFormat &format);

    bool isUpdatingFromFormat() const { return m_updatingFromFormat; }

signals:
    void boldChanged();
    void italicsChanged();
    void underlineChanged();
    void strikeoutChanged();
    void textColorChanged();
    void backgroundColorChanged();
    void linkChanged();
    void formatChanged(const QList<int> &properties = TextFormat::allProperties());

private:
    void announce(const QList<int> &properties);

    bool m_bold = false;
    bool m_italics = false;
    bool m_strikeout = false;
    bool m_underline = false;
    bool m_updatingFromFormat = false;
    QColor m_textColor = Qt::transparent;
    QColor m_backgroundColor = Qt::transparent;
    QString m_link;
};
