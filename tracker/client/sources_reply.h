// Client side of trackd's catalogue of radio sources (/sources): the request
// path and the reading of its JSON reply, in the catalogue's order.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct RadioSource {
  QString name;          // "Cas A"
  QStringList aliases;   // "3C 461", ...
  double raDeg = 0, decDeg = 0;   // J2000
  std::optional<double> sizeDeg;  // none: a point source
  std::optional<double> fluxJy;   // at the frequency asked, for the reply's date
  QString ref;           // where the figures come from
};

// "/sources", or "/sources?mhz=1296"; "&utc=.." (or "?utc=..") for the
// fluxes of that date.
QString sourcesRequestPath(std::optional<double> mhz = std::nullopt, const QString& utcText = QString());
// The sources of a 200 reply; nothing when the body is not the reply's JSON
// (an entry without a name or with its position out of range).
std::optional<QList<RadioSource>> parseSourcesReply(const QByteArray& body);
