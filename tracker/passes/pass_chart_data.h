// The passes of a pass listing as data for its chart, without a window:
// read from the same records the listing shows (readPassRecord), one curve
// a pass from passd's DATA points (every 10 minutes, and at AOS and LOS),
// and the AOS and LOS instants as markers, each at the elevation of the DATA
// point of the same instant (0° when there is none). Where the listing
// starts or ends with the Moon up, that AOS or LOS is the listing's edge.
#pragma once
#include <QList>
#include <QLocale>
#include <QPointF>
#include <QString>

#include "client/pass_reply.h"

// An AOS or LOS record of a pass.
struct PassMark {
  bool set = false;
  QPointF at;    // (ms since the epoch, elevation in degrees)
  QString text;  // the instant as sent
  // The record marks an edge of the listing, not a rise or a set: its point
  // stands above the horizon (an AOS with the Moon already up at the start of
  // the listing, a LOS with the Moon still up at its end). A true rise or set
  // is written at 0.0 or -0.0 degrees.
  bool listingEdge = false;
};

struct PassCurve {
  QString number;            // the PASS record's text ("1"); empty before any PASS
  QList<QPointF> points;     // (ms since the epoch, elevation in degrees) of its DATA records
  QList<double> azimuthsDeg; // beside the points
  PassMark aos, los;
};

class PassChartData {
 public:
  // A new listing over [startMs, endMs] (the search's start and days; an
  // end not after the start leaves the span to the points).
  void start(const QString& locator, qint64 startMs, qint64 endMs);
  // One record of the reply, in order; records that are not PASS, AOS, LOS
  // or DATA, and instants that do not read, are passed over.
  void add(const PassRecord& record);

  // Whether a listing has been started (the chart has something to show).
  bool started() const { return started_; }
  QString locator() const { return locator_; }
  // The span the chart shows: the one given, else from the first to the
  // last point (a day from the epoch without points).
  qint64 startMs() const;
  qint64 endMs() const;
  const QList<PassCurve>& passes() const { return passes_; }
  bool isEmpty() const;
  // Every AOS (LOS) marker that is a true rise (set), pass after pass.
  QList<QPointF> aosMarkers() const;
  QList<QPointF> losMarkers() const;
  // The AOS and LOS records that are edges of the listing instead, in order.
  QList<QPointF> listingEdgeMarkers() const;

  // "yyyy-mm-dd hh:nn:ss UTC   Paso N   El 12.3°   Az 45.6°" for the DATA
  // point nearest the instant within a pass (or 10 minutes around it);
  // elsewhere the instant to the minute and "sin paso".
  QString hoverText(qint64 utcMs, const QLocale& locale = QLocale()) const;

 private:
  PassCurve& current();

  QString locator_;
  qint64 startMs_ = 0, endMs_ = 0;
  QList<PassCurve> passes_;
  bool aosPending_ = false;
  bool started_ = false;
};
