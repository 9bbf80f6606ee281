#pragma once

#include <QDBusArgument>

// A D-Bus structure written or read field by field, in order.
template <typename... Fields>
QDBusArgument &WriteStructure(QDBusArgument &argument, const Fields &...fields) {
    argument.beginStructure();
    (argument << ... << fields);
    argument.endStructure();
    return argument;
}

template <typename... Fields>
const QDBusArgument &ReadStructure(const QDBusArgument &argument, Fields &...fields) {
    argument.beginStructure();
    (argument >> ... >> fields);
    argument.endStructure();
    return argument;
}
