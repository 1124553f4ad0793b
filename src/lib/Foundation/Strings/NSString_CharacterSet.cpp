#include "Foundation/Strings/NSString_CharacterSet.h"

namespace {

struct Match {
    qsizetype position = -1;
    qsizetype length = 0;
};

// The code point starting at `i`, with its length in code units (a pair counts only when both
// halves lie inside [start, end)).
char32_t codePointAt(const QString& text, qsizetype i, qsizetype end, qsizetype* length)
{
    const QChar unit = text[i];
    if (unit.isHighSurrogate() && i + 1 < end && text[i + 1].isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(unit, text[i + 1]);
    }
    *length = 1;
    return unit.unicode();
}

// The code point ending just before `i`, with its length.
char32_t codePointBefore(const QString& text, qsizetype i, qsizetype start, qsizetype* length)
{
    const QChar unit = text[i - 1];
    if (unit.isLowSurrogate() && i - 2 >= start && text[i - 2].isHighSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(text[i - 2], unit);
    }
    *length = 1;
    return unit.unicode();
}

Match findForward(const QString& text, const ORVFCharacterSet& set, bool anchored, qsizetype start, qsizetype end)
{
    for (qsizetype i = start; i < end;) {
        qsizetype length = 0;
        if (set.characterIsMember(codePointAt(text, i, end, &length)))
            return {i, length};
        if (anchored)
            break;
        i += length;
    }
    return {};
}

Match findBackward(const QString& text, const ORVFCharacterSet& set, bool anchored, qsizetype start, qsizetype end)
{
    for (qsizetype i = end; i > start;) {
        qsizetype length = 0;
        if (set.characterIsMember(codePointBefore(text, i, start, &length)))
            return {i - length, length};
        if (anchored)
            break;
        i -= length;
    }
    return {};
}

} // namespace

QString orvfStringByStrippingCharatersInSet(const QString& receiver, const ORVFCharacterSet& set)
{
    QString stripped;
    stripped.reserve(receiver.size());
    for (const QChar unit : receiver) {
        if (!set.characterIsMember(unit.unicode()))
            stripped.append(unit);
    }
    return stripped;
}

ORVFRange orvfFullRangeOfCharactersFromSet(const QString& receiver, const ORVFCharacterSet& set, unsigned options, ORVFRange range)
{
    const qsizetype start = qBound<qsizetype>(0, range.location, receiver.size());
    const qsizetype end = qBound<qsizetype>(start, range.location + range.length, receiver.size());
    const bool backwards = options & ORVFBackwardsSearch;
    const bool anchored = options & ORVFAnchoredSearch;
    const Match first = backwards ? findBackward(receiver, set, anchored, start, end) : findForward(receiver, set, anchored, start, end);
    if (first.position < 0)
        return ORVFRange::notFound();
    const ORVFCharacterSet outside = set.invertedSet();
    if (!backwards) {
        const Match stop = findForward(receiver, outside, false, first.position + first.length, end);
        return {first.position, (stop.position < 0 ? end : stop.position) - first.position};
    }
    const Match stop = findBackward(receiver, outside, false, start, first.position);
    const qsizetype runStart = stop.position < 0 ? start : stop.position + stop.length;
    return {runStart, first.position + first.length - runStart};
}

bool orvfComposedEntirelyOfCharactersFromSet(const QString& receiver, const ORVFCharacterSet& set)
{
    if (receiver.isEmpty())
        return false;
    const ORVFRange run = orvfFullRangeOfCharactersFromSet(receiver, set, 0, {0, receiver.size()});
    return run.location == 0 && run.length == receiver.size();
}
