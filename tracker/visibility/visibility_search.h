// The common-visibility search, without a window: it steps through the next
// two days in five-minute steps, asks the position service for the
// operator's station and the DX station at each step (one request at a time,
// on one kept connection) and hands out the report's lines as it goes, and
// keeps the elevations and the windows as data for the chart. The
// window starts it, shows its lines and progress, and stops it.
#pragma once
#include <QColor>
#include <QObject>
#include <QString>

#include "client/loopback_http.h"
#include "shared/horizon_mask.h"
#include "visibility/report_text.h"
#include "visibility/visibility_track.h"

struct StopRequests;

struct Seams;

class VisibilitySearch : public QObject {
  Q_OBJECT
 public:
  enum class State { Idle, Searching, Abandoned };
  // How a search ended: run through; abandoned (Escape, or a start caption
  // that is not an instant: what was reported stays); or stopped because the
  // position service could not be reached.
  enum class Outcome { Finished, Abandoned, Unreachable };
  Q_ENUM(Outcome)

  struct Stations {
    QString myLocator, dxLocator;
    QString height;        // metres, as typed
    QString startInstant;  // "yyyy-mm-dd hh:nn:ss", the instant the listing starts from
    double bandMhz = 0;
    QString region;        // the preset chosen, or empty
    QString myLatText, myLonText;  // the station's exact position; empty: its locator's centre
    bool refraction = false;       // visible on the apparent elevations (radio refraction)
    HorizonMask mask;      // the operator's horizon: the lowest elevation by azimuth; empty: none
  };

  // Report colours.
  static const QColor kHeadingColour;  // white
  static const QColor kVisibleColour;  // green: both elevations 0 or above
  static const QColor kLowColour;      // red: a station's elevation below 0

  // A search ends, abandoned, at the next step once `stops` says Escape was
  // pressed; `stops` outlives the search.
  VisibilitySearch(const Seams& seams, const StopRequests* stops, QObject* parent = nullptr);

  // Starts a search (ignored unless idle): the two heading lines at once,
  // then one step after another from the event loop.
  void start(const Stations& stations);
  // Ends a running search at once (the window is closing); nothing more is
  // reported.
  void cancel();

  State state() const { return state_; }
  // Minutes searched so far (the progress bar's value, up to kProgressMaximum).
  int minutesDone() const { return minutesDone_; }
  // The elevations of every step so far and the common windows, as data for
  // the chart (kept from the replies the search already has; it asks nothing
  // more). Emptied when a search starts.
  const VisibilityTrack& track() const { return track_; }

 signals:
  void lineReady(const QString& text, const QColor& colour);
  void stepStarted(const QString& instant);
  void progressed(int minutesDone);
  // The search has ended; for Unreachable, `why` says what failed.
  void ended(VisibilitySearch::Outcome outcome, const QString& why);

 private:
  enum class Station { Mine, Dx };

  void beginStep();
  void continueStep();
  void ask(Station station);
  void onReply(Station station, const LoopbackHttpClient::Reply& reply);
  void endStep();
  void finish();
  void stopUnreachable(const QString& why);
  void abandon();

  const Seams& seams_;
  const StopRequests* stops_;
  LoopbackHttpClient http_;
  State state_ = State::Idle;
  quint64 generation_ = 0;  // bumped to orphan continuations of an ended search
  Stations stations_;
  QString instant_;
  int step_ = 0;
  int minutesDone_ = 0;
  int visibleSteps_ = 0;
  bool windowOpen_ = false;
  QString windowStart_;
  StationSample mine_, dx_;
  VisibilityTrack track_;
};
