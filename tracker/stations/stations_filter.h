// The filters of the stations table: the call's wildcard ("*ZC*", "W?UN";
// text without "*" or "?" matches anywhere), workable now, a window within the
// next hours, a band among the station's bands, heard within the last minutes. Over a StationsTableModel.
#pragma once
#include <QDateTime>
#include <QSortFilterProxyModel>
#include <QString>

class StationsFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  QString callPattern;
  bool nowOnly = false;
  int withinHours = 0;  // 0: any
  QString band;         // empty: any
  int heardWithinMin = 0;  // 0: heard or not
  QDateTime now;

  void apply() { invalidateFilter(); }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
};
