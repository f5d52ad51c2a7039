// The Sun-noise window: the Sun and Moon noise the station should hear
// (trackd's /sun, asked at each of the tracking session's ticks while the
// window is shown, for the tick's instant), the
// measurement of the Sun's Y-factor against cold sky, the pointing scan drawn
// as a heat map, and the offsets it finds offered to the pointing settings.
// It keeps the station's figures (Config.txt's Sun keys) for the tracking
// window, which only wires it. Escape (and "Parar") stops the rotator and the
// check; the rotator stays halted until the window closes, which gives it
// back to the Moon. The check may run on a radio source of trackd's catalogue
// (/sources) or a typed J2000 position with its flux in place of the Sun: the
// same measurement and scan on the source's place, the expected Y-factor for
// its flux, and the G/T the measured one gives.
#pragma once
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

#include "client/sources_reply.h"
#include "client/sun_reply.h"
#include "rotator/rotator_settings.h"
#include "sun/sun_check.h"
#include "sun/sun_station.h"
#include "sun/sun_target.h"

class CalibrationWindow;
class LoopbackHttpClient;
class QPushButton;
class RigLink;
class RotatorLink;
class TrackingSource;

namespace Ui {
class SunNoiseWindow;
}

class SunNoiseWindow : public QWidget {
  Q_OBJECT

 public:
  // `source` (the station's locator, height, band and the seams) and the
  // links must outlive the window. `applyRotatorSettings` keeps new pointing
  // offsets where the rotator frame keeps its settings.
  SunNoiseWindow(const TrackingSource& source, RotatorLink* rotator, RigLink* rig,
                 std::function<void(const RotatorSettings&)> applyRotatorSettings, QWidget* parent = nullptr);
  ~SunNoiseWindow() override;

  void load(const QMap<QString, QString>& values, QStringList* problems);
  QMap<QString, QString> save() const { return sunStationToConfig(station_); }
  const SunStation& station() const { return station_; }
  void setStation(const SunStation& s);

  // Shows the window (and asks for the figures at once).
  void open();
  // The tracking session's tick (TrackingSession::ticked): while the window
  // is in sight (shown, not minimised; minimised too while a measurement or
  // a scan runs, which follows the Sun), asks /sun for the figures at that
  // instant. Hidden or minimised it asks nothing; shown again it asks at once
  // for the latest tick's instant.
  void tick(const QDateTime& utc);
  bool requestUnderWay() const;
  // Asks /sun for the figures at the latest tick's instant (before the
  // first tick: the clock's now).
  void refreshFigures();
  std::optional<SunFigures> figures() const { return figures_; }
  SunCheck* check() const { return check_; }
  // The calibration session's window ("Calibración...").
  CalibrationWindow* calibrationWindow() const { return calibration_; }

  // What the check points at (the Sun unless chosen otherwise). A new target
  // drops the figures of the old one and asks for its own.
  void setTarget(const SunTarget& target);
  const SunTarget& target() const { return target_; }
  // trackd's catalogue as the window last had it (empty until it answers).
  const QList<RadioSource>& sources() const { return sources_; }

  // The buttons' actions.
  void measure();
  void scan();
  void stop();
  void editStation();
  // Adds the scan's offsets to the pointing settings.
  void applyOffsets();

  // What the window says (tests read them).
  QString statusText() const;
  QString resultText() const;
  QString fitText() const;
  QPushButton* applyButton() const;

 signals:
  void figuresChanged();
  void sourcesChanged();
  void measurementLogged(const QString& path);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool figuresWanted() const;
  void retranslate();
  void showFigures();
  void showRefusal(SunCheck::Refusal why);
  void showProgress(int done, int total, SunCheck::Step step);
  void showMeasurement(const SunCheck::Measurement& m);
  void showFailure(const SunCheck::Failure& f);
  void showScan(const std::optional<SunScanFit>& fit, double floorDb);
  void setStatus(const QString& text, bool problem = false);
  void setRunning(bool running);
  void applyCheckSettings();
  void askSources();
  void fillTargetControls();
  void takeTargetControls();
  QString targetProblem() const;
  QString targetName() const;
  const RadioSource* catalogueEntry() const;
  void logSourceMeasurement(const SunCheck::Measurement& m, const SourceFigures& s, std::optional<double> gOverT);

  Ui::SunNoiseWindow* ui;
  const TrackingSource& source_;
  RotatorLink* rotator_;
  RigLink* rig_;
  std::function<void(const RotatorSettings&)> applyRotatorSettings_;
  SunStation station_;
  SunCheck* check_ = nullptr;
  CalibrationWindow* calibration_ = nullptr;
  QPushButton* calibrationButton_ = nullptr;
  LoopbackHttpClient* http_ = nullptr;
  QDateTime tickUtc_;  // the latest tick's instant; invalid before the first
  std::optional<SunFigures> figures_;
  QString figuresProblem_;
  std::optional<SunScanFit> fit_;
  SunTarget target_;
  QString typingProblem_;  // a typed position or flux that is not a number
  LoopbackHttpClient* sourcesHttp_ = nullptr;
  QList<RadioSource> sources_;
  std::optional<double> sourcesMhz_;  // the band the catalogue was asked for
};
