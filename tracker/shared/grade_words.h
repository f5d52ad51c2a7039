// The pass service's grade of a day or a window in the operator's words, as
// the planner and the stations window show it, and its place among the others.
#pragma once
#include <QString>

// passd's "excellent", "very good", "good", "poor", "very poor" and "Sun"
// become "excelente", "muy buena", "buena", "mala", "muy mala" and "Sol"; a
// grade it does not know is shown as it came. Translated at each call, so a
// change of the program's language shows at once.
QString gradeWord(const QString& grade);

// How good a grade is, the higher the better: "excellent" 5, "very good" 4,
// "good" 3, "poor" 2, "very poor" 1; none (no sky map) or a word it does not
// know 0; "Sun" -1 (the Sun's noise swamps the echo whatever the sky).
int gradeRank(const QString& grade);
