#include "core/jsonparts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QVarLengthArray>
#include <QWaitCondition>

#include <algorithm>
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
    // An array that a path leads to: where it lies and where its members lie.
    struct Array
    {
        Span span;
        QList<Span> items;
    };

    Scanner(const QByteArray &text, const QList<QList<QByteArray>> &paths)
        : m_data(text.constData())
        , m_size(text.size())
        , m_paths(paths)
        , m_arrays(paths.size())
    {
    }

    // Finds the arrays at the ends of the paths; false when the text is no object, or a path
    // leads to anything but one array (a repeated or escaped key on the way, no array at the
    // end, one path running through another's array). A path that is not there finds none.
    bool run()
    {
        Paths all;
        for (qsizetype i = 0; i < m_paths.size(); ++i) {
            if (!m_paths.at(i).isEmpty())
                all.append(i);
        }
        if (!object(0, all))
            return false;
        skipSpace();
        return m_pos == m_size;
    }

    // One per path, in the order of the paths; no items for a path not found.
    const QList<Array> &arrays() const { return m_arrays; }

private:
    using Paths = QVarLengthArray<qsizetype, 4>;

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

    // The object at the position, and within it what the active paths lead to from level on.
    // Its keys must be unescaped (an escaped one could spell a path's key too).
    bool object(qsizetype level, const Paths &active)
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return true;
        QVarLengthArray<bool, 4> seen(active.size(), false);
        for (;;) {
            skipSpace();
            if (m_pos >= m_size || m_data[m_pos] != '"')
                return false;
            const qsizetype nameBegin = m_pos + 1;
            bool escaped = false;
            if (!string(&escaped) || escaped)
                return false;
            const auto nameSize = size_t(m_pos - 1 - nameBegin);
            if (!take(':'))
                return false;

            Paths matching;
            bool ends = false;
            bool goesOn = false;
            for (qsizetype i = 0; i < active.size(); ++i) {
                const QByteArray &key = m_paths.at(active.at(i)).at(level);
                if (size_t(key.size()) != nameSize
                    || memcmp(m_data + nameBegin, key.constData(), nameSize) != 0)
                    continue;
                if (seen[i])
                    return false;
                seen[i] = true;
                matching.append(active.at(i));
                (level + 1 == m_paths.at(active.at(i)).size() ? ends : goesOn) = true;
            }
            if (matching.isEmpty()) {
                if (!value())
                    return false;
            } else if (ends) {
                if (goesOn || matching.size() != 1 || !arrayItems(matching.at(0)))
                    return false;
            } else if (!object(level + 1, matching)) {
                return false;
            }
            if (take(','))
                continue;
            return take('}');
        }
    }

    bool arrayItems(qsizetype path)
    {
        Array &array = m_arrays[path];
        skipSpace();
        array.span.begin = m_pos;
        if (!take('['))
            return false;
        if (!take(']')) {
            for (;;) {
                const std::optional<Span> item = value();
                if (!item || item->begin == item->end)
                    return false;
                array.items.append(*item);
                if (take(','))
                    continue;
                if (!take(']'))
                    return false;
                break;
            }
        }
        array.span.end = m_pos;
        return true;
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    const QList<QList<QByteArray>> &m_paths;
    QList<Array> m_arrays;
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

// A run of members of one array: its text, and the depth of the array in the document.
struct Part
{
    Span span;
    int depth = 1;
};

// The parts of one document and their parsed text, shared by the threads that take them. A
// part is taken by the first thread to ask, so none waits for a thread that has not started.
struct PartsWork
{
    PartsWork(const QByteArray &text, QList<Part> &&parts)
        : text(text)
        , parts(std::move(parts))
        , results(size_t(this->parts.size()))
    {
    }

    void takeParts()
    {
        for (;;) {
            const qsizetype index = next.fetchAndAddRelaxed(1);
            if (index >= parts.size())
                return;
            const Part &part = parts.at(index);
            results[size_t(index)] = QJsonDocument::fromJson(wrapped(text, part.span, part.depth));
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
    const QList<Part> parts;
    // One per part, each written by the thread that took the part before it counts finished.
    std::vector<QJsonDocument> results;
    QAtomicInteger<qsizetype> next = 0;
    QMutex mutex;
    QWaitCondition allFinished;
    qsizetype finished = 0;
};

// An array read in parts: its path, where it lies and which parts hold its members.
struct PartedArray
{
    const QList<QByteArray> *path;
    Span span;
    qsizetype firstPart;
    qsizetype partCount;
};

// object with value put at the end of path, the objects on the way kept as they are.
QJsonObject withValueAt(QJsonObject object, const QList<QByteArray> &path, qsizetype level,
    const QJsonValue &value)
{
    const QLatin1String key(path.at(level));
    if (level + 1 == path.size())
        object.insert(key, value);
    else
        object.insert(key, withValueAt(object.value(key).toObject(), path, level + 1, value));
    return object;
}

} // namespace

QJsonObject parseObject(
    const QByteArray &text, const QList<QByteArray> &arrayPath, qsizetype minimumPartSize)
{
    return parseObject(text, QList<QList<QByteArray>> { arrayPath }, minimumPartSize);
}

QJsonObject parseObject(const QByteArray &text, const QList<QList<QByteArray>> &arrayPaths,
    qsizetype minimumPartSize)
{
    const int threads = qMin(QThread::idealThreadCount(), 4);
    if (arrayPaths.isEmpty() || threads < 2 || text.size() < 2 * minimumPartSize)
        return parseWhole(text);

    Scanner scanner(text, arrayPaths);
    if (!scanner.run())
        return parseWhole(text);
    const QList<Scanner::Array> &arrays = scanner.arrays();
    const auto bytesOf = [](const Scanner::Array &array) {
        return array.items.isEmpty() ? 0 : array.items.constLast().end - array.items.constFirst().begin;
    };
    qsizetype largest = 0;
    for (const Scanner::Array &array : arrays)
        largest = qMax(largest, bytesOf(array));
    if (largest / minimumPartSize < 2)
        return parseWhole(text);

    // Contiguous runs of members of about equal size; each run's text is its members with the
    // commas between them, as written. There are several runs per thread: a thread that the
    // machine leaves waiting then holds up only a small part. Smaller arrays beside the
    // largest are read in parts too, when they are worth a part.
    QList<Part> parts;
    QList<PartedArray> parted;
    for (qsizetype path = 0; path < arrays.size(); ++path) {
        const QList<Span> &items = arrays.at(path).items;
        const qsizetype bytes = bytesOf(arrays.at(path));
        if (bytes * PartsPerThread < minimumPartSize)
            continue;
        const qsizetype partCount
            = qBound(qsizetype(1), bytes * PartsPerThread / minimumPartSize, threads * PartsPerThread);
        const qsizetype target = bytes / partCount;
        const int depth = int(arrayPaths.at(path).size()) + 1;
        const qsizetype firstPart = parts.size();
        qsizetype first = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const bool last = i + 1 == items.size();
            if (last
                || (parts.size() - firstPart + 1 < partCount
                    && items.at(i).end - items.at(first).begin >= target)) {
                parts.append({ { items.at(first).begin, items.at(i).end }, depth });
                first = i + 1;
            }
        }
        parted.append({ &arrayPaths.at(path), arrays.at(path).span, firstPart,
            parts.size() - firstPart });
    }

    auto work = std::make_shared<PartsWork>(text, std::move(parts));
    // Pool threads take parts while this thread parses the rest, and then parts too.
    for (int i = 1; i < threads; ++i)
        partsPool().start([work] { work->takeParts(); });

    // The rest of the document, with an empty array in place of each array read in parts.
    QList<Span> holes;
    qsizetype restSize = text.size();
    for (const PartedArray &array : std::as_const(parted)) {
        holes.append(array.span);
        restSize -= array.span.end - array.span.begin - 2;
    }
    std::sort(holes.begin(), holes.end(),
        [](const Span &a, const Span &b) { return a.begin < b.begin; });
    QByteArray rest;
    rest.reserve(restSize);
    qsizetype copied = 0;
    for (const Span &hole : std::as_const(holes)) {
        rest.append(text.constData() + copied, hole.begin - copied);
        rest.append("[]");
        copied = hole.end;
    }
    rest.append(text.constData() + copied, text.size() - copied);
    const QJsonDocument restDocument = QJsonDocument::fromJson(rest);

    work->takeParts();
    work->waitForAll();

    if (!restDocument.isObject())
        return parseWhole(text);
    QJsonObject root = restDocument.object();
    for (const PartedArray &array : std::as_const(parted)) {
        QJsonArray members;
        for (qsizetype i = array.firstPart; i < array.firstPart + array.partCount; ++i) {
            const QJsonDocument &part = work->results.at(size_t(i));
            if (part.isNull())
                return parseWhole(text);
            const QJsonArray read = unwrapped(part, work->parts.at(i).depth);
            if (members.isEmpty()) {
                members = read;
                continue;
            }
            for (const QJsonValue &member : read)
                members.append(member);
        }
        root = withValueAt(root, *array.path, 0, members);
    }
    return root;
}

void releaseLater(QJsonObject &&object)
{
    if (object.isEmpty())
        return;
    // The last reference goes with the task; the data's reference counts are atomic.
    partsPool().start([held = std::move(object)] { Q_UNUSED(held) });
}

} // namespace JsonParts
