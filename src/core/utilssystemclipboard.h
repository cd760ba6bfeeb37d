#pragma once

#include <QClipboard>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Utils {

// A QML object whose text follows the system clipboard (clipboard mode).
class SystemClipboard : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SystemClipboard)

public:
    explicit SystemClipboard(QObject *parent = nullptr);
    ~SystemClipboard() override;

    // False when there is no clipboard; text is then empty and writes do nothing.
    Q_PROPERTY(bool valid READ isValid CONSTANT)
    bool isValid() const { return m_clipboard != nullptr; }

    // Writing emits nothing itself: the clipboard's own change drives textChanged().
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    void setText(const QString &value);
    QString text() const;

signals:
    void textChanged();

private:
    QPointer<QClipboard> m_clipboard;
};

} // namespace Utils
