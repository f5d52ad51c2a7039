/*
 * Walks the visible widgets of a window, works out how much room their texts need in their own
 * font and style, and collects a line of text for each shortfall. clippedTexts() picks the check
 * by widget type, and the checks append to one shared list, so a widget can appear in it more than
 * once. A second path, from reportCovered() through coveredBy() to paintedOver(), looks for
 * parents that cut a text or control and for siblings painted over it. All of it reads the current
 * geometry, so the window must be laid out first, which clippedTextsShown() sees to.
 */
#include "clipped_texts.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Climbs from the widget to its window and puts each name in front, so the path reads from the
// outside in. A widget without an object name shows its class: a problemLabel in a plain QWidget
// in an unnamed QDialog gives QDialog/QWidget/problemLabel.
QString pathOf(const QWidget* w) {
  QStringList parts;
  for (const QObject* o = w; o; o = o->parent()) {
    const QString name = o->objectName();
    parts.prepend(name.isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : name);
    if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) break;
  }
  return parts.join(u'/');
}

// The text as drawn: mnemonics' ampersands gone.
QString shownText(QString text) {
  // A doubled ampersand stands for one that is drawn, so it is parked as a control character while
  // the single ones are removed: "A && &B" becomes "A & B".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(u'&');
  text.replace(u'\x01', u'&');
  return text;
}

// The width the glyphs of the widest line cover (their ink, not the pen's
// advance: a text one pixel of side bearing too wide still shows whole).
int widestLine(const QFontMetrics& fm, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(u'\n')) widest = qMax(widest, fm.tightBoundingRect(line).width());
  return widest;
}

// With AutoText a QLabel decides by the content whether it is rich, so the same Qt test is used
// here. Measuring markup as plain text would count the tags as drawn letters.
bool isRich(const QLabel* label) {
  return label->textFormat() == Qt::RichText ||
         (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The size the text of `label` needs, unwrapped.
QSize labelNeed(const QLabel* label) {
  const QString text = label->text();
  if (isRich(label)) {
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    // A QTextDocument has a margin of its own by default; it is set to 0 because labelArea()
    // already takes off the label's margin.
    doc.setDocumentMargin(0);
    doc.setHtml(text);
    return QSize(qCeil(doc.idealWidth()), qCeil(doc.size().height()));
  }
  const QFontMetrics fm = label->fontMetrics();
  // A QLabel treats an ampersand as a mnemonic only when it has a buddy; otherwise the character
  // is drawn and must be measured.
  const QString shown = label->buddy() ? shownText(text) : text;
  return QSize(widestLine(fm, shown), fm.height() * int(shown.count(u'\n') + 1));
}

// The room left for text inside frame and margin: a contents rectangle of 100×20 with a margin of
// 4 leaves 92×12.
QRect labelArea(const QLabel* label) {
  QRect area = label->contentsRect();
  const int margin = label->margin();
  return area.adjusted(margin, margin, -margin, -margin);
}

// Where the text of `label` is drawn, in its own coordinates.
QRect labelInk(const QLabel* label) {
  // The position of wrapped lines or of a picture is not worked out; the whole contents rectangle
  // stands in for it, so anything over its blank part counts as covering too.
  if (label->wordWrap() || !label->pixmap().isNull()) return label->contentsRect();
  const QRect area = labelArea(label);
  const Qt::LayoutDirection dir = label->layoutDirection();
  // visualAlignment() swaps left and right in a right-to-left layout. The size is capped at the
  // area, so a text that is too long is left to the size test in checkLabel() and not also
  // reported as covered.
  return QStyle::alignedRect(dir, QStyle::visualAlignment(dir, label->alignment()),
                             labelNeed(label).boundedTo(area.size()), area);
}

// A widget without the property gives an invalid variant, which reads as false, so widgets are
// checked unless they opt out.
bool skipped(const QWidget* w) { return w->property("mayClip").toBool(); }

// Whether `w` paints over what lies under it (a control, a frame, a filled
// background), rather than only holding other widgets.
bool paints(const QWidget* w) {
  if (w->autoFillBackground()) return true;
  // Labels are settled before the frame test because QLabel is itself a QFrame: one without text
  // or picture counts as not painting, even with a frame shape.
  if (qobject_cast<const QLabel*>(w)) return !static_cast<const QLabel*>(w)->text().isEmpty() ||
                                              !static_cast<const QLabel*>(w)->pixmap().isNull();
  // Scroll areas are frames as well, but they count as painting whatever their frame shape, so
  // they must be caught before the last test.
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
      qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QGroupBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w))
    return true;
  if (const auto* frame = qobject_cast<const QFrame*>(w)) return frame->frameShape() != QFrame::NoFrame;
  return false;
}

// The first painting part of `above` (or of its children) that overlaps
// `area`, given in `above`'s coordinates.
const QWidget* paintedOver(const QWidget* above, const QRect& area) {
  if (!above->isVisible()) return nullptr;
  if (const auto* label = qobject_cast<const QLabel*>(above)) {
    if (label->text().isEmpty() && label->pixmap().isNull() && !label->autoFillBackground()) return nullptr;
    // A label without a filled background covers only where its text lies. A wide label whose
    // blank end overlaps a neighbour is therefore no hit.
    return (label->autoFillBackground() ? label->rect() : labelInk(label)).intersects(area) ? above : nullptr;
  }
  // Child widgets are clipped to their parent, so when the parent's rectangle misses the area no
  // child needs to be searched.
  if (!above->rect().intersects(area)) return nullptr;
  if (paints(above)) return above;
  for (const QObject* o : above->children()) {
    const auto* child = qobject_cast<const QWidget*>(o);
    if (!child || child->isWindow()) continue;
    // Subtracting the child's position moves the area into the child's coordinates: x 50 in the
    // parent is x 20 in a child placed at x 30.
    if (const QWidget* hit = paintedOver(child, area.translated(-child->pos()))) return hit;
  }
  return nullptr;
}

// What covers part of `ink` (in `w`'s coordinates) or cuts it off: a sibling
// stacked above `w` or above one of its parents, or a parent too small.
QString coveredBy(const QWidget* w, const QRect& ink) {
  // The area is carried up one parent at a time by adding the position of the widget being left,
  // so at each level it is in the coordinates of the parent it is compared with. The first problem
  // found ends the climb.
  QRect area = ink;
  for (const QWidget* c = w; !c->isWindow() && c->parentWidget(); c = c->parentWidget()) {
    const QWidget* parent = c->parentWidget();
    area.translate(c->pos());
    if (!parent->rect().contains(area))
      return QStringLiteral("cut by %1").arg(pathOf(parent));
    const QObjectList& siblings = parent->children();
    // Qt keeps child widgets in stacking order, the topmost last, so only siblings after this one
    // can lie over it. The const_cast is there for the argument type of indexOf() and nothing is
    // modified.
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(c)) + 1; i < siblings.size(); ++i) {
      const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
      if (!sibling || sibling->isWindow()) continue;
      if (const QWidget* hit = paintedOver(sibling, area.translated(-sibling->pos())))
        return QStringLiteral("covered by %1").arg(pathOf(hit));
    }
  }
  return QString();
}

void reportCovered(const QWidget* w, const QString& text, const QRect& ink, QStringList& faults) {
  const QString by = coveredBy(w, ink);
  if (!by.isEmpty()) faults << QStringLiteral("%1 \"%2\": %3").arg(pathOf(w), text, by);
}

// Labels showing a picture are left out. The test for covering and the one for size are
// independent, so one label can add two lines.
void checkLabel(const QLabel* label, QStringList& faults) {
  const QString text = label->text();
  if (text.isEmpty() || !label->pixmap().isNull()) return;
  reportCovered(label, text, labelInk(label), faults);
  if (label->wordWrap()) {
    // Wrapped text adapts to the width, so only its height at the present width is compared, and
    // the unwrapped measure below does not apply.
    const int need = label->heightForWidth(label->width());
    if (need > label->height())
      faults << QStringLiteral("%1 \"%2\": wrapped text needs %3 px height, has %4")
                    .arg(pathOf(label), text)
                    .arg(need)
                    .arg(label->height());
    return;
  }
  const QSize need = labelNeed(label);
  // The slack is 1 px in width and 2 px in height: in an area of 100×20 a need of 101×22 passes,
  // while 102 px of width or 23 px of height is reported.
  const QRect area = labelArea(label);
  // A pixel over is the rounding of a glyph's edge, not a cut letter.
  if (need.width() > area.width() + 1 || need.height() > area.height() + 2)
    faults << QStringLiteral("%1 \"%2\": needs %3×%4 px, has %5×%6")
                  .arg(pathOf(label), text)
                  .arg(need.width())
                  .arg(need.height())
                  .arg(area.width())
                  .arg(area.height());
}

// Adds up the parts drawn beside the text and compares the sum with the full button width. Text of
// 60 px with a 16 px icon needs 80; a push button with a frame width of 2 adds 2 * 2 + 2, so 86 px
// is enough and 85 is reported.
void checkButton(const QAbstractButton* button, QStringList& faults) {
  const QString text = shownText(button->text());
  if (text.isEmpty()) return;
  const QFontMetrics fm = button->fontMetrics();
  const QStyle* style = button->style();
  int need = widestLine(fm, text);
  if (!button->icon().isNull()) need += button->iconSize().width() + 4;
  if (qobject_cast<const QCheckBox*>(button)) {
    need += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
            style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
  } else if (qobject_cast<const QRadioButton*>(button)) {
    need += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
            style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
  } else if (const auto* push = qobject_cast<const QPushButton*>(button)) {
    // A flat push button gets no allowance for a frame. The menu arrow is added separately, since
    // a flat button can have a menu too.
    if (!push->isFlat()) need += 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) + 2;
    if (push->menu()) need += style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
  } else if (qobject_cast<const QToolButton*>(button)) {
    need += 6;
  }
  if (need > button->width())
    faults << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(pathOf(button), text).arg(need).arg(button->width());
}

void checkGroupBox(const QGroupBox* box, QStringList& faults) {
  const QString title = shownText(box->title());
  if (title.isEmpty()) return;
  // A title 80 px wide needs 92 px; with a check box whose indicator is 13 px it needs 111.
  int need = box->fontMetrics().horizontalAdvance(title) + 12;
  if (box->isCheckable()) need += box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) + 6;
  if (need > box->width())
    faults << QStringLiteral("%1 \"%2\": title needs %3 px, has %4").arg(pathOf(box), title).arg(need).arg(box->width());
}

void checkHeader(const QHeaderView* header, QStringList& faults) {
  // Vertical headers are not checked, and the model is tested here because its texts are read
  // below without another test.
  if (header->orientation() != Qt::Horizontal || !header->model()) return;
  // The current section is drawn bold when the header highlights sections:
  // every section must fit in bold.
  QFont font = header->font();
  if (header->highlightSections()) font.setBold(true);
  const QFontMetrics fm(font);
  // Logical indexes are used throughout, as the section calls expect them, so columns the user has
  // moved still match their titles.
  for (int logical = 0; logical < header->count(); ++logical) {
    if (header->isSectionHidden(logical)) continue;
    const QString text = header->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    if (text.isEmpty()) continue;
    QStyleOptionHeader opt;
    // initFrom() fills in the header's own font metrics, so it must come before the possibly bold
    // ones are set, or they would be overwritten.
    opt.initFrom(header);
    opt.fontMetrics = fm;
    opt.text = text;
    opt.section = logical;
    opt.orientation = Qt::Horizontal;
    // Only the section being sorted by gets room for the arrow. Its direction is fixed because
    // only the size is wanted.
    opt.sortIndicator = header->isSortIndicatorShown() && header->sortIndicatorSection() == logical
                            ? QStyleOptionHeader::SortDown
                            : QStyleOptionHeader::None;
    // The style adds its own margins and arrow space to the text, so the need follows the style in
    // use.
    const int need = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
    const int has = header->sectionSize(logical);
    if (need > has)
      faults << QStringLiteral("%1 section \"%2\": needs %3 px, has %4")
                    .arg(pathOf(header), text)
                    .arg(need)
                    .arg(has);
  }
}

void checkTabs(const QTabBar* tabs, QStringList& faults) {
  for (int i = 0; i < tabs->count(); ++i) {
    const QString text = shownText(tabs->tabText(i));
    const int need = tabs->fontMetrics().horizontalAdvance(text) + 8;
    if (need > tabs->tabRect(i).width())
      faults << QStringLiteral("%1 tab \"%2\": needs %3 px, has %4")
                    .arg(pathOf(tabs), text)
                    .arg(need)
                    .arg(tabs->tabRect(i).width());
  }
}

void checkCombo(const QComboBox* combo, QStringList& faults) {
  if (combo->isEditable()) return;  // typed text scrolls in its line
  // Only the current entry is measured; longer entries in the list are not reported until one is
  // selected.
  const QString text = combo->currentText();
  if (text.isEmpty()) return;
  QStyleOptionComboBox opt;
  opt.initFrom(combo);
  opt.editable = false;
  // The style gives the part of the box left for text, without frame and arrow, so the need is
  // compared with that and not with the full width.
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
  const int need = combo->fontMetrics().horizontalAdvance(text) + (combo->itemIcon(combo->currentIndex()).isNull() ? 0 : combo->iconSize().width() + 4);
  if (need > field.width())
    faults << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(pathOf(combo), text).arg(need).arg(field.width());
}

void checkLineEdit(const QLineEdit* edit, QStringList& faults) {
  // A read-only line shows a value the program wrote: it must fit.
  if (!edit->isReadOnly() || edit->text().isEmpty()) return;
  const QMargins m = edit->textMargins();
  const int need = edit->fontMetrics().horizontalAdvance(edit->text()) + m.left() + m.right() + 8;
  if (need > edit->width())
    faults << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(pathOf(edit), edit->text()).arg(need).arg(edit->width());
}

}  // namespace

QStringList clippedTexts(QWidget* window) {
  QStringList faults;
  QList<QWidget*> all = window->findChildren<QWidget*>();
  // findChildren() does not return the window itself, so it is added by hand; it may be a label or
  // button of its own.
  all.prepend(window);
  for (QWidget* w : all) {
    // The mayClip property exempts only the widget that carries it; its children are still checked
    // unless they carry it too.
    if (!w->isVisibleTo(window) || !w->isVisible() || skipped(w)) continue;
    // Texts inside item views' viewports (cells) scroll or elide by design.
    if (w->window() != window) continue;
    // Line edits and buttons inside a spin box, combo box or tab bar belong to that control, so
    // they are not tested for covering on their own.
    const bool inner = qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
                       qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QTabBar*>(w->parentWidget());
    if (!inner && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                   qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w))) {
      const QAbstractButton* button = qobject_cast<QAbstractButton*>(w);
      // Controls are tested with their whole rectangle, unlike labels, which use the place of
      // their text. Controls other than buttons are reported with an empty text and known by their
      // path.
      reportCovered(w, button ? button->text() : QString(), w->rect(), faults);
    }
    // None of these types derives from another in the chain, so a widget reaches at most one check
    // and the order of the branches does not matter.
    if (auto* label = qobject_cast<QLabel*>(w)) checkLabel(label, faults);
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (!qobject_cast<QTabBar*>(w->parentWidget())) checkButton(button, faults);
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) checkGroupBox(box, faults);
    else if (auto* header = qobject_cast<QHeaderView*>(w)) checkHeader(header, faults);
    else if (auto* tabs = qobject_cast<QTabBar*>(w)) checkTabs(tabs, faults);
    else if (auto* combo = qobject_cast<QComboBox*>(w)) checkCombo(combo, faults);
    else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (!qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget()))
        checkLineEdit(edit, faults);
    }
  }
  return faults;
}

QStringList clippedTextsShown(QWidget* window) {
  if (!window->isVisible()) window->show();
  if (!QTest::qWaitForWindowExposed(window)) return {QStringLiteral("%1: never shown").arg(pathOf(window))};
  // Layout events can still be waiting once the window is exposed; they are handled first so that
  // the sizes measured are the settled ones.
  QApplication::processEvents();
  QStringList faults = clippedTexts(window);
  const QSize size = window->size();
  // Either side over the limit is enough: 1366×960 passes and 1367×700 is reported. size() leaves
  // out the window frame.
  if (size.width() > kLargestWindow.width() || size.height() > kLargestWindow.height())
    faults << QStringLiteral("%1: opens at %2×%3 px, larger than %4×%5")
                  .arg(pathOf(window))
                  .arg(size.width())
                  .arg(size.height())
                  .arg(kLargestWindow.width())
                  .arg(kLargestWindow.height());
  return faults;
}
