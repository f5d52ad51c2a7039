// "Acerca de Orvane": the version of this build, the licence and where its
// full text is, and what the position service runs on (the ephemeris kernel
// and the Earth-orientation series with their spans), asked of trackd's
// /about when the box opens; "not running" when trackd does not answer.
#pragma once
#include <QDialog>

#include "client/loopback_http.h"

class QLabel;
struct Seams;

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  AboutDialog(const Seams& seams, QWidget* parent);
  // Whether trackd's answer (or its absence) is shown.
  bool answered() const { return answered_; }

 signals:
  void serviceAnswered();

 private:
  void showReply(const LoopbackHttpClient::Reply& reply);
  void showNotRunning(const QString& why);

  const Seams& seams_;
  LoopbackHttpClient http_;
  QLabel* kernelLabel_;
  QLabel* earthLabel_;
  bool answered_ = false;
};
