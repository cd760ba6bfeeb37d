#pragma once

#include <QString>
#include <QVariant>

#include <thread>

// The application's settings as the formats and page layouts read and write
// them: through the application's own settings object on its thread, through
// a settings object of the same file elsewhere (a paginator's worker thread,
// or no application object at all).
namespace FormattingSettings {

QVariant value(const QString &key, const QVariant &defaultValue = QVariant());
void setValue(const QString &key, const QVariant &value);

// While one exists on a thread, a write there that would rewrite and sync the file at once (no
// application settings object on the thread) is made on a thread of its own instead, for the
// file's lock and sync to wait on the disk meanwhile; writes keep their order, a read on the
// scope's thread waits for them, and the scope's end waits for them: after it the file holds
// every write. Scopes nest.
class WriteBehindScope
{
public:
    WriteBehindScope();
    ~WriteBehindScope();
    WriteBehindScope(const WriteBehindScope &) = delete;
    WriteBehindScope &operator=(const WriteBehindScope &) = delete;

private:
    friend void setValue(const QString &key, const QVariant &value);
    friend QVariant value(const QString &key, const QVariant &defaultValue);
    void finishWrite();

    WriteBehindScope *m_outer = nullptr;
    std::thread m_writer;
};

} // namespace FormattingSettings
