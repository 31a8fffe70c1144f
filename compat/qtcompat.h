#pragma once

// The few calls that differ between Qt 5.15 and Qt 6, each in one place so
// that the rest of the code reads the same under both.

#include <QPoint>
#include <QVariant>
#include <QtGlobal>

namespace QtCompat {

// A null value of a given type, as SQL binds for NULL: Qt 6 names the type
// by a QMetaType, Qt 5 by a QVariant::Type (its constructor from a type id
// makes a value that is not null).
template <typename T>
QVariant nullValue()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QVariant(QMetaType::fromType<T>());
#else
    return QVariant(QVariant::Type(qMetaTypeId<T>()));
#endif
}

// Where a mouse event happened in its widget: Qt 6 gives a QPointF
// position() and calls pos() deprecated, Qt 5 has no position().
template <typename MouseEvent>
QPoint eventPos(const MouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->position().toPoint();
#else
    return event->pos();
#endif
}

} // namespace QtCompat
