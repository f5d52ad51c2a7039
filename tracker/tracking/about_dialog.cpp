/*
 * Shows the version and licence at once, and the ephemeris and Earth-orientation lines when
 * trackd's /about has answered. The constructor builds the labels and sends the one request;
 * showReply reads the answer and passes what it cannot use to showNotRunning. Both outcomes end by
 * setting answered_ and then emitting serviceAnswered, so a slot on that signal already finds
 * answered() true.
 */
#include "tracking/about_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "orvane_version.h"
#include "shared/help_pages.h"
#include "shared/seams.h"

namespace {

constexpr int kTimeoutMs = 5000;
constexpr qint64 kMaxBodyBytes = 64 * 1024;

QLabel* line(const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // Paths and trackd's own strings are shown as they come; QLabel's automatic detection could take
  // one with tags in it for rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// "2015-03-11 00:00:00" as "2015-03-11": the series has one value a day.
QString day(const QJsonValue& v) { return v.toString().left(10); }

}  // namespace

// seams_ is kept as a reference, so the Seams passed in must outlive the dialog.
AboutDialog::AboutDialog(const Seams& seams, QWidget* parent) : QDialog(parent), seams_(seams) {
  setWindowTitle(tr("Acerca de Orvane"));
  auto* name = line(QStringLiteral("versionLabel"), this);
  name->setText(tr("Orvane %1").arg(QStringLiteral(ORVANE_VERSION)));
  QFont big = name->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  name->setFont(big);
  auto* what = line(QStringLiteral("summaryLabel"), this);
  what->setText(tr("Seguimiento de la Luna, rotor y radio para estaciones de rebote lunar (EME)."));
  auto* licence = line(QStringLiteral("licenceLabel"), this);
  licence->setText(tr("Software libre bajo la licencia GPL-3.0-or-later (GNU General Public License, versión 3 "
                      "o posterior), sin garantía alguna. Texto completo: %1")
                       .arg(QDir::toNativeSeparators(HelpPages::licenceFile(seams_))));
  // Both labels must exist before the request below, because either outcome writes to them.
  kernelLabel_ = line(QStringLiteral("kernelLabel"), this);
  earthLabel_ = line(QStringLiteral("earthLabel"), this);
  kernelLabel_->setText(tr("Efemérides: preguntando a trackd..."));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(tr("Cerrar"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  for (QLabel* l : {name, what, licence, kernelLabel_, earthLabel_}) layout->addWidget(l);
  layout->addStretch(1);
  layout->addWidget(buttons);
  setMinimumWidth(560);

  const bool sent = http_.get(seams_.trackdBase + QStringLiteral("/about"), kMaxBodyBytes, kTimeoutMs,
                              [this](const LoopbackHttpClient::Reply& reply) { showReply(reply); });
  // This runs inside the constructor, before a caller can connect to serviceAnswered, so a caller
  // that waits for the signal has to look at answered() first.
  if (!sent) showNotRunning(QString());
}

void AboutDialog::showReply(const LoopbackHttpClient::Reply& reply) {
  // Status 0 is handled as no HTTP answer at all, with the reason in reply.error; any other status
  // goes on to the checks of the body.
  if (reply.status == 0) {
    showNotRunning(reply.error);
    return;
  }
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &parseError);
  // The parse error needs no test of its own: a body that is not JSON gives a null document, whose
  // object is empty, and the check below then refuses it.
  const QJsonObject about = doc.object();
  const QJsonObject kernel = about.value(QLatin1String("kernel")).toObject();
  if (reply.status != 200 || !reply.complete || !doc.isObject() || kernel.isEmpty()) {
    // An older trackd (no /about) or a reply that is not its own.
    showNotRunning(tr("respuesta %1 a /about").arg(reply.status));
    return;
  }
  kernelLabel_->setText(tr("Efemérides: %1, de %2 a %3 UTC")
                            .arg(QDir::toNativeSeparators(kernel.value(QLatin1String("file")).toString()),
                                 kernel.value(QLatin1String("first_utc")).toString(),
                                 kernel.value(QLatin1String("last_utc")).toString()));
  const QJsonValue earth = about.value(QLatin1String("earth_orientation"));
  // A missing or null earth_orientation is no failure: the reply still counts as good and the
  // label says that UT1 = UTC is used.
  if (earth.isObject()) {
    const QJsonObject e = earth.toObject();
    const QJsonValue observed = e.value(QLatin1String("observed_to_utc"));
    QString text = tr("Orientación de la Tierra (IERS): %1, de %2 a %3")
                       .arg(QDir::toNativeSeparators(e.value(QLatin1String("file")).toString()),
                            day(e.value(QLatin1String("first_utc"))), day(e.value(QLatin1String("last_utc"))));
    // Without the key the value is undefined, not a string, and the observed date is simply left
    // off.
    if (observed.isString()) text += tr(" (observada hasta %1)").arg(day(observed));
    earthLabel_->setText(text + tr("; fuera de ella UT1 = UTC"));
  } else {
    earthLabel_->setText(tr("Orientación de la Tierra (IERS): ninguna serie, UT1 = UTC (scripts/get-iers la descarga)"));
  }
  answered_ = true;
  emit serviceAnswered();
}

void AboutDialog::showNotRunning(const QString& why) {
  QString text = tr("trackd no está en marcha (%1): no se pueden mostrar las efemérides ni la serie IERS en uso")
                     .arg(seams_.trackdBase);
  if (!why.isEmpty()) text += QStringLiteral(" (") + why + u')';
  kernelLabel_->setText(text);
  earthLabel_->clear();
  // The text in kernelLabel_ speaks for both lines, so the second one takes no room.
  earthLabel_->hide();
  answered_ = true;
  emit serviceAnswered();
}
