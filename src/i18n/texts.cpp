/*
 * Reading a slot outside 0..1000 gives one shared empty string; writing there is refused with
 * false and changes nothing.
 */
#include "i18n/texts.h"

namespace orvane {

const QString &Texts::text(int slot) const
{
    static const QString empty;
    return slot >= 0 && slot < kSlotCount ? m_slots[size_t(slot)] : empty;
}

bool Texts::setText(int slot, const QString &text)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    m_slots[size_t(slot)] = text;
    return true;
}

} // namespace orvane
