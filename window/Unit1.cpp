// The program's window: its controls, their face at the screen's scale, and the button's run.
#include "Unit1.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>

#include "application.h"
#include "picture_generator.h"
#include "push_button.h"
#include "screen_scale.h"
#include "spin_edit.h"

namespace {

constexpr int kMinSize = 1;
constexpr int kMaxSize = 3000;
constexpr int kInitialSize = 100;
constexpr int kTypedDigits = 3;
constexpr QSize kClientArea(199, 105);

template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QLatin1String(name));
  control->setGeometry(left, top, width, height);
  return control;
}

TSpinEdit* SizeBox(QWidget* parent, const char* name, int top) {
  auto* box = Place(new TSpinEdit(parent), name, 60, top, 49, 22);
  box->setRange(kMinSize, kMaxSize);
  box->setTypingLimit(kTypedDigits);
  box->setValue(kInitialSize);
  return box;
}

// Whether the window's own face, MS Sans Serif, is installed and drawn sharp
// and at its size on a screen of this device pixel ratio. fonts-wine's is
// made of bitmaps, which Qt draws at their own size only: scaled, its glyphs
// keep their 1x size and only their spacing grows.
bool WindowFaceIsSharpAt(qreal devicePixelRatio) {
  const QString family = QStringLiteral("MS Sans Serif");
  if (!QFontDatabase::families().contains(family)) return false;
  return QFontDatabase::isSmoothlyScalable(family) || qFuzzyCompare(devicePixelRatio, 1.0);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  SetUpWindow();
  CreateControls();
  SetUpFont();
  SetUpTabOrder();
  // On a screen of another scale it is laid out as it would have started
  // there.
  FollowScreenScale(this, [this] {
    SetUpFont();
    setFixedSize(kClientArea);
    HoldFixedSize(this);
  });
}

void TForm1::SetUpWindow() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Blotterwisp"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientArea);  // the border cannot be dragged
  HoldFixedSize(this);
  move(192, 107);  // the frame's top-left corner, not centred
  // Its layout is fixed, left to right, in every language; on a right-to-left
  // desktop only Qt's own boxes and menus are mirrored.
  setLayoutDirection(Qt::LeftToRight);

  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  setPalette(colours);
  setAutoFillBackground(true);
}

void TForm1::CreateControls() {
  Button1 = Place(new TButton(QStringLiteral("Сделать картинкэ"), this), "Button1", 4, 76, 105, 25);
  Button1->setAutoDefault(false);
  Button1->setDefault(false);
  connect(Button1, &QPushButton::clicked, this, [this] { Application()->Call([this] { Button1Click(Button1); }); });

  Edit3 = Place(new QLineEdit(QStringLiteral("1.wbmp"), this), "Edit3", 4, 4, 105, 15);
  Edit3->setFrame(false);
  Edit3->setAccessibleName(QStringLiteral("Имя файла"));  // it has no visible label

  Label1 = Place(new QLabel(QStringLiteral("Шерена: "), this), "Label1", 4, 28, 45, 13);
  SpinEdit1 = SizeBox(this, "SpinEdit1", 24);
  Label1->setBuddy(SpinEdit1);

  Label2 = Place(new QLabel(QStringLiteral("Высота: "), this), "Label2", 4, 52, 44, 13);
  SpinEdit2 = SizeBox(this, "SpinEdit2", 48);
  Label2->setBuddy(SpinEdit2);
}

void TForm1::SetUpFont() {
  // 11 pixels at 96 dpi, in the layout's own pixels: the desktop's scale
  // multiplies them with everything else. MS Sans Serif where it is there
  // and sharp at that scale; otherwise the desktop's sans-serif face stands
  // in, at 12 pixels, where its letters are as tall as MS Sans Serif's at 11,
  // narrowed until every caption fits its control. The controls themselves
  // never move.
  const bool windowFace = WindowFaceIsSharpAt(devicePixelRatioF());
  QFont face(windowFace ? QStringLiteral("MS Sans Serif") : QStringLiteral("Sans Serif"));
  face.setStyleHint(QFont::SansSerif);
  face.setPixelSize(windowFace ? 11 : 12);
  // Narrowed, a face is matched anew, and another foundry's copy of it may
  // win: Qt 6.11 took URW's Nimbus Sans Italic for the narrowed stand-in.
  // The face chosen at full width, its foundry named, is the one narrowed.
  face.setFamily(QFontInfo(face).family());
  constexpr int kNarrowest = 50;
  for (int stretch = 95; stretch >= kNarrowest && !CaptionsFit(face); stretch -= 5) face.setStretch(stretch);
  setFont(face);
}

bool TForm1::CaptionsFit(const QFont& face) const {
  const QFontMetrics metrics(face);
  for (const QLabel* label : {Label1, Label2}) {
    if (metrics.horizontalAdvance(label->text()) > label->contentsRect().width()) return false;
  }
  QStyleOptionButton button;
  button.initFrom(Button1);
  const QRect inside = Button1->style()->subElementRect(QStyle::SE_PushButtonContents, &button, Button1);
  return metrics.horizontalAdvance(Button1->text()) <= inside.width();
}

void TForm1::SetUpTabOrder() {
  setTabOrder(Button1, Edit3);
  setTabOrder(Edit3, SpinEdit1);
  setTabOrder(SpinEdit1, SpinEdit2);
  Button1->setFocus();  // the window opens with the focus on the button
}

void TForm1::Button1Click(QObject* /*sender*/) {
  // However the button was pressed (a key, an assistive tool, a click while a
  // box that never had the focus holds a dropped text), the boxes are left
  // first, as a mouse press on the button leaves them, so sizes are in range.
  SpinEdit1->clampToRange();
  SpinEdit2->clampToRange();
  const int width = SpinEdit1->value();
  const int height = SpinEdit2->value();
  blotterwisp::GeneratePicture(width, height, QFile::encodeName(Edit3->text()).toStdString());
}
