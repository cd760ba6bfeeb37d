#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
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
// file's lock and sync to wait on the disk meanwhile; writes keep their order, and the scope's
// end waits for them: after it the file holds every write. Neither a write nor a read on the
// scope's thread waits for the disk: once the scope has written, reads there are answered from
// the file's values as they stood before its first write and the values it wrote since. Scopes
// nest.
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
    // The last write's thread; each write's thread first waits for the one before.
    std::thread m_writer;
    // The file's values before the scope's first write, then with the scope's writes.
    std::optional<QHash<QString, QVariant>> m_values;
};

} // namespace FormattingSettings
