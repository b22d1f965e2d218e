#pragma once
// Records the help topics the program asks to open while it lives, and opens nothing.
#include "platform/sys/desktopseam.h"

#include <QStringList>

namespace testsupport {

class AjudaPedida {
public:
    AjudaPedida()
    {
        desktopseam::setHandler([this](const desktopseam::Request &r) {
            if (r.kind == desktopseam::Request::Help)
                topicos << r.topic;
            return true;
        });
    }
    ~AjudaPedida() { desktopseam::setHandler({}); }
    AjudaPedida(const AjudaPedida &) = delete;
    AjudaPedida &operator=(const AjudaPedida &) = delete;

    QStringList topicos;
};

} // namespace testsupport
