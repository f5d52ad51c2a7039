// What the windows share in their set-up and their listings: the faces that
// stand in for the designed ones, placing a window, Escape seen before any
// control, the coloured listing, and saving a listing or a chart's picture.
#pragma once
#include <QColor>
#include <QString>
#include <functional>

class QImage;
class QLineEdit;
struct Seams;
class QTextEdit;
class QWidget;

// Where Tahoma and Consolas are missing, the nearest installed sans-serif
// and monospaced faces stand in. Once per process.
void installFontSubstitutes();

// A form holds whole points only: the faces designed a quarter or a half
// point finer (9.75, 8.25, 7.5) are set on the form's controls with this,
// after setupUi, keeping the rest of the control's face.
void setPointSize(QWidget* control, qreal points);

// Centres the window on the available area of the screen.
void centreOnScreen(QWidget* window);
// Centres the window on its owner window, kept from leaving the screen at
// the top or the left so that its title bar stays reachable.
void centreOnOwner(QWidget* window, QWidget* owner);

// Calls onEscape when Escape is pressed anywhere in the window, before any of
// its controls sees the key; the key goes no further (so a dialog does not
// close on it by itself). Installed on the window and every child it has now.
void watchEscape(QWidget* window, std::function<void()> onEscape);

// Puts a figure into a box that shows it, only when it differs from what is
// there: a box set again with the same text is laid out and painted again,
// and what the operator selected in it (to copy it) is lost each second.
// True when the text changed.
bool showText(QLineEdit* box, const QString& text);

// Appends text at the end of a coloured listing in one colour and leaves the
// caret there. The line form also ends the line, in the same colour.
void appendColouredText(QTextEdit* edit, const QString& text, const QColor& colour);
void appendColouredLine(QTextEdit* edit, const QString& text, const QColor& colour);

// Creates the save folder of the installed layout when it is missing (the
// program folder of the portable layout is taken as it is). False with a
// reason when it cannot be made.
bool prepareSaveFolder(const Seams& seams, const QString& folder, QString* error);

// Saves a listing's text in the save folder (StationFolders::saveFolder(): the
// program folder, or the operator's save folder when installed) as `fileName`, in the
// listings' file form, and tells the operator: "Lista vacía!" for an empty
// text, "Archivo:" with the path when written, or why not, followed by
// `failureNote` when one is given. Returns the path written, or empty.
QString saveListingFile(const Seams& seams, QWidget* parent, const QString& text, const QString& fileName,
                        const QString& failureNote = QString());

// Writes the bytes whole into the save folder as `fileName` (see
// replaceFileWhole) with the listings' messages: "Archivo:" with the path
// when written, or why not, followed by `failureNote` when one is given.
// Returns the path written, or empty.
QString saveInSaveFolder(const Seams& seams, QWidget* parent, const QByteArray& bytes, const QString& fileName,
                         const QString& failureNote = QString());

// Saves a chart's picture as a PNG file `fileName` in the save folder,
// the same way and with the same messages as a listing. Returns the path
// written, or empty.
QString saveChartPicture(const Seams& seams, QWidget* parent, const QImage& picture, const QString& fileName);
