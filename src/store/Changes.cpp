/*
 * Gathers announced changes by system and sends them out in one queued delivery; followChanges
 * connects a window's refresh to the delivered signal, filtered through concerns, so only notices
 * about that window's system and kinds reach it.
 */
#include "store/FollowChanges.h"

#include <QMetaObject>

#include <utility>

namespace store {

void ChangeNotice::announce(int systemNumber, RecordKinds kinds)
{
    if (!kinds)
        return;
    // Only the first announce since the last delivery queues deliver, and later ones merge their
    // flags into pending: Keys and then Doors for system 3 give a single changed(3, Keys|Doors).
    const bool scheduled = !pending.isEmpty();
    pending[systemNumber] |= kinds;
    if (!scheduled)
        QMetaObject::invokeMethod(this, &ChangeNotice::deliver, Qt::QueuedConnection);
}

bool ChangeNotice::concerns(int systemNumber, RecordKinds kinds, int own, RecordKinds shown)
{
    return (systemNumber == own || systemNumber == anySystem) && (kinds & shown);
}

void ChangeNotice::deliver()
{
    // pending is emptied before the signals go out, so an announce made from a slot queues a new
    // delivery.
    const QMap<int, RecordKinds> now = std::exchange(pending, {});
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        emit changed(it.key(), it.value());
}

ChangeNotice& changeNotice()
{
    static ChangeNotice notice;
    return notice;
}

QMetaObject::Connection followChanges(QObject* receiver, int own, RecordKinds shown,
                                      std::function<void()> refresh)
{
    return QObject::connect(&changeNotice(), &ChangeNotice::changed, receiver,
                            [own, shown, refresh = std::move(refresh)](int n, RecordKinds kinds) {
                                if (ChangeNotice::concerns(n, kinds, own, shown))
                                    refresh();
                            });
}

} // namespace store
