#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace vu::test {

// The control of `window` with this object name (every control of a window has one, as the
// language binding needs). A window without it fails the test.
template <typename T>
T* control(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        throw std::runtime_error(std::string("no control ") + name + " in " +
                                 window.objectName().toStdString());
    }
    return found;
}

} // namespace vu::test
