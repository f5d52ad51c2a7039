// The calibration session: over hours, the Sun-noise window's pointing scan
// run again and again as the Sun moves (every so many minutes, or each time
// it has climbed or sunk 10° or gone 20° round in azimuth), each scan's
// fit logged (pointing_calibration_log.csv in the save folder) and listed,
// the pointing model fitted to them all (pointing_model.h) and the
// correction table it gives shown beside the one in use, with what each
// misses every scan by. "Aplicar" writes pointing_correction.csv whole,
// after a confirmation, the old file kept beside it with the time in its
// name, and hands the table to the rotator.
#pragma once
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

#include "rotator/rotator_settings.h"
#include "sun/pointing_model.h"
#include "sun/sun_check.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class RotatorLink;
class SunNoiseWindow;
struct Seams;

inline constexpr const char* kCalibrationLogFileName = "pointing_calibration_log.csv";

// "utc,az_deg,el_deg,daz_deg,del_deg,beam_x_deg,beam_el_deg,peak_y_db,applied_daz_deg,applied_del_deg".
QString calibrationLogHeader();
QString calibrationLogLine(const CalibrationFit& fit);

class CalibrationWindow : public QWidget {
  Q_OBJECT

 public:
  // When the next scan is due.
  enum class Pace { Minutes, SunMotion };
  static constexpr double kElStepDeg = 10, kAzStepDeg = 20;

  CalibrationWindow(SunNoiseWindow* sunWindow, RotatorLink* rotator, const Seams& seams,
                    std::function<void(const RotatorSettings&)> applyRotatorSettings, QWidget* parent = nullptr);

  void open();
  // Starts and stops the session (a scan under way is stopped too).
  void start();
  void stopSession();
  bool active() const { return active_; }
  void setPace(Pace pace, int minutes);

  // A scan's fit joins the session: logged, listed, the model fitted again.
  void addFit(const CalibrationFit& fit);
  const QList<CalibrationFit>& fits() const { return fits_; }
  std::optional<PointingModel> model() const { return model_; }
  std::optional<CorrectionTable> proposed() const { return proposed_; }
  // Writes the proposed table (after the confirmation).
  void apply();

  QString statusText() const;
  QString modelText() const;
  QPushButton* applyButton() const { return applyButton_; }

 signals:
  void fitAdded(int count);

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void retranslate();
  void onFigures();
  bool due(const SunPlace& sun) const;
  void startScan(const SunPlace& sun);
  void onScanned(const std::optional<SunScanFit>& fit, double floorDb);
  void refit();
  void showFits();
  void showTables();
  void setStatus(const QString& text, bool problem = false);
  QString refusalText(const ModelRefusal& r) const;

  SunNoiseWindow* sunWindow_;
  RotatorLink* rotator_;
  const Seams& seams_;
  std::function<void(const RotatorSettings&)> applyRotatorSettings_;

  bool active_ = false;
  bool scanOurs_ = false;
  Pace pace_ = Pace::Minutes;
  int minutes_ = 30;
  std::optional<SunPlace> scanStartSun_, lastScanSun_;
  QDateTime lastScanUtc_;
  QList<CalibrationFit> fits_;
  std::optional<PointingModel> model_;
  std::optional<ModelRefusal> refusal_;
  std::optional<CorrectionTable> proposed_;
  QString status_;
  bool statusProblem_ = false;

  QRadioButton* minutesRadio_ = nullptr;
  QRadioButton* motionRadio_ = nullptr;
  QSpinBox* minutesSpin_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QPushButton* applyButton_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QLabel* fitsTitle_ = nullptr;
  QTableWidget* fitsTable_ = nullptr;
  QLabel* modelLabel_ = nullptr;
  QLabel* currentTitle_ = nullptr;
  QLabel* proposedTitle_ = nullptr;
  QTableWidget* currentTable_ = nullptr;
  QTableWidget* proposedTable_ = nullptr;
  QLabel* rmsLabel_ = nullptr;
};
