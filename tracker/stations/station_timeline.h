// The night at a glance: one row a station, its common windows as bars
// coloured by grade over the period's UTC axis, a line at the present
// instant, and the window's figures when the pointer rests on a bar.
#pragma once
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

class StationTimeline : public QWidget {
  Q_OBJECT
 public:
  struct Bar {
    QDateTime start, end;
    QString grade;     // as the service grades it ("excellent" ... "Sun"; empty: none)
    QString toolTip;   // the window's figures
  };
  struct Row {
    QString call;
    QList<Bar> bars;
  };

  static constexpr int kRowHeight = 16;
  static constexpr int kAxisHeight = 20;
  static constexpr int kLabelWidth = 84;

  explicit StationTimeline(QWidget* parent = nullptr);

  void setPeriod(const QDateTime& from, const QDateTime& to);
  void setNow(const QDateTime& now);
  void setRows(const QList<Row>& rows);
  const QList<Row>& rows() const { return rows_; }

  // The figures of the bar under this point, or empty.
  QString toolTipAt(const QPoint& point) const;
  // The bar's colour for a grade.
  static QColor gradeColour(const QString& grade);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  double xOf(const QDateTime& t) const;
  QRect barRect(int row, const Bar& bar) const;

  QDateTime from_, to_, now_;
  QList<Row> rows_;
};
