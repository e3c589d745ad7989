#include "keying/Layout.h"

namespace keying {

int placement(PageCut a, PageCut b, PageCut c)
{
    if (b.onMaster) {
        if (!c.onMaster || a.onMaster)
            return -1;
        return 100 + a.ordinal;
    }
    return (a.onMaster ? 80 : 20 * a.ordinal) + 5 * b.ordinal + (c.onMaster ? 4 : c.ordinal);
}

bool CheckMaster(int position)
{
    return position > 79 || (position + 1) % 5 == 0;
}

QString levelName(int position, int pinCount)
{
    if (position < 0 || position >= positionsPerPage)
        return {};
    if (position < 80)
        return (position + 1) % 5 == 0 ? QStringLiteral("Block Master") : QStringLiteral("Change Key");
    if (position < 100)
        return (position + 1) % 5 == 0 ? QStringLiteral("Area Master") : QStringLiteral("Line Master");
    if (position < pageMasterPosition)
        return QStringLiteral("Column Master");

    // From 104 up: one level per prefix cut given up, the master key last.
    if (pinCount < 5 || pinCount > 7)
        return {};
    const int above = position - pageMasterPosition;
    const int prefix = pinCount - 3;
    if (above > prefix)
        return {};
    if (above == prefix)
        return QStringLiteral("Grand Master");
    static const char* const upper[] = {"Page Master", "Base Master", "Group Master", "System Master"};
    return QString::fromLatin1(upper[above]);
}

} // namespace keying
