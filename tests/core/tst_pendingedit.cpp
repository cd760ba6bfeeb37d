#include "core/pendingedit.h"

#include <QStringList>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

// The fields holding text the document lacks, asked as one to write it back.
class tst_PendingEdit : public QObject
{
    Q_OBJECT

private slots:
    void writeBackAsksEachPendingFieldOnce();
    void pendingFollowsTheFields();
};

void tst_PendingEdit::writeBackAsksEachPendingFieldOnce()
{
    QStringList asked;
    const auto field = [&asked](const QString &name, const std::function<void()> &writeBack) {
        auto edit = std::make_unique<PendingEdit>();
        connect(
            edit.get(), &PendingEdit::writeBackRequested, edit.get(), [&asked, name, writeBack] {
                asked.append(name);
                writeBack();
                // Asked from inside a write-back, nothing is asked again.
                PendingEdits::writeBackAll();
            });
        return edit;
    };
    std::unique_ptr<PendingEdit> late;
    std::unique_ptr<PendingEdit> gone;
    std::unique_ptr<PendingEdit> idle = field(QStringLiteral("idle"), [] {});
    std::unique_ptr<PendingEdit> stuck = field(QStringLiteral("stuck"), [] {});
    std::unique_ptr<PendingEdit> first = field(QStringLiteral("first"), [&] {
        first->setPending(false);
        // A write-back may make another field pending, or take one away.
        late->edited();
        gone.reset();
    });
    late = field(QStringLiteral("late"), [&] { late->setPending(false); });
    gone = field(QStringLiteral("gone"), [] {});
    first->edited();
    gone->edited();
    stuck->edited();

    PendingEdits::writeBackAll();
    QCOMPARE(asked,
        (QStringList { QStringLiteral("first"), QStringLiteral("stuck"), QStringLiteral("late") }));
    QVERIFY(stuck->isPending());
    QVERIFY(!first->isPending() && !late->isPending() && !idle->isPending());

    // A field that could not write stays pending and is asked again next time.
    asked.clear();
    PendingEdits::writeBackAll();
    QCOMPARE(asked, QStringList { QStringLiteral("stuck") });
}

void tst_PendingEdit::pendingFollowsTheFields()
{
    PendingEdits *edits = PendingEdits::instance();
    QSignalSpy pendingChanged(edits, &PendingEdits::pendingChanged);
    QSignalSpy edited(edits, &PendingEdits::edited);
    QVERIFY(!edits->isPending());
    auto one = std::make_unique<PendingEdit>();
    PendingEdit other;

    one->edited();
    one->edited();
    other.edited();
    QVERIFY(edits->isPending());
    QCOMPARE(edited.count(), 3);
    QCOMPARE(pendingChanged.count(), 1);

    other.setPending(false);
    QVERIFY(edits->isPending());
    // A pending field that goes takes its edit with it.
    one.reset();
    QVERIFY(!edits->isPending());
    QCOMPARE(pendingChanged.count(), 2);
    QCOMPARE(edited.count(), 3);
}

QTEST_GUILESS_MAIN(tst_PendingEdit)

#include "tst_pendingedit.moc"
