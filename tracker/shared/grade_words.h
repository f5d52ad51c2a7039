// The pass service's grade of a day or a window in the operator's words, as
// the planner and the stations window show it.
#pragma once
#include <QString>

// passd's "excellent", "very good", "good", "poor", "very poor" and "Sun"
// become "excelente", "muy buena", "buena", "mala", "muy mala" and "Sol"; a
// grade it does not know is shown as it came.
QString gradeWord(const QString& grade);
