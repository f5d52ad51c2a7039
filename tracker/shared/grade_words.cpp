#include "grade_words.h"

#include <QCoreApplication>

namespace {
// The context of these texts in the catalogues: the planner's days, where
// the words were first shown.
struct PlanDays {
  Q_DECLARE_TR_FUNCTIONS(PlanDays)
};

struct Grade {
  const char* word;    // passd's
  const char* shown;   // the operator's, Spanish (the catalogues translate it)
  int rank;
};
constexpr Grade kGrades[] = {{"excellent", QT_TRANSLATE_NOOP("PlanDays", "excelente"), 5},
                             {"very good", QT_TRANSLATE_NOOP("PlanDays", "muy buena"), 4},
                             {"good", QT_TRANSLATE_NOOP("PlanDays", "buena"), 3},
                             {"poor", QT_TRANSLATE_NOOP("PlanDays", "mala"), 2},
                             {"very poor", QT_TRANSLATE_NOOP("PlanDays", "muy mala"), 1},
                             {"Sun", QT_TRANSLATE_NOOP("PlanDays", "Sol"), -1}};

const Grade* find(const QString& grade) {
  for (const Grade& g : kGrades)
    if (grade == QLatin1String(g.word)) return &g;
  return nullptr;
}
}  // namespace

QString gradeWord(const QString& grade) {
  const Grade* g = find(grade);
  return g ? PlanDays::tr(g->shown) : grade;
}

int gradeRank(const QString& grade) {
  const Grade* g = find(grade);
  return g ? g->rank : 0;
}
