// The plan's days as the planner shows and saves them: the grades in the
// operator's words, the chart's tooltip and the CSV text.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "client/plan_reply.h"
#include "shared/grade_words.h"

// The day's grade in the operator's words (gradeWord, shared/grade_words.h);
// no grade (no window that day, or no sky map) is "sin ventana" without a
// window and "—" with one.
QString gradeText(const PlanDay& day);

// What hovering a day of the Dgrd chart shows: the date, the middle of the
// window, Dgrd and the grade, one a line.
QString dgrdToolTip(const PlanDay& day);

// The days as CSV: UTF-8, comma-separated, dot decimals, one header row
// "date,window_start,window_end,max_el_deg,mid_utc,dec_deg,dist_km,
// sun_moon_deg,tsky_k,dgrd_db,grade,dx_grid", an empty field for a null,
// lines ended by CR LF. The grade keeps passd's own words, as in the reply,
// so that scripts read the same words from the file as from the route; the
// last column names the DX station the windows were planned with (empty
// without one), on every row.
QByteArray planCsv(const QList<PlanDay>& days, const QString& dxLocator = QString());

// The end of a day's window as the table shows it: "hh:mm", and " (+1)"
// when the window runs past 00:00 into the next day.
QString windowEndText(const PlanDay& day);
