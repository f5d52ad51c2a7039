// The operator's guide inside the program: one window for the whole program,
// showing the guide's Markdown pages in the program's language (Qt's own
// Markdown), with its links between pages, back and forward, a Contents
// button (index.md) and the screenshots the pages show. A page that is not
// there says so, and where it was looked for.
//
// Every window and dialog opens its own page with F1 and a "?" (a Help
// button in a dialog's button box, else a small tool button): openHelp()
// finds the one help window of the program (a child of the top window, made
// there by the tracking window), shows the page and raises it. Opened from a
// modal dialog, the help window goes above that dialog (so that the dialog
// does not block it) and comes back when the dialog closes.
#pragma once
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QToolButton>
#include <QWidget>

class QDialogButtonBox;
class QPushButton;
struct Seams;

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // seams may be null (then the default places); it must outlive the window.
  explicit HelpWindow(const Seams* seams, QWidget* home);

  // Shows `page` ("tracking.md") of the guide in the program's language, at its top.
  void showPage(const QString& page);
  // Shows `page` above `from`'s window, raised.
  void openFor(QWidget* from, const QString& page);

  // The page shown ("radio.md"), the file it was read from, and whether it
  // was missing.
  QString page() const { return page_; }
  QString shownFile() const { return file_; }
  bool pageMissing() const { return missing_; }
  QTextBrowser* browser() const { return browser_; }
  QPushButton* contentsButton() const { return contentsButton_; }

  // The help window of `from`'s program (made on first use when none is).
  static HelpWindow* of(QWidget* from);

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Browser;
  void retranslate();
  void followed(const QUrl& url);
  void goHome();

  const Seams* seams_;
  QPointer<QWidget> home_;
  QPointer<QWidget> owner_;  // the window it is shown above, when not home
  QTextBrowser* browser_ = nullptr;
  QPushButton* backButton_ = nullptr;
  QPushButton* forwardButton_ = nullptr;
  QPushButton* contentsButton_ = nullptr;
  QString page_, file_;
  bool missing_ = false;
};

// Opens `page` in the help window for `from`.
void openHelp(QWidget* from, const QString& page);
// F1 on `window` opens `page`.
void addHelpKey(QWidget* window, const QString& page);
// A Help button in the dialog's button box (where the desktop's style puts
// it) and F1, both opening `page`.
QPushButton* addHelpButton(QDialogButtonBox* box, QWidget* window, const QString& page);
// A small "?" tool button, a child of `parent` (placed by the caller), and
// F1 on its window, both opening `page`.
QToolButton* addHelpToolButton(QWidget* parent, const QString& page);
