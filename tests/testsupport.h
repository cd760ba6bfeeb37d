#pragma once

#include <QDir>
#include <QString>

// Paths of the test data, passed by CTest through the environment so that the
// compiled tests do not depend on where the source tree lives.
namespace TestSupport {

inline QString dataPath(const QString &relativePath)
{
    return QDir(qEnvironmentVariable("QUELDA_TESTDATA")).filePath(relativePath);
}

inline QString screenplayPath(const QString &fileName)
{
    return dataPath(QStringLiteral("screenplays/") + fileName);
}

inline QString sourcePath(const QString &relativePath)
{
    return QDir(qEnvironmentVariable("QUELDA_TEST_SOURCE")).filePath(relativePath);
}

} // namespace TestSupport
