// Texts of the common-visibility report and of its file: the rows, the
// heading, duration and no-window lines, the locale's date-time form, the
// file name. Pure functions; the window only puts them together. The file's
// stamp, safe name parts and bytes are in shared/listing_file.h.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include "shared/listing_file.h"

// One station's sample at one step: azimuth and elevation already rounded to
// one decimal, distance as the service gave it.
struct StationSample {
  double azDeg = 0;
  double elDeg = 0;
  double distKm = 0;
};

namespace VisibilityReport {

inline constexpr int kSteps = 575;
inline constexpr int kStepMinutes = 5;
inline constexpr int kProgressMaximum = 2880;

// Visible at one station: the rounded elevation is above -1 (-1.0 is not).
bool isVisible(const StationSample& s);

// The instant column: padded with blanks and cut to 20 characters.
QString instantColumn(const QString& instant);

QString headingLine1(const QString& myGrid, const QString& dxGrid, double bandMhz);
QString headingLine2();

// A row of 72 characters for one visible step.
QString row(const QString& instant, const StationSample& mine, const StationSample& dx, double bandMhz,
            const QLocale& locale);

// Whole minutes from start to end (instants as "yyyy-mm-dd hh:nn:ss").
int minutesBetween(const QString& startInstant, const QString& endInstant);

// "Duración de la ventana: N minutos".
QString shortDurationLine(int minutes);
// "Duración de la ventana: H h M min. de <start> a <end>", the instants in the
// locale's general date-time form.
QString longDurationLine(int minutes, const QString& startInstant, const QString& endInstant,
                         const QLocale& locale);

QString separatorLine();

// "Sin ventanas entre A y B" and, when a region is shown, " (region)".
QString noWindowLine(const QString& myGrid, const QString& dxGrid, const QString& region);

// The step instant advanced by minutes; empty when the text is not an instant.
QString advanceInstant(const QString& instant, int minutes);




// "Ventana_" ("Window_" in English) + mine + "_" + dx + " (" + region + ") " + stamp + ".txt".
QString reportFileName(const QString& myGrid, const QString& dxGrid, const QString& region,
                       const QString& stamp);
// The chart's picture beside it: the same name ending in ".png".
QString chartFileName(const QString& myGrid, const QString& dxGrid, const QString& region,
                      const QString& stamp);


}  // namespace VisibilityReport
