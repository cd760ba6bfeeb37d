/*
 * Turns the change signals of an item model into delayed recomputations of one value. setModel
 * wires five signals to schedule, which starts or stops the timer; its expiry reaches timerEvent,
 * which runs aggregate over the rows. No setter touches the timer, so what they store is first
 * used by the next schedule or pass.
 */
#include "core/modelaggregator.h"

#include <QTimerEvent>

#include <algorithm>

ModelAggregator::ModelAggregator(QObject *parent)
    : QObject(parent)
{
}

ModelAggregator::~ModelAggregator()
{
    m_timer.stop();
}

void ModelAggregator::setModel(QAbstractItemModel *value)
{
    QAbstractItemModel *old = m_model;
    if (old == value)
        return;

    // Cuts off the old model's signals, so that its later changes no longer start a pass.
    if (old != nullptr)
        disconnect(old, nullptr, this, nullptr);

    m_model = value;
    if (value != nullptr) {
        connect(value, &QAbstractItemModel::rowsInserted, this, &ModelAggregator::schedule);
        connect(value, &QAbstractItemModel::rowsRemoved, this, &ModelAggregator::schedule);
        connect(value, &QAbstractItemModel::rowsMoved, this, &ModelAggregator::schedule);
        connect(value, &QAbstractItemModel::dataChanged, this, &ModelAggregator::schedule);
        connect(value, &QAbstractItemModel::modelReset, this, &ModelAggregator::schedule);
    }
    emit modelChanged();

    // Dropped before the column is worked out, because columnCount below must get an index of the
    // new model. A null value drops a valid root as well.
    if (m_rootIndex.isValid() && m_rootIndex.model() != value) {
        m_rootIndex = QModelIndex();
        emit rootIndexChanged();
    }

    // With 3 columns, column 5 becomes 2 and the initial -1 becomes 0; a model without columns
    // also gives 0.
    const int column = value != nullptr
        ? std::max(0, std::min(m_column, value->columnCount(m_rootIndex) - 1))
        : -1;
    if (column != m_column) {
        m_column = column;
        emit columnChanged();
    }
}

void ModelAggregator::resetModel()
{
    // Runs also when the model is destroyed, when the pointer is already null.
    m_model = nullptr;
    emit modelChanged();
}

void ModelAggregator::setRootIndex(const QModelIndex &value)
{
    if (m_rootIndex == value)
        return;
    m_rootIndex = value;
    emit rootIndexChanged();
}

void ModelAggregator::setColumn(int value)
{
    if (m_column == value)
        return;
    m_column = value;
    emit columnChanged();
}

void ModelAggregator::setInitialValue(const QVariant &value)
{
    if (m_initialValue == value)
        return;
    m_initialValue = value;
    emit initialValueChanged();
}

void ModelAggregator::setDelay(int value)
{
    if (m_delay == value)
        return;
    m_delay = value;
    emit delayChanged();
}

void ModelAggregator::setAggregateFunction(const AggregateFunction &function)
{
    m_aggregateFunction = function;
}

void ModelAggregator::setFinalizeFunction(const FinalizeFunction &function)
{
    m_finalizeFunction = function;
    emit finalizeFunctionChanged();
}

// With a delay of 100, changes at 0, 60 and 120 ms lead to one pass at about 220 ms. Without a
// function or a model, a waiting pass is cancelled.
void ModelAggregator::schedule()
{
    if (m_aggregateFunction && !m_model.isNull())
        m_timer.start(m_delay, this);
    else
        m_timer.stop();
}

void ModelAggregator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // Stopped before the pass, not after it: a model change made by one of the functions starts
    // the timer again, and that start must survive.
    m_timer.stop();
    aggregate();
}

void ModelAggregator::aggregate()
{
    // Stays invalid when the model went away while the timer ran, so that pass clears the old
    // result.
    QVariant value;
    QAbstractItemModel *model = m_model;
    if (m_aggregateFunction && model != nullptr) {
        value = m_initialValue;
        const int rows = model->rowCount(m_rootIndex);
        for (int row = 0; row < rows; ++row)
            m_aggregateFunction(model->index(row, m_column, m_rootIndex), value);
        if (m_finalizeFunction)
            m_finalizeFunction(value);
    }

    if (value == m_aggregateValue)
        return;
    m_aggregateValue = value;
    emit aggregateValueChanged();
}

#include "moc_modelaggregator.cpp"
