/*
 * Moves the settings between Config.txt and the parts of the tracking window. Loading parses the
 * file, checks the values, then hands them to the station inputs, the frames and the menu,
 * gathering one list of problems for the log. Saving asks the same parts for their present values
 * and writes them in one go at the end. A key that is handled on one side needs its counterpart on
 * the other, or the setting is lost between runs.
 */
#include "tracking/window_settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>

#include "shared/config_checks.h"
#include "shared/config_file.h"
#include "shared/seams.h"
#include "shared/station_inputs.h"
#include "sun/sun_noise_window.h"
#include "tracking/hub_frame.h"
#include "tracking/input_boxes.h"
#include "tracking/language_menu.h"
#include "tracking/moon_frame.h"
#include "tracking/polarisation_frame.h"
#include "tracking/radio_frame.h"
#include "tracking/rotator_frame.h"
#include "tracking/station_position_frame.h"
#include "tracking/wsjtx_frame.h"

QStringList loadWindowSettings(const WindowSettingsParts& p, bool* firstStart) {
  QString error;
  ConfigValues values;
  // Asked before ensureConfigFile, which makes the missing file and would hide a first start.
  if (firstStart) *firstStart = !QFileInfo::exists(configFilePath(*p.seams));
  // A file that cannot be made still gives a full load, from the default text, with the reason as
  // the first problem. A file that is there but cannot be read ends the load here, and the parts
  // keep what they had.
  if (!ensureConfigFile(*p.seams, &error)) {
    values = parseConfigText(defaultConfigText());
    error = QCoreApplication::translate("TrackingWindow", "No se pudo crear Config.txt (%1); valores por defecto").arg(error);
  } else if (!readConfigFile(*p.seams, &values, &error)) {
    return {QCoreApplication::translate("TrackingWindow", "No se pudo leer Config.txt (%1)").arg(error)};
  } else {
    error.clear();
  }
  QStringList problems;  // bad values, each logged once and replaced by its default
  if (!error.isEmpty()) problems.append(error);
  checkConfigValues(&values, &problems);
  // A key missing from the file leaves the input's present value alone.
  p.inputs->update([&values](StationInputs& s) {
    s.locator = values.gridLoc.value_or(s.locator);
    s.dxLocator = values.dxGrid.value_or(s.dxLocator);
  });
  if (values.stationHeight) {
    // Text that gives no height changes nothing; the log line names the height that stays in
    // force.
    if (const auto m = heightFromText(*values.stationHeight))
      p.inputs->update([m](StationInputs& s) { s.heightM = *m; });
    else
      problems.append(badSettingLine(QStringLiteral("STATIONHEIGHT"), *values.stationHeight,
                                     heightQueryText(p.inputs->value().heightM)));
  }
  // A target that is not one keeps the Moon.
  if (values.rotTarget || values.rotSource) {
    // targetFromConfig names the setting at fault here, and that picks which of the two texts the
    // log line quotes.
    QString key;
    if (const std::optional<RotatorTarget> target = targetFromConfig(values.rotTarget, values.rotSource, &key))
      p.inputs->update([&target](StationInputs& s) { s.target = *target; });
    else
      problems.append(badSettingLine(key, (key == QLatin1String("ROTTARGET") ? values.rotTarget : values.rotSource)
                                              .value_or(QString()),
                                     QStringLiteral("moon")));
  }
  p.boxes->loadSpelled(values.emeBeam, values.emeTrx);
  p.rotator->load(values, &problems);
  p.moon->loadBand(values.band, &problems);
  p.position->load(values, &problems);
  // Only "0", spaces around it ignored, unchecks the entry: " 0 " turns it off, "00" leaves it on.
  // Without the key the entry stays as it is.
  if (values.trackWhileOpen) p.trackWhileOpen->setChecked(values.trackWhileOpen->trimmed() != QLatin1String("0"));
  p.radio->load(values.rig, &problems);
  p.wsjtx->load(values.wsjtx, &problems);
  p.sun->load(values.sun, &problems);
  p.hub->load(values.hub, &problems);
  if (p.polarisation) p.polarisation->load(values, &problems);
  // Without a stored folder this clears the choice; outside the installed layout the field is not
  // touched.
  if (p.seams->installed) p.seams->chosenSaveFolder = values.saveDir.value_or(QString());
  p.language->setStoredChoice(values.language.value_or(QString()));  // unknown: Automatic
  return problems;
}

bool saveWindowSettings(const WindowSettingsParts& p, QString* error) {
  SavedConfig values;
  const StationInputs& s = p.inputs->value();
  values.gridLoc = s.locator;
  p.rotator->save(&values);
  values.dxGrid = s.dxLocator;
  values.emeBeam = p.boxes->beamForFile();
  values.emeTrx = p.boxes->trxForFile();
  values.rig = p.radio->save();
  values.wsjtx = p.wsjtx->save();
  values.sun = p.sun->save();
  values.hub = p.hub->save();
  if (p.polarisation) p.polarisation->save(&values);
  values.band = QString::number(s.bandMhz);
  values.trackWhileOpen = p.trackWhileOpen->isChecked();
  p.position->save(&values);
  // The default height is left unset, so the file's value, when written, is one that differs from
  // it.
  if (s.heightM != kDefaultHeightM) values.stationHeight = heightQueryText(s.heightM);
  if (p.seams->installed) values.saveDir = p.seams->chosenSaveFolder;
  // The Moon is the target when neither key is given, so it is not written out.
  if (!s.target.isMoon()) {
    values.rotTarget = targetKindText(s.target);
    values.rotSource = targetSourceText(s.target);
  }
  values.language = p.language->storedChoice();
  return writeConfigFile(*p.seams, values, error);
}
