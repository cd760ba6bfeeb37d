#pragma once

#include "qobjectserializer.h"

// The value converters the registry is built with, in registration order.
namespace QObjectSerializer {

// The registry's list, built on first use; converters remove themselves from
// it when destroyed.
QList<Helper *> &helperRegistry();

// QMarginsF and QMargins as the text "left,top,right,bottom".
class QMarginsFHelper : public Helper
{
public:
    QMarginsFHelper();
    bool canHandle(int type) const override;
    QJsonValue toJson(const QVariant &value) const override;
    QVariant fromJson(const QJsonValue &value, int type) const override;

private:
    int m_marginsFType = 0;
    int m_marginsType = 0;
};

// QList<int>, QList<qreal> and QList<QColor> as JSON arrays.
class QListHelper : public Helper
{
public:
    QListHelper();
    bool canHandle(int type) const override;
    QJsonValue toJson(const QVariant &value) const override;
    QVariant fromJson(const QJsonValue &value, int type) const override;

private:
    int m_intListType = 0;
    int m_realListType = 0;
    int m_colorListType = 0;
};

// QFont as an object of the fields that differ from a default QFont.
class QFontHelper : public Helper
{
public:
    bool canHandle(int type) const override;
    QJsonValue toJson(const QVariant &value) const override;
    QVariant fromJson(const QJsonValue &value, int type) const override;
};

// QRect and QRectF as {"x", "y", "width", "height"}.
class QRectFHelper : public Helper
{
public:
    bool canHandle(int type) const override;
    QJsonValue toJson(const QVariant &value) const override;
    QVariant fromJson(const QJsonValue &value, int type) const override;
};

} // namespace QObjectSerializer
