/*
 * Shows the guide in a window that changes its parent so as to stay above whichever window asked
 * for help. A key or a button calls openHelp(), which finds or makes the window through of();
 * openFor() then moves it above the caller and showPage() loads the page. Links, back and forward
 * go through the browser too, and its sourceChanged signal keeps page_, file_ and missing_ in step
 * by every route. owner_ is the window whose hiding sends this one back towards home_.
 */
#include "help_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "help_pages.h"
#include "program_language.h"
#include "seams.h"

// The browser of the guide: a page that is not there becomes a page saying so.
class HelpWindow::Browser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  static constexpr int kWidestPicture = 760;
  QVariant loadResource(int type, const QUrl& name) override {
    if (type == QTextDocument::MarkdownResource && name.isLocalFile() && !QFileInfo(name.toLocalFile()).isFile())
      return missingPage(name.toLocalFile());
    if (type == QTextDocument::ImageResource && name.isLocalFile()) {
      // A window's picture is as wide as the window: shown narrower, so that
      // the page reads without scrolling sideways.
      QImage image(name.toLocalFile());
      // The height follows in proportion: 1520 by 1000 becomes 760 by 500. A narrower picture
      // keeps its size.
      if (image.width() > kWidestPicture)
        image = image.scaledToWidth(kWidestPicture, Qt::SmoothTransformation);
      // A picture that cannot be read is null with width 0, so it is not scaled and Qt's own
      // loading gets its turn.
      if (!image.isNull()) return image;
    }
    return QTextBrowser::loadResource(type, name);
  }
  static QString missingPage(const QString& file) {
    return HelpWindow::tr("# Página no encontrada\n\n"
                          "La página **%1** de la guía no está en\n\n`%2`\n\n"
                          "La guía se instala con el paquete de Orvane; en una carpeta de programa "
                          "propia se lee de la carpeta `docs/` de las fuentes.")
        .arg(QFileInfo(file).fileName(), QFileInfo(file).absolutePath());
  }
};

// As a child of home it is deleted with home and of() can find it there; Qt::Window still makes it
// a window of its own.
HelpWindow::HelpWindow(const Seams* seams, QWidget* home)
    : QWidget(home, Qt::Window), seams_(seams), home_(home) {
  setObjectName(QStringLiteral("helpWindow"));
  browser_ = new Browser(this);
  browser_->setObjectName(QStringLiteral("helpBrowser"));
  browser_->setOpenLinks(false);  // followed() opens them: pages here, the web in the desktop's browser
  backButton_ = new QPushButton(this);
  forwardButton_ = new QPushButton(this);
  contentsButton_ = new QPushButton(this);
  backButton_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  forwardButton_->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  backButton_->setEnabled(false);
  forwardButton_->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(backButton_);
  buttons->addWidget(forwardButton_);
  buttons->addWidget(contentsButton_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_, 1);
  connect(backButton_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forwardButton_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(contentsButton_, &QPushButton::clicked, this, [this] { showPage(QLatin1String(HelpPages::kContents)); });
  connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::followed);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    file_ = url.toLocalFile();
    page_ = QFileInfo(file_).fileName();
    missing_ = !QFileInfo(file_).isFile();
  });
  auto* backKey = new QShortcut(QKeySequence::Back, this);
  connect(backKey, &QShortcut::activated, browser_, &QTextBrowser::backward);
  auto* forwardKey = new QShortcut(QKeySequence::Forward, this);
  connect(forwardKey, &QShortcut::activated, browser_, &QTextBrowser::forward);
  resize(760, 640);
  retranslate();
}

void HelpWindow::showPage(const QString& page) {
  // The language is read at each call, so one page name leads to guide/es or guide/en as the
  // program's language stands.
  const QString folder = HelpPages::guideFolder(seams_ ? *seams_ : Seams(), currentLanguage());
  const QUrl url = QUrl::fromLocalFile(folder + u'/' + page);
  // The same page again: from its top.
  if (url == browser_->source()) browser_->setSource(QUrl(), QTextDocument::MarkdownResource);
  browser_->setSource(url, QTextDocument::MarkdownResource);
  browser_->verticalScrollBar()->setValue(0);
}

void HelpWindow::openFor(QWidget* from, const QString& page) {
  QWidget* owner = from ? from->window() : nullptr;
  // A window cannot be its own parent, so help asked from this one puts it above home_.
  if (owner == this) owner = nullptr;
  // Above the window it was asked from: a modal dialog blocks every other window.
  QWidget* parent = owner ? owner : home_.data();
  if (parent != parentWidget()) {
    // setParent() hides the window and may lose its place, so both are read first; show() below
    // brings it back. A window not on screen keeps whatever place Qt gives it.
    const QRect place = geometry();
    const bool placed = isVisible();
    setParent(parent, Qt::Window);
    if (placed) setGeometry(place);
  }
  // The former owner is let go first, or its later hiding would move a window that now sits above
  // another.
  if (owner_) owner_->removeEventFilter(this);
  // home_ is not watched, since goHome() would have nowhere else to go from there.
  owner_ = owner != home_ ? owner : nullptr;
  if (owner_) owner_->installEventFilter(this);
  showPage(page);
  show();
  raise();
  activateWindow();
}

// The window it was shown above closes: back to the window below it.
bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
  // Acting on Hide takes this window out before a closed dialog is deleted, because a parent
  // deletes its children.
  if (watched == owner_ && event->type() == QEvent::Hide) goHome();
  return QWidget::eventFilter(watched, event);
}

void HelpWindow::goHome() {
  QWidget* closing = owner_;
  if (closing) closing->removeEventFilter(this);
  owner_ = nullptr;
  // Climbs to the nearest ancestor whose window is visible. If dialog B was opened from dialog A,
  // closing B puts the help above A, which is then watched in its turn; with none visible it goes
  // to home_.
  QWidget* next = closing ? closing->parentWidget() : nullptr;
  while (next && !(next->window()->isVisible())) next = next->parentWidget();
  next = next ? next->window() : home_.data();
  if (next != home_) {
    owner_ = next;
    owner_->installEventFilter(this);
  }
  // Read before setParent() hides the window, so that a help window the operator had closed stays
  // closed.
  const bool shown = isVisible();
  const QRect place = geometry();
  setParent(next, Qt::Window);
  setGeometry(place);
  if (shown) show();
}

void HelpWindow::followed(const QUrl& url) {
  // A relative link starts from the page on show: "radio.md" in guide/es/index.md gives
  // guide/es/radio.md.
  const QUrl target = browser_->source().resolved(url);
  if (!target.isLocalFile()) {
    QDesktopServices::openUrl(target);
    return;
  }
  // path() leaves out the fragment, so "radio.md#cat" still counts as a page. For other files Qt
  // works out the type.
  const bool page = target.path().endsWith(QLatin1String(".md"));
  browser_->setSource(target, page ? QTextDocument::MarkdownResource : QTextDocument::UnknownResource);
}

void HelpWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::LanguageChange) return;
  retranslate();
  // The same page in the guide of the new language.
  if (!page_.isEmpty()) {
    showPage(page_);
    // Back would otherwise return to pages in the former language.
    browser_->clearHistory();
  }
}

void HelpWindow::retranslate() {
  setWindowTitle(tr("Orvane: guía del operador"));
  backButton_->setText(tr("Atrás"));
  forwardButton_->setText(tr("Adelante"));
  contentsButton_->setText(tr("Contenido"));
}

// Climbs through dialogs to the topmost ancestor and searches all its descendants, so the window
// is found even while it sits above a dialog and no second one is made. A null `from` gives null,
// and openHelp() then does nothing.
HelpWindow* HelpWindow::of(QWidget* from) {
  QWidget* top = from;
  while (top && top->parentWidget()) top = top->parentWidget();
  if (!top) return nullptr;
  if (auto* found = qobject_cast<HelpWindow*>(top)) return found;
  if (HelpWindow* found = top->findChild<HelpWindow*>()) return found;
  return new HelpWindow(nullptr, top);
}

void openHelp(QWidget* from, const QString& page) {
  if (HelpWindow* help = HelpWindow::of(from)) help->openFor(from, page);
}

void addHelpKey(QWidget* window, const QString& page) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
  key->setObjectName(QStringLiteral("helpKey"));
  key->setContext(Qt::WindowShortcut);
  // Holding F1 down opens the page once, not at each repeat.
  key->setAutoRepeat(false);
  QObject::connect(key, &QShortcut::activated, window, [window, page] { openHelp(window, page); });
}

namespace {
// Gives a widget its texts again at each change of language.
class TextsOnLanguageChange : public QObject {
 public:
  // Sets the texts at once, then waits for language changes. As a child of the widget it is
  // deleted with it, so nobody needs to keep the pointer.
  TextsOnLanguageChange(QWidget* widget, std::function<void()> texts) : QObject(widget), texts_(std::move(texts)) {
    texts_();
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LanguageChange) texts_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> texts_;
};
}  // namespace

QPushButton* addHelpButton(QDialogButtonBox* box, QWidget* window, const QString& page) {
  QPushButton* button = box->addButton(QDialogButtonBox::Help);
  button->setObjectName(QStringLiteral("helpButton"));
  new TextsOnLanguageChange(button, [button] {
    button->setText(HelpWindow::tr("Ayuda"));
    button->setToolTip(HelpWindow::tr("Ayuda de esta ventana (F1)"));
  });
  // An auto-default button takes Enter while it has the focus; this leaves Enter to the dialog's
  // default button.
  button->setAutoDefault(false);
  QObject::connect(box, &QDialogButtonBox::helpRequested, window, [window, page] { openHelp(window, page); });
  addHelpKey(window, page);
  return button;
}

namespace {
// The tool button's tip, in the language of the moment.
class HelpToolButton : public QToolButton {
 public:
  explicit HelpToolButton(QWidget* parent) : QToolButton(parent) { retranslate(); }

 protected:
  // A subclass can handle its own event here, whereas the button box makes its button itself and
  // needs the event filter above.
  void changeEvent(QEvent* event) override {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
  }

 private:
  void retranslate() {
    setToolTip(HelpWindow::tr("Ayuda de esta ventana (F1)"));
    setAccessibleName(HelpWindow::tr("Ayuda"));
  }
};
}  // namespace

QToolButton* addHelpToolButton(QWidget* parent, const QString& page) {
  auto* button = new HelpToolButton(parent);
  button->setObjectName(QStringLiteral("helpButton"));
  button->setText(QStringLiteral("?"));
  button->setAutoRaise(false);
  // A click leaves the focus in the field being edited, while Tab still reaches the button.
  button->setFocusPolicy(Qt::TabFocus);
  QObject::connect(button, &QToolButton::clicked, parent, [button, page] { openHelp(button, page); });
  // The key is tied to the window `parent` is in at this call, so `parent` must already be inside
  // its final window.
  addHelpKey(parent->window(), page);
  return button;
}
