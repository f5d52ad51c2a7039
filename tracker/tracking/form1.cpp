/*
 * Drives the main window from a one-second timer: a tick writes the clock caption, asks the
 * position service for the Moon and hands the azimuth and elevation boxes to the rotator link.
 * Replies arrive later through the event loop, so the rotator step works from what the last
 * accepted reply left in the boxes. Those boxes are also the source for the request and for the
 * saved settings. The constructor wires the parts but leaves the timer stopped; Load starts the
 * services, reads the settings and then starts it. A confirmed close stops the timer, saves, and
 * ends the services, in that order.
 */
#include "form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <memory>

#include "frmsplash.h"
#include "passes/form2.h"
#include "shared/config_file.h"
#include "shared/capped_reply.h"
#include "shared/module1.h"
#include "shared/position_reply.h"
#include "shared/seams.h"
#include "shared/services.h"
#include "tracking/display_format.h"
#include "tracking/rotator_link.h"
#include "ui_form1.h"
#include "visibility/form3.h"


namespace {

// Text colours of the elevation box: green from 0 degrees up, dark red below.
const QColor kElevationUp(0, 128, 0);
const QColor kElevationDown(128, 0, 0);

// A position reply larger than this is not a position reply.
constexpr qint64 kMaxReplyBytes = 64 * 1024;

// The window is drawn in Tahoma and Consolas; where those faces are missing
// the nearest installed sans-serif and monospace faces stand in.
void InstallFontSubstitutes() {
  // Font substitutions belong to the whole process, so one pass serves however many windows are
  // built.
  static bool done = false;
  if (done) return;
  done = true;
  QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("Consolas"),
                             {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
}

// Keys of the locator box: letters upper-cased; letters, digits, "/" and
// backspace pass; any other character is dropped. Keys that type nothing
// (arrows, Delete, shortcuts) are left alone.
enum class LocatorKey { Pass, Drop, Upcase };
LocatorKey FilterLocatorKey(const QKeyEvent* key) {
  const QString text = key->text();
  if (text.isEmpty()) return LocatorKey::Pass;
  // With Ctrl, Alt or Meta held the key may be a shortcut, so it is passed on before its text is
  // judged.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return LocatorKey::Pass;
  const QChar c = text.at(0);
  // One typed character can arrive as two UTF-16 units; none of the characters the box takes does.
  if (text.size() != 1) return LocatorKey::Drop;
  if (c == u'\b') return LocatorKey::Pass;
  if (c.unicode() < 0x20 || c.unicode() == 0x7f) return LocatorKey::Pass;  // Enter, Tab, Escape, Delete
  // The ranges are plain ASCII: "j" gives Upcase, "J" and "7" pass, and "ñ" or "-" falls through
  // to Drop.
  if (c >= u'a' && c <= u'z') return LocatorKey::Upcase;
  if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/') return LocatorKey::Pass;
  return LocatorKey::Drop;
}

}  // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent), ui(new Ui::Form1) {
  // The substitutes are registered before setupUi creates the widgets that use those faces.
  InstallFontSubstitutes();
  ui->setupUi(this);
  ApplyFontSizes();

  // CustomizeWindowHint switches off the default title bar buttons, so the wanted ones are named
  // one by one; there is no maximize button because the size is fixed.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // 13230 x 2940 twips of client area below the menu bar.
  ui->centralwidget->setFixedSize(882, 196);
  // At 15 twips to the pixel the client area is 882 by 196. The main window's own size includes
  // the menu bar, so its height is added.
  setFixedSize(882, 196 + ui->menubar->sizeHint().height());

  // exit() only tells the event loop to end, so closeEvent still returns normally after calling
  // this.
  endProgram = [] { QCoreApplication::exit(0); };
  serviceImages = {QLatin1String(kTrackdImage), QLatin1String(kPassdImage)};

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  Timer1->setTimerType(Qt::PreciseTimer);  // one clock step per tick, not 950 ms or 1050 ms
  connect(Timer1, &QTimer::timeout, this, &Form1::Tick);

  net_ = new QNetworkAccessManager(this);
  net_->setProxy(QNetworkProxy::NoProxy);  // the services are on the loopback address

  splash_ = new frmSplash(this);

  // Start-up, first part: lists, title, colours.
  ui->List1->clear();
  AppVersion = QStringLiteral("1.0.0");
  setWindowTitle(QStringLiteral("Orvane ") + AppVersion);
  ui->banda->clear();
  ui->banda->addItems({QStringLiteral("144"), QStringLiteral("432"), QStringLiteral("1296")});
  ui->banda->setCurrentIndex(0);
  ui->PUERTO->clear();
  // COM1..COM20, then the serial devices present (ttyUSB0, ttyACM0, ...).
  ui->PUERTO->addItems(RotatorLink::portItems());
  ui->PUERTO->setCurrentIndex(0);
  {
    // ColourElevation runs when the text changes, so the starting colour has to be set by hand.
    QPalette p = ui->el->palette();
    p.setColor(QPalette::Text, kElevationDown);
    ui->el->setPalette(p);
  }

  connect(ui->el, &QLineEdit::textChanged, this, &Form1::ColourElevation);
  connect(ui->Command1, &QPushButton::clicked, this, &Form1::RefreshPosition);
  connect(ui->buscar, &QAction::triggered, this, &Form1::OpenPassWindow);
  connect(ui->grid, &QAction::triggered, this, &Form1::OpenVisibilityWindow);
  // The menu entry goes through close(), and so through closeEvent and its question.
  connect(ui->Salir, &QAction::triggered, this, &Form1::close);

  // The rotator link: the window shows its state, frames and log lines.
  rotator_ = new RotatorLink(this);
  rotator_->setMessageParent(this);
  rotator_->setClockText([this] {
    // The clock caption while the tick runs; the clock itself otherwise.
    const QString caption = ui->sUTC->text();
    return (Timer1->isActive() && !caption.isEmpty()) ? caption : FormatUtc(UtcNow());
  });
  connect(rotator_, &RotatorLink::stateChanged, this, &Form1::ShowRotatorState);
  connect(rotator_, &RotatorLink::framesChanged, this, [this] {
    ui->TRAMA->setText(rotator_->trama());
    ui->TRAMAprovi->setText(rotator_->tramaProvi());
  });
  connect(rotator_, &RotatorLink::logLine, this, [this](const QString& line) { AddLog(ui->List1, line); });
  connect(ui->Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
  ui->TRAMAprovi->hide();
  // The link was built before stateChanged was connected, so its opening state is fetched here.
  ShowRotatorState();
  // F5, F6 and F7 reach the window whichever control has the focus.
  for (int key : {int(Qt::Key_F5), int(Qt::Key_F6), int(Qt::Key_F7)}) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::WindowShortcut);
    // Without this, holding F5 down would run the connect and disconnect command over and over.
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [this, key] { RotatorKey(key); });
  }

  // The loop below may install the same filter on this box again; Qt keeps one entry per filter
  // object, so a key is still filtered once.
  ui->MiGrid->installEventFilter(this);
  // Menu shortcuts (Ctrl+B, Ctrl+V, Ctrl+S) win over the text boxes' own
  // editing keys, so Ctrl+V opens the window search wherever the focus is.
  for (QLineEdit* edit : ui->centralwidget->findChildren<QLineEdit*>()) edit->installEventFilter(this);
}

Form1::~Form1() {
  // abort() emits finished, whose handler uses this window. Doing it here lets the handler run
  // while ui and the members still exist.
  if (pendingReply_) pendingReply_->abort();
  delete ui;
}

void Form1::ApplyFontSizes() {
  // Designer keeps whole points; the window's faces are 9.75 and 15.75 pt.
  const auto setSize = [](QWidget* w, qreal points) {
    QFont f = w->font();
    f.setPointSizeF(points);
    w->setFont(f);
  };
  for (QWidget* w : std::initializer_list<QWidget*>{ui->Label10, ui->Label11, ui->Label1, ui->Label2, ui->Label3,
                                                    ui->Label4, ui->Label5, ui->Label6, ui->Label7, ui->lat, ui->lon,
                                                    ui->az, ui->el, ui->rango, ui->loss, ui->banda, ui->List1,
                                                    ui->PUERTO, ui->ADDRESS, ui->PORT, ui->Command3})
    setSize(w, 9.75);
  setSize(ui->TRAMA, 15.75);
  setSize(ui->menubar, 8.25);
  if (QMenu* menu = ui->mnuArchivo) setSize(menu, 8.25);
}

void Form1::Load() {
  QCoreApplication::processEvents();
  splash_->setProduct(windowTitle());
  splash_->show();
  // The event loop gets no turn while a service is being started, so the splash is drawn at once.
  splash_->repaint();
  splash_->setPlatform(QStringLiteral("cargando servers ..."));
  QCoreApplication::processEvents();

  const QString folder = Seams::programFolder();
  const auto startIfNeeded = [&](const QString& image) {
    // A service already running under this image name is used as it is.
    if (IsProcessRunning(image)) return;
    QString error;
    // A service that does not start is logged and start-up goes on; the window then opens without
    // its answers.
    if (!StartService(folder, image, &error))
      AddLog(ui->List1, FormatUtc(UtcNow()) + QStringLiteral(" No se pudo iniciar %1: %2").arg(image, error));
  };
  for (qsizetype i = 0; i < serviceImages.size(); ++i) {
    if (i > 0) splash_->setPlatform(QStringLiteral("cargando servers ..."));
    startIfNeeded(serviceImages[i]);
  }

  // The settings come before the timer starts, so that the first tick's request already carries
  // the saved locator.
  LoadConfig();
  splash_->hide();
  Timer1->start();
}

QString Form1::miGrid() const { return ui->MiGrid->text(); }
QString Form1::miAlt() const { return ui->MiAlt->text(); }
QString Form1::clockCaption() const { return ui->sUTC->text(); }
QString Form1::bandText() const { return ui->banda->currentText(); }

void Form1::SetClockCaption(const QString& text) {
  if (ui->sUTC->text() == text) return;
  ui->sUTC->setText(text);
  if (ui->Label8->isHidden()) ui->Label8->show();
}

void Form1::Tick() {
  // The caption goes first because RefreshPosition sends this box's text as the time; written
  // later, the request would ask for the previous second.
  SetClockCaption(FormatUtc(UtcNow()));
  // A failing step is skipped; the next tick tries again.
  try {
    RefreshPosition();
  } catch (...) {
  }
  // The rotator step has its own try, so a failed request does not cost it its turn.
  try {
    RotatorStep();
  } catch (...) {
  }
}

void Form1::RefreshPosition() {
  // One request at a time: while one waits (at most the time-out), the tick
  // goes on without a new one.
  if (pendingReply_) return;
  // The locator goes out as typed; characters that would change the query
  // (possible only from a hand-edited settings file) are percent-encoded.
  const QString path = PositionRequestPath(ui->MiGrid->text(), ui->sUTC->text(), ui->MiAlt->text());
  // Strict parsing refuses a badly encoded address where the tolerant mode would repair it; no
  // request goes out then.
  const QUrl url = QUrl::fromEncoded((Seams::trackdBase + path).toUtf8(), QUrl::StrictMode);
  if (!url.isValid()) return;
  QNetworkRequest request(url);
  // A redirect is not followed: it comes back with its own 3xx status, which the test for 200
  // turns down.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = net_->get(request);
  pendingReply_ = reply;
  const quint64 serial = ++requestSerial_;
  // With the default of 700 ms an unanswered request is given up before the next one-second tick,
  // which can then send a new one. The reply is the timer's context object, so the lambda does not
  // run once the reply is deleted.
  QTimer::singleShot(positionTimeoutMs_, reply, [reply] {
    if (reply->isRunning()) reply->abort();
  });
  auto body = CollectReplyBody(reply, kMaxReplyBytes);
  connect(reply, &QNetworkReply::finished, this, [this, reply, serial, body] {
    // Cleared before the reply is applied, so code that reacts to positionShown can already send
    // the next request.
    if (pendingReply_ == reply) pendingReply_ = nullptr;
    FinishReplyBody(reply, body.get(), kMaxReplyBytes);
    try {
      ApplyPositionReply(reply, serial, *body);
    } catch (...) {
    }
    // The reply is still emitting finished here, so its deletion waits for the event loop.
    reply->deleteLater();
  });
}

void Form1::ApplyPositionReply(QNetworkReply* reply, quint64 serial, const QByteArray& body) {
  // Only the newest request may write; anything else is stale.
  if (serial != requestSerial_) return;
  // The checks all stand before the first write, so a refused reply leaves the boxes and the Moon
  // values as they were.
  if (reply->error() != QNetworkReply::NoError) return;
  if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return;
  if (body.size() > kMaxReplyBytes) return;
  MoonReply r;
  if (!ParsePositionReply(body, &r)) return;

  MoonLat = r.lat;
  MoonLon = r.lon;
  // Rounded before being stored, so the title, the boxes, the rotator and the visibility test
  // below work from the same figure.
  MoonAZ = RoundTenth(r.az);
  MoonEL = RoundTenth(r.el);
  MoonDist = r.dist_km;

  ui->lat->setText(GeneralForm(MoonLat));
  ui->lon->setText(GeneralForm(MoonLon));
  ui->az->setText(GeneralForm(MoonAZ));
  // A changed text here also runs ColourElevation, through textChanged.
  ui->el->setText(GeneralForm(MoonEL));
  setWindowTitle(QStringLiteral("Orvane ") + AppVersion + QStringLiteral(" (") + ui->az->text() +
                 QStringLiteral(" ") + ui->el->text() + QStringLiteral(")"));
  ui->rango->setText(GeneralForm(MoonDist));

  // Without the operator's own locator, question marks stand in for the Moon point's locator too.
  if (ui->MiGrid->text().isEmpty()) {
    ui->Text1->setText(QStringLiteral("??????"));
  } else if (std::isfinite(MoonLat) && std::isfinite(MoonLon) && std::fabs(MoonLat) <= 90.0 &&
             std::fabs(MoonLon) <= 180.0) {
    ui->Text1->setText(LocatorFromLatLon(MoonLat, MoonLon));
  } else {
    // A point off the globe has no locator.
    ui->Text1->setText(QStringLiteral("??????"));
  }

  const double band_mhz = ParseDecimal(ui->banda->currentText());
  // The limit lies 5 degrees below the horizon and is tested on the rounded elevation: -5.0 still
  // shows a loss, -5.1 shows the text. The one-way path loss is doubled for the way out and back.
  if (MoonEL >= -5.0)
    ui->loss->setText(OneDecimalForm(2.0 * PathLossDb(MoonDist, band_mhz)));
  else
    ui->loss->setText(QStringLiteral("no Visible!"));
  emit positionShown();
}

void Form1::ColourElevation() {
  QPalette p = ui->el->palette();
  // Zero counts as up: "0" turns green and "-0.1" dark red.
  p.setColor(QPalette::Text, ReadLeadingNumber(ui->el->text()) >= 0 ? kElevationUp : kElevationDown);
  ui->el->setPalette(p);
}

// The rotator gets the text on display, so it is steered by the same rounded figures the operator
// reads.
void Form1::RotatorStep() { rotator_->step(ui->az->text(), ui->el->text()); }

void Form1::CloseRotatorPort() { rotator_->shutdown(); }

void Form1::Command3_Click() {
  // With neither button checked the mode is None. The port, address and TCP port go along whatever
  // the mode.
  const RotatorLink::Mode mode = ui->Option1->isChecked()   ? RotatorLink::Mode::Tcp
                                 : ui->Option2->isChecked() ? RotatorLink::Mode::Com
                                                            : RotatorLink::Mode::None;
  rotator_->command(mode, ui->PUERTO->currentText(), ui->ADDRESS->text(), ui->PORT->text());
}

void Form1::RotatorKey(int key) {
  switch (key) {
    case Qt::Key_F5:
      Command3_Click();
      break;
    case Qt::Key_F6:
      // F6 and F7 choose a mode without connecting. A disabled button refuses the key as it
      // refuses the mouse, so the mode stays put while the controls are locked.
      if (ui->Option2->isEnabled()) ui->Option2->setChecked(true);
      break;
    case Qt::Key_F7:
      if (ui->Option1->isEnabled()) ui->Option1->setChecked(true);
      break;
    default:
      break;
  }
}

void Form1::ShowRotatorState() {
  ui->Command3->setText(rotator_->caption());
  if (rotator_->modeControlsEnabled())
    EnableRotorControls();
  else
    DisableRotorControls();
}

void Form1::EnableRotorControls() {
  for (QWidget* w : std::initializer_list<QWidget*>{ui->Option1, ui->Option2, ui->PUERTO, ui->ADDRESS, ui->PORT})
    w->setEnabled(true);
}

void Form1::DisableRotorControls() {
  for (QWidget* w : std::initializer_list<QWidget*>{ui->Option1, ui->Option2, ui->PUERTO, ui->ADDRESS, ui->PORT})
    w->setEnabled(false);
}

void Form1::LoadConfig() {
  QString error;
  ConfigValues values;
  // Two failures end differently: a file that cannot be created gives the built-in defaults, while
  // one that cannot be read leaves the controls untouched.
  if (!EnsureConfigFile(&error)) {
    AddLog(ui->List1, FormatUtc(UtcNow()) + QStringLiteral(" No se pudo crear Config.txt (%1); valores por defecto").arg(error));
    values = ParseConfigText(DefaultConfigText());
  } else if (!ReadConfigFile(&values, &error)) {
    AddLog(ui->List1, FormatUtc(UtcNow()) + QStringLiteral(" No se pudo leer Config.txt (%1)").arg(error));
    return;
  }
  // A value the settings do not hold leaves its control as it was.
  if (values.gridLoc) ui->MiGrid->setText(*values.gridLoc);
  if (values.rotorSerial) (*values.rotorSerial ? ui->Option2 : ui->Option1)->setChecked(true);
  if (values.rotCom) {
    // A port the list does not hold leaves the list as it was.
    const int index = ui->PUERTO->findText(*values.rotCom, Qt::MatchExactly);
    if (index >= 0) ui->PUERTO->setCurrentIndex(index);
  }
  if (values.rotTcpA) ui->ADDRESS->setText(*values.rotTcpA);
  if (values.rotTcpP) ui->PORT->setText(*values.rotTcpP);
}

bool Form1::SaveConfig(QString* error) {
  SavedConfig values;
  values.gridLoc = ui->MiGrid->text();
  // Has to match LoadConfig, which reads true as Option2 and false as Option1.
  values.rotorSerial = ui->Option2->isChecked();
  values.rotCom = ui->PUERTO->currentText();
  values.rotTcpA = ui->ADDRESS->text();
  values.rotTcpP = ui->PORT->text();
  return WriteConfigFile(values, error);
}

void Form1::StopServices() {
  // An exception while closing the port must not keep the services from being ended.
  try {
    CloseRotatorPort();
  } catch (...) {
  }
  for (const QString& image : serviceImages) KillProcessesByName(image);
}

bool Form1::ExitQuestion() {
  const auto answer = Seams::messageBox(this, QMessageBox::Question, QStringLiteral("Orvane"),
                                        QStringLiteral("Sale de Orvane ") + AppVersion + QStringLiteral("?"),
                                        QMessageBox::Yes | QMessageBox::No);
  return answer == QMessageBox::Yes;
}

void Form1::closeEvent(QCloseEvent* event) {
  // After the first confirmed exit later close events pass straight through, without a second
  // question or save.
  if (exitConfirmed_) {
    event->accept();
    return;
  }
  // Refused until the answer is known. Events go on while the question is open, and a further
  // close request then stops at askingExit_ without opening a second question.
  event->ignore();
  if (askingExit_) return;
  askingExit_ = true;
  const bool yes = ExitQuestion();
  askingExit_ = false;
  if (!yes) return;

  // Set before the timer stops: a warning box below can hand activation back to this window, and
  // changeEvent would otherwise start the timer again.
  exitConfirmed_ = true;
  Timer1->stop();
  QString error;
  // A failed save is reported but does not hold up the exit.
  if (!SaveConfig(&error))
    Seams::showMessage(this, QMessageBox::Warning, QStringLiteral("Orvane"),
                       QStringLiteral("No se pudo guardar la configuración.\r\n") + error);
  StopServices();
  event->accept();
  if (endProgram) endProgram();
}

void Form1::OnActivate() {
  // Starting a running QTimer begins its interval anew, so an active one is left alone and
  // activation does not delay the next tick.
  if (!Timer1->isActive()) Timer1->start();
  EscapePressed = false;
  ui->Command3->setFocus();
}

void Form1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // This event comes on losing activation as well as on gaining it, hence the isActiveWindow test.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !exitConfirmed_) OnActivate();
}

void Form1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Show events can come again later; the window then stays where the operator put it.
  if (centred_) return;
  centred_ = true;
  if (QScreen* s = screen()) {
    // The frame with its title bar is centred, in the part of the screen that taskbars leave free.
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
  }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  // Qt offers a key to the focused widget in this event before trying shortcuts; a widget that
  // accepts it gets an ordinary key press. Returning true keeps the box from seeing the offer, so
  // it cannot claim Ctrl+V for pasting.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (QAction* action : {ui->buscar, ui->grid, ui->Salir}) {
      if (action->isEnabled() && action->shortcut() == pressed) {
        event->ignore();
        return true;  // not taken by the box: the menu shortcut runs
      }
    }
  }
  if (watched == ui->MiGrid && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (FilterLocatorKey(key)) {
      case LocatorKey::Pass:
        break;
      case LocatorKey::Drop:
        return true;
      case LocatorKey::Upcase: {
        const QString upper = key->text().toUpper();
        // The replacement passes through this same filter again. Its text is now a capital, so it
        // gets Pass and reaches the box: "j" goes round once as "J" and no further.
        QKeyEvent upcased(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ShiftModifier, upper,
                          key->isAutoRepeat(), static_cast<ushort>(key->count()));
        QCoreApplication::sendEvent(ui->MiGrid, &upcased);
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void Form1::OpenPassWindow() {
  // The ticks rest while the window is open, and with them the clock, new requests and rotator
  // steps. A reply already on its way is still applied, since exec() runs an event loop.
  Timer1->stop();
  Form2 window(this, this);
  window.exec();
  OnActivate();
}

void Form1::OpenVisibilityWindow() {
  // The same pause as in OpenPassWindow; OnActivate ends it once exec() returns.
  Timer1->stop();
  Form3 window(this, this);
  window.exec();
  OnActivate();
}
