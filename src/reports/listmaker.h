#pragma once

namespace orvane {
} // namespace orvane
