#pragma once

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

namespace Utils {

// The process-wide instance of a QML singleton of the Utils helpers: a child of the
// application object, owned by C++ so that no QML engine deletes it.
template<class T>
T *processInstance()
{
    static QPointer<T> instance;
    if (!instance) {
        instance = new T(QCoreApplication::instance());
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    }
    return instance;
}

} // namespace Utils
