/*
 * Holds the set-up and saving steps that the windows have in common. The placing functions work on
 * the window's frame, so the title bar counts in the centring. Escape is caught by one event
 * filter shared by a window and its children. Listings grow through a cursor moved to the end of
 * the document, which then becomes the visible caret. The listing and chart savers only turn their
 * content into bytes; both end in saveInSaveFolder, which prepares the folder, replaces the file
 * and tells the operator the result.
 */
#include "window_common.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

#include "listing_file.h"
#include "seams.h"
#include "station_folders.h"
#include "whole_file.h"

namespace {
// The context of these texts in the catalogues.
struct WindowTexts {
  Q_DECLARE_TR_FUNCTIONS(WindowTexts)
};
}  // namespace


void setPointSize(QWidget* control, qreal points) {
  QFont face = control->font();
  face.setPointSizeF(points);
  control->setFont(face);
}

void installFontSubstitutes() {
  static bool done = false;
  if (done) return;
  done = true;
  QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("Consolas"),
                             {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
}

void centreOnScreen(QWidget* window) {
  // A window with a parent goes to the parent's screen, which may differ from the one it would
  // open on by itself.
  QScreen* screen = window->parentWidget() ? window->parentWidget()->screen() : window->screen();
  if (!screen) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

void centreOnOwner(QWidget* window, QWidget* owner) {
  if (!owner) return;
  QWidget* ownerWindow = owner->window();
  QRect frame = window->frameGeometry();
  frame.moveCenter(ownerWindow->frameGeometry().center());
  QPoint topLeft = frame.topLeft();
  if (QScreen* s = ownerWindow->screen()) {
    // Only the left and top edges are held. With an owner 400 wide at x = 0 and a window 600 wide,
    // centring gives x = -100, which becomes 0 on a screen whose available area starts at 0.
    topLeft.setX(qMax(topLeft.x(), s->availableGeometry().left()));
    topLeft.setY(qMax(topLeft.y(), s->availableGeometry().top()));
  }
  window->move(topLeft);
}

namespace {

// Filters Escape for every widget it is installed on. Qt may first send ShortcutOverride for a
// key; accepting that keeps a shortcut from taking Escape, and the KeyPress then follows. The
// callback runs on KeyPress alone, so the pair of events does not call it twice. Returning true
// keeps the key from the widget.
class EscapeWatcher : public QObject {
 public:
  EscapeWatcher(QObject* parent, std::function<void()> onEscape) : QObject(parent), onEscape_(std::move(onEscape)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
    event->accept();
    if (event->type() == QEvent::KeyPress && onEscape_) onEscape_();
    return true;
  }

 private:
  std::function<void()> onEscape_;
};

}  // namespace

void watchEscape(QWidget* window, std::function<void()> onEscape) {
  // The window owns the watcher as its parent, so what onEscape captures must stay valid as long
  // as the window does.
  auto* watcher = new EscapeWatcher(window, std::move(onEscape));
  window->installEventFilter(watcher);
  for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(watcher);
}

namespace {

QTextCursor appendAtEnd(QTextEdit* edit, const QString& text, const QTextCharFormat& format) {
  // textCursor() gives a copy; the callers must hand the returned cursor back with setTextCursor
  // to move the caret.
  QTextCursor cursor = edit->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.clearSelection();
  cursor.insertText(text, format);
  return cursor;
}

QTextCharFormat inColour(const QColor& colour) {
  QTextCharFormat format;
  format.setForeground(colour);
  return format;
}

}  // namespace

void appendColouredText(QTextEdit* edit, const QString& text, const QColor& colour) {
  edit->setTextCursor(appendAtEnd(edit, text, inColour(colour)));
}

void appendColouredLine(QTextEdit* edit, const QString& text, const QColor& colour) {
  const QTextCharFormat format = inColour(colour);
  QTextCursor cursor = appendAtEnd(edit, text, format);
  // The default block format starts the next paragraph without the previous one's layout, while
  // the character format carries the colour across the line end.
  cursor.insertBlock(QTextBlockFormat(), format);
  edit->setTextCursor(cursor);
}

bool prepareSaveFolder(const Seams& seams, const QString& folder, QString* error) {
  return !seams.installed || StationFolders::makeFolder(folder, error);
}

QString saveInSaveFolder(const Seams& seams, QWidget* parent, const QByteArray& bytes, const QString& fileName,
                         const QString& failureNote) {
  const QString title = QStringLiteral("Orvane");
  const QString crLf = QStringLiteral("\r\n");
  // Trailing separators are cut so that the path shown has a single one: "/data/logs//" becomes
  // "/data/logs". A lone "/" is kept.
  QString folder = StationFolders::saveFolder(seams);
  while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
  const QString path = folder + u'/' + fileName;
  QString reason;
  // The folder must exist before the file is replaced; whichever step fails first leaves its text
  // in `reason` and the other does not run.
  if (!prepareSaveFolder(seams, folder, &reason) || !replaceFileWhole(path, bytes, &reason)) {
    QString message = WindowTexts::tr("No se pudo escribir el archivo:") + crLf + path + crLf + reason;
    if (!failureNote.isEmpty()) message += crLf + failureNote;
    seams.showMessage(parent, QMessageBox::Warning, title, message);
    return QString();
  }
  // A save that worked is news, not a warning: the information icon.
  seams.showMessage(parent, QMessageBox::Information, title,
                    WindowTexts::tr("Archivo:") + crLf + path + crLf + WindowTexts::tr("escrtito!"));
  return path;
}

QString saveListingFile(const Seams& seams, QWidget* parent, const QString& text, const QString& fileName, const QString& failureNote) {
  if (text.isEmpty()) {
    seams.showMessage(parent, QMessageBox::Warning, QStringLiteral("Orvane"), WindowTexts::tr("Lista vacía!"));
    return QString();
  }
  return saveInSaveFolder(seams, parent, listingFileBytes(text, savedTextCodeset(seams)), fileName, failureNote);
}

QString saveChartPicture(const Seams& seams, QWidget* parent, const QImage& picture, const QString& fileName) {
  // The picture is encoded in memory first, so a failed conversion ends here and a file saved
  // earlier under that name is not touched.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (picture.isNull() || !picture.save(&buffer, "PNG")) {
    seams.showMessage(parent, QMessageBox::Warning, QStringLiteral("Orvane"),
                       WindowTexts::tr("No se pudo escribir el archivo:") + QStringLiteral("\r\n") + fileName + QStringLiteral("\r\n") +
                           WindowTexts::tr("el gráfico no se pudo convertir en PNG."));
    return QString();
  }
  return saveInSaveFolder(seams, parent, png, fileName, WindowTexts::tr("El gráfico sigue en la ventana."));
}

bool showText(QLineEdit* box, const QString& text) {
  if (box->text() == text) return false;
  box->setText(text);
  return true;
}
