#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectproperty.h"

#include <QAbstractItemModel>
#include <QModelIndex>
#include <QObject>
#include <QVariant>

#include <functional>

// Folds one column of an item model into one value and keeps it current: every change of
// the model's rows or data restarts a quiet period of delay milliseconds, at whose end the
// aggregate function visits each row below rootIndex, starting from a copy of initialValue,
// and the result becomes aggregateValue. Setting the model, root index, column or functions
// computes nothing by itself; the next model change does. For native code; GUI thread only.
class ModelAggregator : public QObject
{
    Q_OBJECT

public:
    // Called once per row with the index of (row, column, rootIndex) and the running value.
    using AggregateFunction = std::function<void(const QModelIndex &, QVariant &)>;
    // Applied to the result of a pass, when set.
    using FinalizeFunction = std::function<void(QVariant &)>;

    explicit ModelAggregator(QObject *parent = nullptr);
    ~ModelAggregator() override;

    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel RESET resetModel NOTIFY
            modelChanged)
    void setModel(QAbstractItemModel *value);
    QAbstractItemModel *model() const { return m_model; }
    void resetModel();

    // A plain index, dropped when a model it does not belong to is set.
    Q_PROPERTY(QModelIndex rootIndex READ rootIndex WRITE setRootIndex NOTIFY rootIndexChanged)
    void setRootIndex(const QModelIndex &value);
    QModelIndex rootIndex() const { return m_rootIndex; }

    // Kept within the model's columns when a model is set; -1 without a model.
    Q_PROPERTY(int column READ column WRITE setColumn NOTIFY columnChanged)
    void setColumn(int value);
    int column() const { return m_column; }

    Q_PROPERTY(QVariant aggregateValue READ aggregateValue NOTIFY aggregateValueChanged)
    QVariant aggregateValue() const { return m_aggregateValue; }

    Q_PROPERTY(QVariant initialValue READ initialValue WRITE setInitialValue NOTIFY
            initialValueChanged)
    void setInitialValue(const QVariant &value);
    QVariant initialValue() const { return m_initialValue; }

    // Milliseconds of quiet after a model change; 0 computes on the next event-loop pass.
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    void setDelay(int value);
    int delay() const { return m_delay; }

    void setAggregateFunction(const AggregateFunction &function);
    // Emits finalizeFunctionChanged on every call.
    void setFinalizeFunction(const FinalizeFunction &function);

signals:
    void finalizeFunctionChanged();
    void modelChanged();
    void rootIndexChanged();
    void columnChanged();
    void aggregateValueChanged();
    void initialValueChanged();
    void delayChanged();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void schedule();
    void aggregate();

    int m_delay = 0;
    int m_column = -1;
    QVariant m_initialValue;
    QModelIndex m_rootIndex;
    QVariant m_aggregateValue;
    ExecLaterTimer m_timer;
    FinalizeFunction m_finalizeFunction;
    AggregateFunction m_aggregateFunction;
    QObjectProperty<QAbstractItemModel> m_model { this, "model" };
};
