// A TCP port as the operator types it (a controller's, a daemon's).
#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;

// A whole decimal number from 1 to 65535, blanks around it allowed; nothing
// for any other text.
std::optional<quint16> parsePortNumber(const QString& text);
