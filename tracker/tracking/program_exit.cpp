/*
 * Ends the program in a fixed order: the tick stops, the settings are saved, the services stop.
 * askAndRun puts a question before that sequence and runWithoutQuestion goes straight to it;
 * confirmed_ lets it run once only.
 */
#include "tracking/program_exit.h"

#include <QCoreApplication>
#include <QWidget>
#include <cstdio>

#include "shared/seams.h"

ProgramExit::ProgramExit(QWidget* window, const Seams& seams, const QString& version, Steps steps)
    : QObject(window), window_(window), seams_(seams), version_(version), steps_(std::move(steps)) {}

bool ProgramExit::askAndRun() {
  // While the question is open a second close request gets false and no second box; after a
  // confirmed exit it gets true.
  if (asking_ || confirmed_) return confirmed_;
  asking_ = true;
  const auto answer =
      seams_.messageBox(window_, QMessageBox::Question, QStringLiteral("Orvane"),
                        QCoreApplication::translate("TrackingWindow", "Sale de Orvane %1?").arg(version_),
                        QMessageBox::Yes | QMessageBox::No);
  asking_ = false;
  if (answer != QMessageBox::Yes || confirmed_) return false;  // (a signal may have ended it meanwhile)
  run(true);
  return true;
}

bool ProgramExit::runWithoutQuestion() {
  if (confirmed_) return false;
  run(false);
  return true;
}

void ProgramExit::run(bool interactive) {
  // Set before the steps, because the warning box below can let another exit request in, which
  // must find the exit already under way.
  confirmed_ = true;
  steps_.stopTick();
  QString error;
  // A failed save is reported but does not stop the exit.
  if (!steps_.saveSettings(&error)) {
    const QString text = QCoreApplication::translate("TrackingWindow", "No se pudo guardar la configuración.") +
                         QStringLiteral("\r\n") + error;
    if (interactive)
      seams_.showMessage(window_, QMessageBox::Warning, QStringLiteral("Orvane"), text);
    else
      std::fprintf(stderr, "orvane: %s\n", qPrintable(text.simplified()));
  }
  steps_.stopServices();
}
