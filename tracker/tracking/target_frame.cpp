/*
 * Turns the operator's choice in a list, a menu or a small window into the rotator target kept in
 * the station's inputs. An accepted choice ends in setTarget; the inputs' changed signal then
 * updates the rotator link and the views, which also covers a target that came from the settings
 * file. What the list and menu mark is read back from the inputs, not remembered here. Typed
 * positions are parsed and checked first, and a refusal leaves the target alone. The source
 * catalogue is asked for on the session's ticks until a list arrives.
 */
#include "tracking/target_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <cmath>

#include "client/error_reply.h"
#include "client/loopback_http.h"
#include "rotator/rotator_link.h"
#include "shared/config_checks.h"
#include "shared/seams.h"
#include "shared/station_inputs.h"
#include "tracking/rotator_frame.h"
#include "tracking/sky_view.h"

namespace {

constexpr qint64 kMaxSourcesReplyBytes = 256 * 1024;
constexpr int kSourcesTimeoutMs = 5000;
constexpr qint64 kSourcesRetrySecs = 10;
// The order matters: nudgeButton finds a button by its index here, and buildDialog puts the first
// three left of the box and the last three right of it.
constexpr double kNudgeSteps[] = {-10, -1, -0.1, 0.1, 1, 10};

// A name as trackd's catalogue matches it: no blanks, underscores or hyphens,
// no case ("Cas-A", "3C_461" and "cas a" are Cas A).
QString plainName(const QString& name) {
  QString out;
  for (const QChar c : name)
    if (!c.isSpace() && c != QLatin1Char('_') && c != QLatin1Char('-')) out += c.toLower();
  return out;
}

QString number(double v, int decimals) { return QString::number(v, 'f', decimals); }

}  // namespace

TargetFrame::TargetFrame(const Parts& parts, std::function<void(const QString&)> log)
    : QObject(parts.window), p_(parts), log_(std::move(log)) {
  combo_ = new QComboBox(p_.rotatorBox);
  combo_->setObjectName(QStringLiteral("targetCombo"));
  combo_->setGeometry(90, 0, 127, 20);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(8.25);
  combo_->setFont(font);
  combo_->setFocusPolicy(Qt::ClickFocus);
  menu_ = new QMenu(p_.window);
  menu_->setObjectName(QStringLiteral("targetMenu"));
  p_.menubar->insertMenu(p_.menuBefore, menu_);
  sourcesHttp_ = new LoopbackHttpClient(this);
  fillChoices();
  // activated comes only from the user's own choice, so the setCurrentIndex in showChoice does not
  // choose a target again.
  connect(combo_, &QComboBox::activated, this, &TargetFrame::onComboChosen);
  connect(p_.session, &TrackingSession::ticked, this, [this] { askSources(); });
  connect(p_.session, &TrackingSession::targetChanged, this,
          [this](const TrackingSession::Target& t) { showTargetPosition(t); });
  connect(p_.session, &TrackingSession::targetFailed, this, [this](int status, const QString& message) {
    const QString line = status != 0 ? tr("Objetivo %1: trackd lo rechaza (%2)").arg(targetName(), message.isEmpty() ? QString::number(status) : message)
                                     : tr("Objetivo %1: trackd no contesta").arg(targetName());
    // The same line is logged once in a row; setTarget clears lastFailure_, so a target chosen
    // anew can report the same failure again.
    if (line == lastFailure_) return;
    lastFailure_ = line;
    log_(line);
  });
  // The settings file may choose another target: shown when it does.
  connect(p_.inputs, &StationInputsOwner::changed, this, [this](const StationInputs& before) {
    // The signal comes for other inputs too, such as the locator or the band; those leave the
    // target's display alone.
    if (before.target == p_.inputs->value().target) return;
    const RotatorTarget& t = p_.inputs->value().target;
    p_.rotator->link()->setTarget(t.isMoon(), targetName());
    p_.rotator->showTarget(t.isMoon() ? QString() : targetName(), std::nullopt);
    // The position of the target before is taken off the views. A manual target with both
    // coordinates is left out of these three cases: its position is known without asking trackd,
    // and the session announces it through targetChanged.
    if (!t.isMoon() && t.kind != RotatorTarget::Kind::Manual) showTargetPosition(std::nullopt);
    if (t.kind == RotatorTarget::Kind::Manual && (!t.manualAzDeg || !t.manualElDeg)) showTargetPosition(std::nullopt);
    if (t.isMoon()) showTargetPosition(std::nullopt);
    showChoice();
  });
}

// --- The list and the menu ------------------------------------------------------

void TargetFrame::fillChoices() {
  // While filling_ is set, onComboChosen ignores what the rebuilding of the list may trigger.
  filling_ = true;
  combo_->clear();
  combo_->addItem(tr("Luna"), QStringLiteral("moon"));
  combo_->addItem(tr("Sol"), QStringLiteral("sun"));
  for (const RadioSource& s : sources_) combo_->addItem(s.name, QStringLiteral("source:") + s.name);
  combo_->addItem(tr("RA/Dec…"), QStringLiteral("radec"));
  combo_->addItem(tr("Posición manual…"), QStringLiteral("manual"));
  combo_->setToolTip(tr("Objetivo del rotor (el panel EME y la radio siguen en la Luna)"));
  menu_->clear();
  menu_->setTitle(tr("Objetivo"));
  auto* group = new QActionGroup(menu_);
  for (int i = 0; i < combo_->count(); ++i) {
    QAction* a = menu_->addAction(combo_->itemText(i));
    a->setData(combo_->itemData(i));
    // These two open the small window instead of being a choice in themselves, so they carry no
    // check mark and stay out of the group.
    const bool typed = combo_->itemData(i).toString() == QLatin1String("radec") ||
                       combo_->itemData(i).toString() == QLatin1String("manual");
    a->setCheckable(!typed);
    if (!typed) group->addAction(a);
    // Separators go after the Sun and after the last source. With five sources the list has 9
    // entries and 9 - 3 = 6 is the last source; with none it has 4 and 4 - 3 = 1 is the Sun again,
    // so only one separator is added.
    if (i == 1 || i == combo_->count() - 3) menu_->addSeparator();
    connect(a, &QAction::triggered, this, [this, i] { onComboChosen(i); });
  }
  filling_ = false;
  showChoice();
}

// The list and the menu show the target in use.
void TargetFrame::showChoice() {
  const RotatorTarget& t = p_.inputs->value().target;
  QString key;
  switch (t.kind) {
    case RotatorTarget::Kind::Moon:
      key = QStringLiteral("moon");
      break;
    case RotatorTarget::Kind::Sun:
      key = QStringLiteral("sun");
      break;
    case RotatorTarget::Kind::Source:
      key = QStringLiteral("source:") + t.sourceName;
      break;
    case RotatorTarget::Kind::RaDec:
      key = QStringLiteral("radec");
      break;
    case RotatorTarget::Kind::Manual:
      key = QStringLiteral("manual");
      break;
  }
  int index = combo_->findData(key);
  if (index < 0 && t.kind == RotatorTarget::Kind::Source) {
    // A source from the settings while the catalogue is not known yet.
    combo_->insertItem(2, t.sourceName, key);
    // Index 2 is the place just after the Moon and the Sun, where the sources begin.
    index = 2;
  }
  combo_->setCurrentIndex(index);
  // Separators carry no data, so their empty text never equals the key.
  for (QAction* a : menu_->actions()) a->setChecked(a->data().toString() == key);
}

void TargetFrame::onComboChosen(int index) {
  if (filling_ || index < 0 || index >= combo_->count()) return;
  const QString key = combo_->itemData(index).toString();
  if (key == QLatin1String("moon")) {
    chooseMoon();
  } else if (key == QLatin1String("sun")) {
    chooseSun();
  } else if (key.startsWith(QLatin1String("source:"))) {
    // "source:" has 7 characters, so mid(7) leaves the name: "source:Cas A" gives "Cas A".
    if (!chooseSource(key.mid(7))) refuse(tr("%1 no está en el catálogo de trackd").arg(key.mid(7)));
  } else {
    // The small window: what is typed there becomes the target with its button.
    QDialog* d = dialog();
    (key == QLatin1String("radec") ? raEdit_ : azEdit_)->setFocus();
    d->show();
    d->raise();
    d->activateWindow();
  }
  // The list already shows the entry just clicked. When that only opened the small window, or the
  // source was refused, this puts it back on the target still in use.
  showChoice();
}

void TargetFrame::setTarget(const RotatorTarget& target) {
  lastFailure_.clear();
  // Only the target is replaced; the other inputs keep their values. The changed handler returns
  // early for an equal target, hence the showChoice below.
  p_.inputs->update([&target](StationInputs& s) { s.target = target; });
  showChoice();
}

void TargetFrame::chooseMoon() { setTarget(RotatorTarget{}); }

void TargetFrame::chooseSun() {
  RotatorTarget t;
  t.kind = RotatorTarget::Kind::Sun;
  setTarget(t);
}

// Looks through the catalogue in its order, each source's name before its aliases, and returns the
// first match. The pointer is into sources_, so it must not be kept across setSources.
const RadioSource* TargetFrame::findSource(const QString& name) const {
  const QString wanted = plainName(name);
  for (const RadioSource& s : sources_) {
    if (plainName(s.name) == wanted) return &s;
    for (const QString& alias : s.aliases)
      if (plainName(alias) == wanted) return &s;
  }
  return nullptr;
}

bool TargetFrame::chooseSource(const QString& name) {
  const RadioSource* s = findSource(name);
  if (!s) return false;
  RotatorTarget t;
  t.kind = RotatorTarget::Kind::Source;
  // The catalogue's own spelling is stored, not the one asked for: "cas-a" becomes "Cas A", which
  // is what the list's keys are made from.
  t.sourceName = s->name;
  setTarget(t);
  return true;
}

void TargetFrame::refuse(const QString& why) {
  // The label exists only once the small window has been built; the log gets the reason either
  // way.
  if (reason_) {
    reason_->setText(why);
    reason_->setToolTip(why);
  }
  log_(tr("Objetivo rechazado: %1").arg(why));
}

bool TargetFrame::chooseRaDec(const QString& raText, const QString& decText) {
  QString why;
  const std::optional<double> ra = raFromText(raText, &why);
  // The declination is read only after a good right ascension, so the reason shown is that of the
  // first box that failed.
  const std::optional<double> dec = ra ? decFromText(decText, &why) : std::nullopt;
  if (!ra || !dec) {
    refuse(why);
    return false;
  }
  if (reason_) reason_->clear();
  RotatorTarget t;
  t.kind = RotatorTarget::Kind::RaDec;
  t.raDeg = *ra;
  t.decDeg = *dec;
  setTarget(t);
  return true;
}

// --- The manual position --------------------------------------------------------

QString TargetFrame::manualRefusal(double azDeg, double elDeg) const {
  // The checks run from the most specific reason to the most general, and the first that fails
  // gives the text. An elevation exactly on the floor or on the upper limit passes its own check.
  const RotatorLink* link = p_.rotator->link();
  const RotatorSettings& s = link->settings();
  const double floor = link->floorAt(azDeg);
  if (elDeg < floor) {
    const std::optional<double> mask = s.mask.minElevationAt(azDeg);
    // The mask is named only when it is at least as high as the lower limit and above 0. With a
    // lower limit of 5°, a mask of 12° is given as the reason, while with a mask of 3° the limit
    // is.
    if (mask && *mask >= s.pointing.elMinDeg && *mask > 0)
      return tr("el %1° está bajo la máscara del horizonte en az %2° (%3°)")
          .arg(number(elDeg, 1), number(azDeg, 1), number(*mask, 1));
    return tr("el %1° está bajo el límite inferior (%2°)").arg(number(elDeg, 1), number(floor, 1));
  }
  if (elDeg > s.pointing.elMaxDeg)
    return tr("el %1° está sobre el límite superior (%2°)").arg(number(elDeg, 1), number(s.pointing.elMaxDeg, 1));
  if (!link->rotatorPosition(azDeg, elDeg))
    return tr("az %1° el %2° está fuera de los límites del rotor (az %3…%4°, el %5…%6°)")
        .arg(number(azDeg, 1), number(elDeg, 1), number(s.pointing.azMinDeg, 1), number(s.pointing.azMaxDeg, 1),
             number(s.pointing.elMinDeg, 1), number(s.pointing.elMaxDeg, 1));
  return QString();
}

bool TargetFrame::goManual(const QString& azText, const QString& elText) {
  QString why;
  const std::optional<double> az = manualAzFromText(azText, &why);
  const std::optional<double> el = az ? manualElFromText(elText, &why) : std::nullopt;
  if (!az || !el) {
    refuse(why);
    return false;
  }
  return goManualAt(*az, *el);
}

bool TargetFrame::goManualAt(double azDeg, double elDeg) {
  // A tenth of a degree, as the Moon's position; the azimuth on the sky.
  double az = std::fmod(std::round(azDeg * 10) / 10, 360.0);
  // Rounding came before fmod, so 359.96 becomes 360.0 and then 0, not a 360.0 outside the range.
  // A negative azimuth is turned once: -10 gives 350.
  if (az < 0) az += 360;
  if (az >= 360) az = 0;
  const double el = std::round(elDeg * 10) / 10;
  QString why;
  // The rounded numbers go through the same text checks as typed ones, so callers that pass
  // numbers meet the same rules.
  if (!manualAzFromText(number(az, 1), &why) || !manualElFromText(number(el, 1), &why)) {
    refuse(why);
    return false;
  }
  if (const QString refusal = manualRefusal(az, el); !refusal.isEmpty()) {
    refuse(refusal);
    return false;
  }
  if (reason_) reason_->clear();
  // Without the small window there are no boxes to fill; buildDialog takes the position from the
  // target later.
  if (azEdit_) {
    azEdit_->setText(number(az, 1));
    elEdit_->setText(number(el, 1));
  }
  RotatorTarget t;
  t.kind = RotatorTarget::Kind::Manual;
  t.manualAzDeg = az;
  t.manualElDeg = el;
  // Sent at the next tick even inside the tolerance of the last position.
  p_.rotator->link()->setTarget(false, tr("posición manual"));
  // The link is told directly because the same position sent twice leaves the target equal, and
  // the changed handler then does nothing.
  p_.rotator->link()->sendAfresh();
  setTarget(t);
  return true;
}

// Steps from what the boxes hold, not from the target in use, and sends the result through
// goManual with all its checks. A refused step leaves the boxes as they were, so the next one
// starts from the same position.
bool TargetFrame::nudge(double azStepDeg, double elStepDeg) {
  dialog();
  QString why;
  const std::optional<double> az = manualAzFromText(azEdit_->text(), &why);
  const std::optional<double> el = az ? manualElFromText(elEdit_->text(), &why) : std::nullopt;
  if (!az || !el) {
    refuse(why);
    return false;
  }
  // The azimuth wraps around north: 0.5 with a step of -1 gives -0.5 and then 359.5. The elevation
  // does not wrap and is left to the checks.
  double newAz = std::fmod(*az + azStepDeg, 360.0);
  if (newAz < 0) newAz += 360;
  const double newEl = *el + elStepDeg;
  // Wrapping came before rounding here, so a sum just under 360 can still round up to it; it is
  // written as 0.0.
  const QString azText = number(std::round(newAz * 10) / 10 >= 360 ? 0 : std::round(newAz * 10) / 10, 1);
  const QString elText = number(std::round(newEl * 10) / 10, 1);
  if (!goManual(azText, elText)) return false;
  azEdit_->setText(azText);
  elEdit_->setText(elText);
  return true;
}

// --- The small window -----------------------------------------------------------

QDialog* TargetFrame::dialog() {
  if (!dialog_) buildDialog();
  return dialog_;
}

// nudges_ holds the six azimuth buttons and then the six elevation ones, so elevation +0.1 is 6 +
// 3 = 9. The step is compared exactly; a value not in kNudgeSteps gives a null pointer.
QPushButton* TargetFrame::nudgeButton(bool azimuth, double stepDeg) {
  dialog();
  for (int i = 0; i < 6; ++i)
    if (kNudgeSteps[i] == stepDeg) return nudges_.value((azimuth ? 0 : 6) + i);
  return nullptr;
}

// Builds the window once, on first use, and leaves it hidden. The titles and most button texts
// stay empty until refresh, which comes last because it writes to widgets made here.
void TargetFrame::buildDialog() {
  dialog_ = new QDialog(p_.window, Qt::Tool);
  dialog_->setObjectName(QStringLiteral("targetDialog"));
  auto* grid = new QGridLayout(dialog_);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(4);
  raDecTitle_ = new QLabel(dialog_);
  grid->addWidget(raDecTitle_, 0, 0, 1, 8);
  raEdit_ = new QLineEdit(dialog_);
  decEdit_ = new QLineEdit(dialog_);
  raDecButton_ = new QPushButton(dialog_);
  grid->addWidget(new QLabel(QStringLiteral("RA"), dialog_), 1, 0);
  grid->addWidget(raEdit_, 1, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Dec"), dialog_), 1, 4);
  grid->addWidget(decEdit_, 1, 5, 1, 2);
  grid->addWidget(raDecButton_, 1, 7);
  manualTitle_ = new QLabel(dialog_);
  grid->addWidget(manualTitle_, 2, 0, 1, 8);
  azEdit_ = new QLineEdit(dialog_);
  elEdit_ = new QLineEdit(dialog_);
  goButton_ = new QPushButton(dialog_);
  goButton_->setObjectName(QStringLiteral("goButton"));
  for (int row = 0; row < 2; ++row) {
    const bool azimuth = row == 0;
    grid->addWidget(new QLabel(azimuth ? QStringLiteral("Az") : QStringLiteral("El"), dialog_), 3 + row, 0);
    for (int i = 0; i < 6; ++i) {
      // A negative number brings its own sign; only positive steps need the "+" added.
      auto* b = new QPushButton(QStringLiteral("%1%2").arg(kNudgeSteps[i] > 0 ? QStringLiteral("+") : QString()).arg(kNudgeSteps[i]),
                                dialog_);
      // Dialog buttons are auto-default unless told otherwise, and Enter could then press a step
      // button.
      b->setAutoDefault(false);
      b->setMinimumWidth(38);
      const double step = kNudgeSteps[i];
      connect(b, &QPushButton::clicked, this, [this, azimuth, step] { nudge(azimuth ? step : 0, azimuth ? 0 : step); });
      // Appended in row order, azimuth first, as nudgeButton counts on.
      nudges_.append(b);
      // -10 -1 -0.1 [box] +0.1 +1 +10
      grid->addWidget(b, 3 + row, i < 3 ? 1 + i : 2 + i);
    }
    grid->addWidget(azimuth ? azEdit_ : elEdit_, 3 + row, 4);
  }
  grid->addWidget(goButton_, 3, 8, 2, 1);
  reason_ = new QLabel(dialog_);
  reason_->setObjectName(QStringLiteral("targetReasonLabel"));
  reason_->setWordWrap(true);
  QPalette red = reason_->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  reason_->setPalette(red);
  reason_->setMinimumHeight(2 * reason_->fontMetrics().height());
  grid->addWidget(reason_, 5, 0, 1, 9);
  for (QLineEdit* e : {raEdit_, decEdit_, azEdit_, elEdit_}) {
    e->setMaximumWidth(70);
    e->setAlignment(Qt::AlignCenter);
  }
  connect(raDecButton_, &QPushButton::clicked, this, [this] { chooseRaDec(raEdit_->text(), decEdit_->text()); });
  connect(goButton_, &QPushButton::clicked, this, [this] { goManual(azEdit_->text(), elEdit_->text()); });
  connect(azEdit_, &QLineEdit::returnPressed, goButton_, &QPushButton::click);
  connect(elEdit_, &QLineEdit::returnPressed, goButton_, &QPushButton::click);
  connect(decEdit_, &QLineEdit::returnPressed, raDecButton_, &QPushButton::click);
  // What is in use, to start from.
  const RotatorTarget& t = p_.inputs->value().target;
  // The boxes show four decimals, so a target of 83.63308 appears as 83.6331, and that is what the
  // button would send from then on.
  if (t.kind == RotatorTarget::Kind::RaDec) {
    raEdit_->setText(QString::number(t.raDeg, 'f', 4));
    decEdit_->setText(QString::number(t.decDeg, 'f', 4));
  }
  // A manual target comes first, then the position read back from the rotator; with neither the
  // boxes stay empty.
  if (t.manualAzDeg && t.manualElDeg) {
    azEdit_->setText(number(*t.manualAzDeg, 1));
    elEdit_->setText(number(*t.manualElDeg, 1));
  } else if (const auto sky = p_.rotator->link()->readBackOnSky()) {
    azEdit_->setText(number(sky->azDeg, 1));
    elEdit_->setText(number(sky->elDeg, 1));
  }
  refresh();
}

// The list and menu are refilled even before the small window exists. A reason already shown keeps
// the language it was written in.
void TargetFrame::refresh() {
  fillChoices();
  if (!dialog_) return;
  dialog_->setWindowTitle(tr("Objetivo del rotor"));
  raDecTitle_->setText(tr("RA/Dec J2000 (grados)"));
  raDecButton_->setText(tr("Seguir"));
  manualTitle_->setText(tr("Posición manual (grados)"));
  goButton_->setText(tr("Ir"));
  goButton_->setToolTip(tr("Enviar la posición al rotor"));
}

QString TargetFrame::targetName() const {
  const RotatorTarget& t = p_.inputs->value().target;
  switch (t.kind) {
    case RotatorTarget::Kind::Moon:
      return tr("Luna");
    case RotatorTarget::Kind::Sun:
      return tr("Sol");
    case RotatorTarget::Kind::Source:
      return t.sourceName;
    case RotatorTarget::Kind::RaDec:
      return tr("RA %1 Dec %2").arg(number(t.raDeg, 2), number(t.decDeg, 2));
    case RotatorTarget::Kind::Manual:
      return tr("posición manual");
  }
  return QString();
}

void TargetFrame::showTargetPosition(const std::optional<TrackingSession::Target>& target) {
  const RotatorTarget& t = p_.inputs->value().target;
  std::optional<RotatorLink::Position> sky;
  // With the Moon as target any position passed in is dropped, and both views get an empty name
  // and no position.
  if (target && !t.isMoon()) sky = RotatorLink::Position{target->azDeg, target->elDeg};
  p_.sky->showTarget(sky ? std::optional<std::pair<double, double>>({sky->azDeg, sky->elDeg}) : std::nullopt,
                     t.isMoon() ? QString() : targetName());
  p_.rotator->showTarget(t.isMoon() ? QString() : targetName(), sky);
}

// --- The catalogue --------------------------------------------------------------

void TargetFrame::askSources() {
  // Called at every tick, but a catalogue once received is not asked for again.
  if (!sources_.isEmpty() || sourcesHttp_->busy()) return;
  const QDateTime now = p_.seams->utcNow();
  // The first call has no earlier time and asks at once. qAbs lets a clock set far back ask again
  // too, instead of waiting for it to catch up.
  if (sourcesAskedUtc_.isValid() && qAbs(sourcesAskedUtc_.secsTo(now)) < kSourcesRetrySecs) return;
  // Noted before the answer is known, so a failed request also waits the ten seconds.
  sourcesAskedUtc_ = now;
  const int band = p_.inputs->value().bandMhz;
  sourcesHttp_->get(p_.seams->trackdBase + sourcesRequestPath(band >= 28 ? std::optional<double>(band) : std::nullopt),
                    kMaxSourcesReplyBytes, kSourcesTimeoutMs, [this](const LoopbackHttpClient::Reply& reply) {
                      const auto list = reply.complete && reply.status == 200 ? parseSourcesReply(reply.body) : std::nullopt;
                      // A failed, unreadable or empty answer leaves sources_ empty, and that is
                      // what makes a later tick ask again.
                      if (list && !list->isEmpty()) setSources(*list);
                    });
}

void TargetFrame::setSources(const QList<RadioSource>& sources) {
  sources_ = sources;
  // The settings' source, checked now that the catalogue is known: one it
  // lacks is refused and the Moon kept.
  const RotatorTarget& t = p_.inputs->value().target;
  if (t.kind == RotatorTarget::Kind::Source) {
    if (const RadioSource* s = findSource(t.sourceName)) {
      // The settings may hold an alias or another spelling; the target is rewritten with the
      // catalogue's name so that it matches its entry in the list.
      if (s->name != t.sourceName) {
        RotatorTarget named = t;
        named.sourceName = s->name;
        setTarget(named);
      }
    } else {
      // Logged while t still holds the refused name, before setTarget replaces the target.
      log_(badSettingLine(QStringLiteral("ROTSOURCE"), t.sourceName, QStringLiteral("moon")));
      setTarget(RotatorTarget{});
    }
  }
  // Refilling last also drops an entry that showChoice had put in for a source not yet known.
  fillChoices();
}
