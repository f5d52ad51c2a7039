#include "grade_words.h"

#include <QCoreApplication>
#include <QHash>

namespace {
// The context of these texts in the catalogues: the planner's days, where
// the words were first shown.
struct PlanDays {
  Q_DECLARE_TR_FUNCTIONS(PlanDays)
};
}  // namespace

QString gradeWord(const QString& grade) {
  static const QHash<QString, QString> kWords = {
      {QStringLiteral("excellent"), PlanDays::tr("excelente")}, {QStringLiteral("very good"), PlanDays::tr("muy buena")},
      {QStringLiteral("good"), PlanDays::tr("buena")},          {QStringLiteral("poor"), PlanDays::tr("mala")},
      {QStringLiteral("very poor"), PlanDays::tr("muy mala")},  {QStringLiteral("Sun"), PlanDays::tr("Sol")}};
  return kWords.value(grade, grade);
}
