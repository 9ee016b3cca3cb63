#pragma once

#include <QString>
#include <QStringView>

namespace orvane {

// Each code point to its simple Unicode upper case ("å" to "Å"); ASCII takes a fast path.
QString upperCase(QStringView text);

} // namespace orvane
