// The polarisation rotator's rules: which feed angle brings the DX
// station's linear polarisation into line, which of the receive and
// transmit angles holds in a T/R period, where the rotator is sent for a
// feed angle, and the loss that remains. Pure functions; the link
// (polarisation_link.h) applies them each second.
//
// Angles and their senses, all seen from behind the antenna looking out
// along its beam towards the Moon:
// - The feed angle is the angle of the feed's polarisation from its
//   reference, the station's own fixed linear polarisation (the one the
//   station's polarisation angle of /eme is for, e.g. horizontal);
//   positive: turned clockwise.
// - Dpol of /eme is pol_dx - pol_home folded into (-90, 90]: the DX
//   station's linear polarisation reaches the Moon's sky turned Dpol
//   clockwise from ours, so the feed turned Dpol clockwise lies along it.
//   The geometry is reciprocal: the same feed angle receives the DX
//   aligned and sends so that the DX receives aligned.
// - The one-way Faraday rotation F (the operator's figure, 0 by default)
//   turns a signal clockwise by F on each leg, in the same sense whichever
//   way it travels. So receiving wants Dpol + F, transmitting Dpol - F;
//   they differ only where F is not 0, and then the T/R period decides.
// - Own echoes have no spatial offset (Dpol 0): they need no turning.
// - Linear polarisation repeats every 180 degrees: a DX angle is placed at
//   the equivalent inside the feed's limits nearest the last one sent.
#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct PolarisationSettings {
  enum class Mode { Off, Fixed, ToDx };
  enum class Link { Rotctld, Gs232 };
  Mode mode = Mode::Off;
  double fixedDeg = 0;  // the feed angle of the fixed mode
  Link link = Link::Rotctld;
  QString host = QStringLiteral("127.0.0.1");
  QString port = QStringLiteral("4534");
  QString serialPort;   // the GS-232 controller's device (e.g. /dev/ttyUSB1)
  // The rotator's own angles (what is sent and read back): never sent
  // outside these.
  double minDeg = -90, maxDeg = 90;
  // A new angle goes out once it differs from the last sent by this much.
  double toleranceDeg = 2;
  // The rotator's angle at the feed's reference, and whether its angle
  // grows counterclockwise (seen from behind the antenna).
  double zeroDeg = 0;
  bool reversed = false;
  double faradayDeg = 0;  // one-way Faraday rotation, clockwise positive
  bool txFirst = true;    // this station transmits in the first (even) T/R periods
};

// The feed angles for the DX from Dpol and the Faraday rotation.
double rxFeedAngleDeg(double dpolDeg, double faradayDeg);
double txFeedAngleDeg(double dpolDeg, double faradayDeg);

// Whether the T/R period holding `secondOfDay` (periods of trPeriodSecs,
// counted from 00:00 UTC; 0 or less: 60 s) is one this station transmits in.
bool transmitsInPeriod(int secondOfDay, int trPeriodSecs, bool txFirst);

// The period the feed is made ready for at `secondOfDay`: with a move window
// (moveFromSecond > 0, the rotator's T/R-second rule) the window leads into
// the next period, so inside it the next period's choice holds; otherwise
// the current period's. True: a transmitting period.
bool feedPeriodTransmits(int secondOfDay, int trPeriodSecs, int moveFromSecond, bool txFirst);

// The rotator's angle for a feed angle and back.
double rotatorAngleDeg(double feedDeg, const PolarisationSettings& s);
double feedAngleFromRotatorDeg(double rotatorDeg, const PolarisationSettings& s);

// Where the rotator is sent for a feed angle: the angle itself when `fold`
// is false, else the equivalent feed angle (k x 180 degrees away) whose
// rotator angle lies inside the limits, the one nearest `lastRotatorDeg`
// when given (else nearest the middle of the limits). Nothing when none lies
// inside the limits.
std::optional<double> rotatorTargetDeg(double feedDeg, bool fold, const PolarisationSettings& s,
                                       std::optional<double> lastRotatorDeg);

// The loss on linear polarisation of a residual misalignment, cos squared
// in dB: -10 log10(max(cos^2, 10^-2.5)), at most 25 dB.
double residualLossDb(double misalignmentDeg);
// An angle folded into (-90, 90] (linear polarisation's period).
double foldPolarisationDeg(double deg);

// Settings from Config.txt's polarisation keys (key without "="); a value out
// of its range or unreadable keeps its default and is named once in
// *problems, as is a pair of limits that is no range or a fixed angle
// outside them.
PolarisationSettings polarisationSettingsFromConfig(const QMap<QString, QString>& values,
                                                    QStringList* problems = nullptr);
// The values written back: only those that differ from their defaults.
QMap<QString, QString> polarisationSettingsToConfig(const PolarisationSettings& s);
