/*
 * Parses a port as 64 bits and checks its range before narrowing, so 65537 cannot become 1.
 */
#include "port_number.h"

std::optional<quint16> parsePortNumber(const QString& text) {
  bool ok = false;
  const qlonglong n = text.trimmed().toLongLong(&ok, 10);
  if (!ok || n < kLowestPort || n > kHighestPort) return std::nullopt;
  return static_cast<quint16>(n);
}
