// The night at a glance: one row a station, its common windows as bars
// coloured by grade over the period's UTC axis, a line at the present
// minute, and the window's figures when the pointer rests on a bar (asked
// of the owner only then). Only the rows in sight are painted, their texts
// laid out once; rows, period or minute unchanged repaint nothing.
#pragma once
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStaticText>
#include <QString>
#include <QWidget>
#include <functional>

class StationTimeline : public QWidget {
  Q_OBJECT
 public:
  struct Bar {
    QDateTime start, end;
    QString grade;  // as the service grades it ("excellent" ... "Sun"; empty: none)
    bool operator==(const Bar&) const = default;
  };
  struct Row {
    QString call;
    QList<Bar> bars;
    int key = -1;  // the owner's, handed back to toolTipText
    bool operator==(const Row&) const = default;
  };
  // The figures of a row's bar (the row's key, the bar's index) for its tooltip.
  std::function<QString(int key, int bar)> toolTipText;

  static constexpr int kRowHeight = 16;
  static constexpr int kAxisHeight = 20;
  static constexpr int kLabelWidth = 84;

  explicit StationTimeline(QWidget* parent = nullptr);

  void setPeriod(const QDateTime& from, const QDateTime& to);
  // The present instant: the line is drawn at its minute, and repainted
  // only when that moves it.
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
  void changeEvent(QEvent* event) override;

 private:
  double xOf(const QDateTime& t) const;
  QRect barRect(int row, const Bar& bar) const;
  QRect nowLineRect() const;
  const QStaticText& laidOut(const QString& text) const;

  QDateTime from_, to_, now_;  // now_: the present minute
  QList<Row> rows_;
  mutable QHash<QString, QStaticText> texts_;  // laid out once for this font
};
