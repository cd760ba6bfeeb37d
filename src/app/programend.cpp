#include "app/programend.h"

#include "core/applicationservices.h"
#include "core/backgroundjobqueue.h"
#include "document/queldadocument.h"
#include "document/queldadocumentvault.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QJSEngine>
#include <QMetaMethod>
#include <QPointer>
#include <QSettings>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// How long the end at once gives a copy under way into the vault.
constexpr int VaultCopyGrace = 3000;

} // namespace

ProgramEnd::ProgramEnd(QObject *parent)
    : QObject(parent)
{
}

ProgramEnd *ProgramEnd::instance()
{
    static QPointer<ProgramEnd> theInstance;
    if (theInstance.isNull())
        theInstance = new ProgramEnd(QCoreApplication::instance());
    return theInstance;
}

ProgramEnd *ProgramEnd::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    Q_UNUSED(qmlEngine)
    Q_UNUSED(jsEngine)
    ProgramEnd *end = instance();
    QJSEngine::setObjectOwnership(end, QJSEngine::CppOwnership);
    return end;
}

void ProgramEnd::endAtOnce(int exitCode)
{
    const int code = m_requestedExitCode != 0 ? m_requestedExitCode : exitCode;
    // A thread that a stalled folder holds in the middle of a write keeps the process, and so
    // its windows, until that folder answers: they go first, for the end to be seen at once.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows)
            window->hide();
        QGuiApplication::sync();
    }
    if (QSettings *settings = ApplicationServices::settings())
        settings->sync();
    // The vault lies in the program's own data folder, which the document's folder stalling
    // does not hold up; a copy that still does not end leaves the one before it standing.
    QueldaDocumentVault::instance()->copyChangesNow();
    endUnanswered(code);
}

void ProgramEnd::endUnanswered(int exitCode)
{
    BackgroundJobQueue::waitForTargetsIn(
        QueldaDocumentVault::instance()->folder(), QDeadlineTimer(VaultCopyGrace));
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void ProgramEnd::requestEnd(int exitCode)
{
    if (m_requestedExitCode != 0) {
        endAtOnce(exitCode);
        return;
    }
    const bool windowWaits
        = isSignalConnected(QMetaMethod::fromSignal(&ProgramEnd::endRequestedChanged));
    if (QueldaDocument::instance()->isSaving() && windowWaits) {
        m_requestedExitCode = exitCode;
        emit endRequestedChanged();
        return;
    }
    endNow(exitCode);
}

void ProgramEnd::settleRequestedEnd(bool end)
{
    const int exitCode = std::exchange(m_requestedExitCode, 0);
    if (exitCode == 0)
        return;
    emit endRequestedChanged();
    if (end)
        endNow(exitCode);
}

void ProgramEnd::endNow(int exitCode)
{
    QueldaDocumentVault::instance()->endUnattended();
    QCoreApplication::exit(exitCode);
}

#include "moc_programend.cpp"
