#include "core/jsonparts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <cstring>
#include <memory>
#include <vector>
#include <optional>

namespace JsonParts {

namespace {

// Byte offsets into the text; end is one past the last byte.
struct Span
{
    qsizetype begin = 0;
    qsizetype end = 0;
};

// A forward scanner that finds where values begin and end, reading each byte once. It checks no
// more than it needs: the parts it marks are parsed by QJsonDocument, which rejects what is not
// JSON.
class Scanner
{
public:
    Scanner(const QByteArray &text, const QList<QByteArray> &path)
        : m_data(text.constData())
        , m_size(text.size())
        , m_path(path)
    {
    }

    // Finds the array at the end of the path; false when the text does not lead to exactly one.
    bool run()
    {
        if (!object(0))
            return false;
        skipSpace();
        return m_pos == m_size && !m_items.isEmpty();
    }

    Span array() const { return m_array; }
    const QList<Span> &items() const { return m_items; }

private:
    void skipSpace()
    {
        while (m_pos < m_size) {
            const char c = m_data[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_pos;
        }
    }

    bool take(char c)
    {
        skipSpace();
        if (m_pos >= m_size || m_data[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    // Skips the string that begins at the position; *escaped tells whether it holds a backslash.
    bool string(bool *escaped)
    {
        ++m_pos; // the opening quote
        *escaped = false;
        for (;;) {
            const void *quote = memchr(m_data + m_pos, '"', size_t(m_size - m_pos));
            if (quote == nullptr)
                return false;
            const qsizetype end = static_cast<const char *>(quote) - m_data;
            if (memchr(m_data + m_pos, '\\', size_t(end - m_pos)) != nullptr)
                *escaped = true;
            qsizetype backslashes = 0;
            while (end - backslashes > m_pos && m_data[end - backslashes - 1] == '\\')
                ++backslashes;
            m_pos = end + 1;
            if (backslashes % 2 == 0)
                return true;
        }
    }

    // Skips any value: a string, an object or array with all it holds, or the bytes of a
    // scalar up to the next delimiter. Its span, without surrounding space.
    std::optional<Span> value()
    {
        skipSpace();
        const qsizetype begin = m_pos;
        int depth = 0;
        while (m_pos < m_size) {
            const char c = m_data[m_pos];
            if (c == '"') {
                bool escaped = false;
                if (!string(&escaped))
                    return std::nullopt;
                if (depth == 0)
                    return Span { begin, m_pos };
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0)
                    break;
                if (--depth == 0)
                    return Span { begin, ++m_pos };
            } else if (c == ',' && depth == 0) {
                break;
            }
            ++m_pos;
        }
        if (depth != 0 || m_pos == begin)
            return std::nullopt;
        qsizetype end = m_pos;
        while (end > begin
            && (m_data[end - 1] == ' ' || m_data[end - 1] == '\t' || m_data[end - 1] == '\n'
                || m_data[end - 1] == '\r'))
            --end;
        return Span { begin, end };
    }

    // The object at the position, which holds the path's key of that level exactly once, and
    // unescaped keys only (an escaped one could spell it too).
    bool object(qsizetype level)
    {
        if (!take('{') || take('}'))
            return false;
        const QByteArray &key = m_path.at(level);
        bool found = false;
        for (;;) {
            skipSpace();
            if (m_pos >= m_size || m_data[m_pos] != '"')
                return false;
            const qsizetype nameBegin = m_pos + 1;
            bool escaped = false;
            if (!string(&escaped) || escaped)
                return false;
            const qsizetype nameSize = m_pos - 1 - nameBegin;
            if (!take(':'))
                return false;
            const bool match = nameSize == key.size()
                && memcmp(m_data + nameBegin, key.constData(), size_t(key.size())) == 0;
            if (match) {
                if (found)
                    return false;
                found = true;
                const bool inner = level + 1 < m_path.size() ? object(level + 1) : arrayItems();
                if (!inner)
                    return false;
            } else if (!value()) {
                return false;
            }
            if (take(','))
                continue;
            return take('}') && found;
        }
    }

    bool arrayItems()
    {
        skipSpace();
        m_array.begin = m_pos;
        if (!take('['))
            return false;
        if (!take(']')) {
            for (;;) {
                const std::optional<Span> item = value();
                if (!item || item->begin == item->end)
                    return false;
                m_items.append(*item);
                if (take(','))
                    continue;
                if (!take(']'))
                    return false;
                break;
            }
        }
        m_array.end = m_pos;
        return true;
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    const QList<QByteArray> &m_path;
    Span m_array;
    QList<Span> m_items;
};

QJsonObject parseWhole(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Threads of their own: the global pool may be busy, or held, when a document is read.
QThreadPool &partsPool()
{
    static QThreadPool pool;
    return pool;
}

// The wrapper that puts a part at the depth the array has in the document, so that the
// parser's nesting limit treats it alike.
QByteArray wrapped(const QByteArray &text, Span span, int depth)
{
    QByteArray part;
    part.reserve(span.end - span.begin + 8 * depth + 2);
    for (int i = 1; i < depth; ++i)
        part.append("{\"a\":");
    part.append('[');
    part.append(text.constData() + span.begin, span.end - span.begin);
    part.append(']');
    for (int i = 1; i < depth; ++i)
        part.append('}');
    return part;
}

QJsonArray unwrapped(const QJsonDocument &document, int depth)
{
    if (depth == 1)
        return document.array();
    QJsonObject object = document.object();
    for (int i = 2; i < depth; ++i)
        object = object.value(QLatin1String("a")).toObject();
    return object.value(QLatin1String("a")).toArray();
}

// Parts of the array per thread.
constexpr qsizetype PartsPerThread = 4;

// The parts of one document and their parsed text, shared by the threads that take them. A
// part is taken by the first thread to ask, so none waits for a thread that has not started.
struct PartsWork
{
    PartsWork(const QByteArray &text, QList<Span> &&parts, int depth)
        : text(text)
        , parts(std::move(parts))
        , depth(depth)
        , results(size_t(this->parts.size()))
    {
    }

    void takeParts()
    {
        for (;;) {
            const qsizetype index = next.fetchAndAddRelaxed(1);
            if (index >= parts.size())
                return;
            results[size_t(index)] = QJsonDocument::fromJson(wrapped(text, parts.at(index), depth));
            const QMutexLocker locker(&mutex);
            if (++finished == parts.size())
                allFinished.wakeAll();
        }
    }

    void waitForAll()
    {
        QMutexLocker locker(&mutex);
        while (finished < parts.size())
            allFinished.wait(&mutex);
    }

    const QByteArray text;
    const QList<Span> parts;
    const int depth;
    // One per part, each written by the thread that took the part before it counts finished.
    std::vector<QJsonDocument> results;
    QAtomicInteger<qsizetype> next = 0;
    QMutex mutex;
    QWaitCondition allFinished;
    qsizetype finished = 0;
};

} // namespace

QJsonObject parseObject(
    const QByteArray &text, const QList<QByteArray> &arrayPath, qsizetype minimumPartSize)
{
    const int threads = qMin(QThread::idealThreadCount(), 4);
    if (arrayPath.isEmpty() || threads < 2 || text.size() < 2 * minimumPartSize)
        return parseWhole(text);

    Scanner scanner(text, arrayPath);
    if (!scanner.run())
        return parseWhole(text);
    const QList<Span> &items = scanner.items();
    const Span span = scanner.array();
    const qsizetype arrayBytes = items.constLast().end - items.constFirst().begin;
    if (arrayBytes / minimumPartSize < 2)
        return parseWhole(text);

    // Contiguous runs of members of about equal size; each run's text is its members with the
    // commas between them, as written. There are several runs per thread: a thread that the
    // machine leaves waiting then holds up only a small part.
    const qsizetype partCount = qMin(qsizetype(threads) * PartsPerThread,
        qMax(qsizetype(2), arrayBytes * PartsPerThread / minimumPartSize));
    QList<Span> parts;
    const qsizetype target = arrayBytes / partCount;
    qsizetype first = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const bool last = i + 1 == items.size();
        if (last
            || (parts.size() + 1 < partCount
                && items.at(i).end - items.at(first).begin >= target)) {
            parts.append({ items.at(first).begin, items.at(i).end });
            first = i + 1;
        }
    }

    auto work = std::make_shared<PartsWork>(text, std::move(parts), int(arrayPath.size()) + 1);
    // Helpers take parts on the pool while this thread parses the rest, and then parts too.
    for (int i = 1; i < threads; ++i)
        partsPool().start([work] { work->takeParts(); });

    // The rest of the document, with an empty array in place of the parts.
    QByteArray rest;
    rest.reserve(text.size() - arrayBytes + 2);
    rest.append(text.constData(), span.begin);
    rest.append("[]");
    rest.append(text.constData() + span.end, text.size() - span.end);
    const QJsonDocument restDocument = QJsonDocument::fromJson(rest);

    work->takeParts();
    work->waitForAll();

    QJsonArray array;
    bool ok = restDocument.isObject();
    for (const QJsonDocument &part : std::as_const(work->results)) {
        if (!ok || part.isNull()) {
            ok = false;
            continue;
        }
        const QJsonArray members = unwrapped(part, work->depth);
        if (array.isEmpty()) {
            array = members;
            continue;
        }
        for (const QJsonValue &member : members)
            array.append(member);
    }
    if (!ok)
        return parseWhole(text);

    // Put the array back along its path, innermost object first.
    QList<QJsonObject> objects { restDocument.object() };
    for (qsizetype i = 0; i + 1 < arrayPath.size(); ++i)
        objects.append(objects.constLast().value(QLatin1String(arrayPath.at(i))).toObject());
    QJsonValue value = array;
    for (qsizetype i = arrayPath.size() - 1; i >= 0; --i) {
        objects[i].insert(QLatin1String(arrayPath.at(i)), value);
        value = objects.at(i);
    }
    return objects.constFirst();
}

void releaseLater(QJsonObject &&object)
{
    if (object.isEmpty())
        return;
    // The last reference goes with the task; the data's reference counts are atomic.
    partsPool().start([held = std::move(object)] { Q_UNUSED(held) });
}

} // namespace JsonParts
