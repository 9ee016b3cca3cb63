#pragma once

#include <QString>

#include <array>

namespace orvane {

// The table of message texts, slots 0 to 1000, all empty until a language file fills them.
class Texts
{
public:
    static constexpr int kSlotCount = 1001;

    const QString &text(int slot) const;
    // False when the slot lies outside 0..1000.
    bool setText(int slot, const QString &text);

private:
    std::array<QString, kSlotCount> m_slots;
};

} // namespace orvane
